"""sortbench-trace run as a user runs it: the worked examples line for line, its JSON Lines
replayed step by step on the array they start from, its counts against sortbench-counts's for
the same data, and its argument errors.

usage: trace_program_test.py SORTBENCH_TRACE SORTBENCH_COUNTS [unittest arguments]
"""

import json
import os
import random
import re
import resource
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

TRACE = COUNTS = ""
# Whether the build holds the page (SORTBENCH_PAGE=0: configured without esbuild), and tells the
# line of a lab sort's operations (SORTBENCH_OPERATION_LINES=0: without libbacktrace).
PAGE = os.environ.get("SORTBENCH_PAGE", "1") == "1"
LINES = os.environ.get("SORTBENCH_OPERATION_LINES", "1") == "1"


def run(program, *args, stdout=subprocess.PIPE, preexec_fn=None):
    return subprocess.run([program, *map(str, args)], stdout=stdout, stderr=subprocess.PIPE,
                          text=True, check=False, preexec_fn=preexec_fn)


def trace(*args):
    """The trace's standard output; fails unless it ran cleanly."""
    r = run(TRACE, *args)
    if r.returncode != 0 or r.stderr:
        raise AssertionError(f"sortbench-trace {' '.join(map(str, args))}: status "
                             f"{r.returncode}, {r.stderr!r}")
    return r.stdout


def events(*args):
    return [json.loads(line) for line in trace("--json", *args).splitlines()]


def affichertab(values):
    return "[ " + " , ".join(map(str, values)) + " ]" if values else "[ ]"


def as_text(evs):
    """The JSON Lines events written as the text output writes them: the calls with the moves
    of each before it (an exchange, a take of a run's head, the rest of a run, a shift), the
    quicksort's partitions in the plain recursion's order."""
    lines = []
    block = []  # the lines of the call under way
    blocks = []  # the quicksort's partitions: (first, size, lines)
    names = {}  # the scratch rows' names
    unit = {}
    before = None  # the event before this one
    rest = None  # the rest under way: [side, its first index, count, where it starts]
    for e in evs:
        pad = "  " * (e.get("depth", unit.get("depth", 1)) - 1)
        kind = e["event"]
        if kind != "write" or before["event"] == "compare":
            rest = None
        if kind == "seed":
            lines.append(f"seed {e['seed']}, size {e['size']}, values {e['values']}")
        elif kind == "before":
            lines.append(f"before {affichertab(e['array'])}")
        elif kind == "start":
            unit = e
        elif kind == "scratch":
            names[e["row"]] = e["name"]
        elif kind == "exchange":
            i, j = e["a"]["index"], e["b"]["index"]
            marks = [m for m, on in (("pivot", j == unit["size"] - 1), ("self", i == j)) if on]
            block.append(f"{pad}exchange {i} {j}" + (f" ({', '.join(marks)})" if marks else ""))
        elif kind == "write" and e["to"]["row"] == 0 and e["from"]["row"] == 0:
            block.append(f"shift {e['from']['index']} to {e['to']['index']}")
        elif kind == "write" and e["to"]["row"] == 0 and e["from"]["row"] != "local":
            side, at, to = names[e["from"]["row"]], e["from"]["index"], e["to"]["index"]
            if before["event"] == "compare":
                block.append(f"{pad}take {side}[{at}] to {to}")
            else:
                rest = [side, at, 1, to] if rest is None else [*rest[:2], rest[2] + 1, rest[3]]
                line = f"{pad}rest {rest[0]}[{rest[1]}, {rest[1] + rest[2]}) to {rest[3]}"
                if rest[2] > 1:
                    block[-1] = line
                else:
                    block.append(line)
        elif kind == "partition":
            block.append(f"{pad}partition [{e['first']}, {e['size']}) pivot {e['pivot']}, "
                         f"returns {e['middle']}: {affichertab(e['range'])}")
            blocks.append((e["first"], -e["size"], block))
            block = []
        elif kind == "merge":
            lines += block + [
                f"{pad}merge [{e['first']}, {e['middle']}) {affichertab(e['left'])} "
                f"with [{e['middle']}, {e['size']}) {affichertab(e['right'])}, takes "
                f"{' '.join(e['sides'])}: {affichertab(e['range'])}"]
            block = []
        elif kind == "insertion":
            shifted = " ".join(map(str, e["shifted"])) or "nothing"
            lines += block + [f"key {e['key']} from {e['from']} shifts {shifted}, lands at "
                              f"{e['to']}: {affichertab(e['range'])}"]
            block = []
        elif kind == "after":
            # A range comes before the ranges inside it, and a left part before the right one.
            lines += [line for *_, part in sorted(blocks) for line in part]
            lines.append(f"after {affichertab(e['array'])}")
        elif kind == "counts":
            counts = [f"{k} {v}" for k, v in e.items() if k not in ("event", "sort")]
            lines.append("counts: " + ", ".join(counts))
        elif kind not in ("call", "return", "compare", "write", "release"):
            raise AssertionError(f"unknown event {e}")
        before = e
    return "".join(line + "\n" for line in lines)


def at(row, index, value):
    return {"row": row, "index": index, "value": value}


def local(value):
    return {"row": "local", "value": value}


class Model:
    """The events a trace of the library's routines holds, from a model of those routines: the
    quicksort recursing into the smaller part and looping on the larger, its pivot in a local;
    the merge copying its runs to two buffers, taking the right head on ties; the insertion sort
    moving one element at a time, its key in a local. Each as the operations it makes on the
    array, its buffers and its locals, among the annotations of its calls and works."""

    def __init__(self, sort, A):
        self.sort = sort
        self.A = list(A)
        self.events = [{"event": "before", "sort": sort, "steps": True, "array": list(A),
                        "format": 2}]
        self.live = 0
        self.rows = 0
        self.marks = {}
        self.counts = {"quicksort": dict.fromkeys(
            ["comparisons", "exchanges", "partitions", "partition_depth", "stack_depth"], 0),
            "merge": dict.fromkeys(["comparisons", "merges", "allocations", "copies"], 0),
            "insertion": dict.fromkeys(["comparisons", "shifts"], 0)}[sort]
        getattr(self, sort)()
        self.events.append({"event": "after", "array": self.A})
        self.events.append({"event": "counts", "sort": sort, **self.counts})

    def add(self, /, marks=None, **e):
        # "frm" stands for "from", a keyword. Marks are written as they move.
        moved = {k: v for k, v in (marks or {}).items() if self.marks.get(k) != v}
        self.marks.update(moved)
        if moved:
            e["marks"] = moved
        self.events.append({("from" if k == "frm" else k): v for k, v in e.items()})

    def call(self, first, size):
        self.live += 1
        self.add(event="call", stack=self.live, first=first, size=size)

    def ret(self, first, size):
        self.add(event="return", stack=self.live, first=first, size=size)
        self.live -= 1

    def quicksort(self):
        self.sous_tri_rapide(0, len(self.A), 0)

    def sous_tri_rapide(self, first, size, depth):
        self.call(first, size)
        self.counts["stack_depth"] = max(self.counts["stack_depth"], self.live)
        call = (first, size)
        while first + 1 < size:
            depth += 1
            middle = self.partition(first, size, depth)
            if middle - first < size - (middle + 1):
                self.sous_tri_rapide(first, middle, depth)
                first = middle + 1
            else:
                self.sous_tri_rapide(middle + 1, size, depth)
                size = middle
        self.ret(*call)

    def exchange(self, i, j):
        A = self.A
        self.add(event="exchange", a=at(0, i, A[i]), b=at(0, j, A[j]), marks={"i": i, "j": j})
        A[i], A[j] = A[j], A[i]
        self.counts["exchanges"] += 1

    def partition(self, first, size, depth):
        A, c = self.A, self.counts
        place = {"depth": depth, "first": first, "size": size}
        pivot = A[size - 1]
        self.add(event="start", **place, pivot=pivot)
        i = first
        for j in range(first, size - 1):
            low = A[j] <= pivot
            self.add(event="compare", a=at(0, j, A[j]), b=local(pivot), relation="<=",
                     outcome=low, marks={"i": i, "j": j})
            c["comparisons"] += 1
            if low:
                self.exchange(i, j)
                i += 1
        self.exchange(i, size - 1)
        c["partitions"] += 1
        c["partition_depth"] = max(c["partition_depth"], depth)
        self.add(event="partition", **place, pivot=pivot, middle=i, range=A[first:size],
                 marks={"i": None, "j": None})
        return i

    def merge(self):
        self.sous_tri_fusion(0, len(self.A))

    def sous_tri_fusion(self, first, size):
        self.call(first, size)
        if first + 1 < size:
            middle = first + (size - first) // 2
            self.sous_tri_fusion(first, middle)
            self.sous_tri_fusion(middle, size)
            self.fusion(first, middle, size)
        self.ret(first, size)

    def fusion(self, first, middle, size):
        A, c = self.A, self.counts
        place = {"depth": self.live, "first": first, "middle": middle, "size": size}
        runs = {"L": A[first:middle], "R": A[middle:size]}
        self.add(event="start", **place, left=runs["L"], right=runs["R"])
        rows = {"L": self.rows + 1, "R": self.rows + 2}
        self.rows += 2
        for side in "LR":
            self.add(event="scratch", row=rows[side], size=len(runs[side]), name=side)
            c["allocations"] += 1
        for side, start in (("L", first), ("R", middle)):
            for k, x in enumerate(runs[side]):
                self.add(event="write", to={"row": rows[side], "index": k},
                         frm={"row": 0, "index": start + k}, value=x)
                c["copies"] += 1
        heads = {"L": 0, "R": 0}
        sides = ""
        out = first
        while heads["L"] < len(runs["L"]) and heads["R"] < len(runs["R"]):
            side = "L" if runs["L"][heads["L"]] < runs["R"][heads["R"]] else "R"
            self.add(event="compare", a=at(rows["L"], heads["L"], runs["L"][heads["L"]]),
                     b=at(rows["R"], heads["R"], runs["R"][heads["R"]]), relation="<",
                     outcome=side == "L")
            c["comparisons"] += 1
            sides += side
            out = self.take(side, rows, runs, heads, out)
        side = "L" if heads["L"] < len(runs["L"]) else "R"
        while heads[side] < len(runs[side]):
            sides += side
            out = self.take(side, rows, runs, heads, out)
        c["merges"] += 1
        self.add(event="merge", **place, left=runs["L"], right=runs["R"], sides=sides,
                 range=A[first:size])
        for side in "LR":
            self.add(event="release", row=rows[side])

    def take(self, side, rows, runs, heads, out):
        value = runs[side][heads[side]]
        self.add(event="write", to={"row": 0, "index": out},
                 frm={"row": rows[side], "index": heads[side]}, value=value)
        self.A[out] = value
        heads[side] += 1
        return out + 1

    def insertion(self):
        A, c = self.A, self.counts
        for i in range(1, len(A)):
            key = A[i]
            place = {"first": 0, "size": i + 1}
            self.add(event="start", **place, key=key, frm=i, marks={"j": i})
            j = i
            while j > 0:
                self.add(event="compare", a=local(key), b=at(0, j - 1, A[j - 1]), relation="<",
                         outcome=key < A[j - 1])
                c["comparisons"] += 1
                if not key < A[j - 1]:
                    break
                A[j] = A[j - 1]
                self.add(event="write", to={"row": 0, "index": j},
                         frm={"row": 0, "index": j - 1}, value=A[j], marks={"j": j - 1})
                c["shifts"] += 1
                j -= 1
            A[j] = key
            self.add(event="write", to={"row": 0, "index": j}, frm={"row": "local"}, value=key)
            self.add(event="insertion", **place, key=key, frm=i, to=j, shifted=A[j + 1:i + 1],
                     range=A[:i + 1], marks={"j": None})


def expect_the_model(test, evs):
    """Checks a trace with every step against the model's events for the array it sorted."""
    if evs[0]["event"] == "seed":
        evs = evs[1:]
    model = Model(evs[0]["sort"], evs[0]["array"]).events
    for k, (got, want) in enumerate(zip(evs, model)):
        test.assertEqual(got, want, f"event {k}")
    test.assertEqual(len(evs), len(model))
    test.assertEqual(evs[-1]["event"], "counts")
    test.assertEqual(evs[-2]["array"], sorted(evs[0]["array"]))


QUICKSORT_EXAMPLE = """\
before [ 5 , 3 , 8 , 3 , 1 , 3 ]
exchange 0 1
exchange 1 3
exchange 2 4
exchange 3 5 (pivot)
partition [0, 6) pivot 3, returns 3: [ 3 , 3 , 1 , 3 , 8 , 5 ]
  exchange 0 2 (pivot)
  partition [0, 3) pivot 1, returns 0: [ 1 , 3 , 3 ]
    exchange 1 1 (self)
    exchange 2 2 (pivot, self)
    partition [1, 3) pivot 3, returns 2: [ 3 , 3 ]
  exchange 4 5 (pivot)
  partition [4, 6) pivot 5, returns 4: [ 5 , 8 ]
after [ 1 , 3 , 3 , 3 , 5 , 8 ]
counts: comparisons 9, exchanges 8, partitions 4, partition_depth 3, stack_depth 3
"""

MERGE_EXAMPLE = """\
before [ 1 , 3 , 3 , 2 , 3 , 4 ]
    merge [1, 2) [ 3 ] with [2, 3) [ 3 ], takes R L: [ 3 , 3 ]
  merge [0, 1) [ 1 ] with [1, 3) [ 3 , 3 ], takes L R R: [ 1 , 3 , 3 ]
    merge [4, 5) [ 3 ] with [5, 6) [ 4 ], takes L R: [ 3 , 4 ]
  merge [3, 4) [ 2 ] with [4, 6) [ 3 , 4 ], takes L R R: [ 2 , 3 , 4 ]
merge [0, 3) [ 1 , 3 , 3 ] with [3, 6) [ 2 , 3 , 4 ], takes L R R L L R: [ 1 , 2 , 3 , 3 , 3 , 4 ]
after [ 1 , 2 , 3 , 3 , 3 , 4 ]
counts: comparisons 9, merges 5, allocations 10, copies 16
"""

INSERTION_EXAMPLE = """\
before [ 3 , 1 , 2 ]
key 1 from 1 shifts 3, lands at 0: [ 1 , 3 ]
key 2 from 2 shifts 3, lands at 1: [ 1 , 2 , 3 ]
after [ 1 , 2 , 3 ]
counts: comparisons 3, shifts 2
"""

INSERTION_STEPS = """\
before [ 3 , 1 , 2 ]
shift 0 to 1
key 1 from 1 shifts 3, lands at 0: [ 1 , 3 ]
shift 1 to 2
key 2 from 2 shifts 3, lands at 1: [ 1 , 2 , 3 ]
after [ 1 , 2 , 3 ]
counts: comparisons 3, shifts 2
"""

MERGE_STEPS_START = """\
before [ 1 , 3 , 3 , 2 , 3 , 4 ]
    take R[0] to 1
    rest L[0, 1) to 2
    merge [1, 2) [ 3 ] with [2, 3) [ 3 ], takes R L: [ 3 , 3 ]
"""

# Each example's arguments and its whole output.
EXAMPLES = [
    (["quicksort", "--steps", 5, 3, 8, 3, 1, 3], QUICKSORT_EXAMPLE),
    (["merge", 1, 3, 3, 2, 3, 4], MERGE_EXAMPLE),
    (["insertion", 3, 1, 2], INSERTION_EXAMPLE),
    (["insertion", "--steps", 3, 1, 2], INSERTION_STEPS),
]


class Examples(unittest.TestCase):
    def test_worked_examples_print_as_shown(self):
        for args, expected in EXAMPLES:
            with self.subTest(args=args):
                self.assertEqual(trace(*args), expected)

    def test_json_lines_carry_the_same_events(self):
        for args, expected in EXAMPLES:
            with self.subTest(args=args):
                self.assertEqual(as_text(events(*args)), expected)
        for sort in ("quicksort", "merge", "insertion"):
            args = [sort, "--steps", "--seed", 9, "--size", 40, "--values", 6]
            with self.subTest(args=args):
                self.assertEqual(as_text(events(*args)), trace(*args))

    def test_all_equal_pivots_land_at_the_end_of_their_range(self):
        evs = events("quicksort", "--steps", *[7] * 6)
        parts = [e for e in evs if e["event"] == "partition"]
        # Peeled one element each time, one level deeper each time.
        self.assertEqual([(p["first"], p["size"], p["middle"], p["depth"]) for p in parts],
                         [(0, 6 - k, 5 - k, k + 1) for k in range(5)])
        exchanges = [e for e in evs if e["event"] == "exchange"]
        self.assertTrue(all(e["a"] == e["b"] for e in exchanges))
        # A range of k takes k - 1 self-exchanges and its pivot's own.
        self.assertEqual(len(exchanges), 6 + 5 + 4 + 3 + 2)
        expect_the_model(self, evs)

    def test_every_step_of_the_worked_examples_is_the_model_s(self):
        for args, _ in EXAMPLES:
            with self.subTest(args=args):
                expect_the_model(self, events("--steps", *args))

    def test_without_steps_the_json_lines_hold_the_calls_in_the_order_made(self):
        for args, _ in EXAMPLES:
            args = [a for a in args if a != "--steps"]
            with self.subTest(args=args):
                model = Model(args[0], args[1:]).events
                model[0]["steps"] = False
                ends = ("before", "partition", "merge", "insertion", "after", "counts")
                # The ends alone, without the marks that the steps move.
                self.assertEqual(events(*args), [{k: v for k, v in e.items() if k != "marks"}
                                                 for e in model if e["event"] in ends])

    def test_the_quicksort_finishes_the_smaller_part_first(self):
        # [0, 6) leaves [0, 3) and [4, 6): [4, 6) is partitioned, then [0, 3), then [1, 3).
        evs = events("quicksort", 5, 3, 8, 3, 1, 3)
        self.assertEqual([(e["first"], e["size"]) for e in evs if e["event"] == "partition"],
                         [(0, 6), (4, 6), (0, 3), (1, 3)])

    def test_merge_steps_list_each_take_and_rest(self):
        self.assertTrue(trace("merge", "--steps", 1, 3, 3, 2, 3, 4).startswith(MERGE_STEPS_START))

    def test_the_kept_traces_of_now_are_what_the_program_writes(self):
        # tests/traces/now, each written by the command its README gives.
        folder = Path(__file__).resolve().parent / "traces"
        commands = [line.split()[1:] for line in (folder / "README.md").read_text().splitlines()
                    if line.startswith("sortbench-trace ") and " > " in line]
        self.assertEqual(len(commands), len(list((folder / "now").glob("*.jsonl"))))
        for *args, _, name in commands:
            with self.subTest(name=name):
                self.assertEqual(trace(*args), (folder / "now" / name).read_text())


def counts_json(seed, size, values):
    r = run(COUNTS, "--seed", seed, "--size", size, "--values", values, "--json")
    if r.returncode != 0:
        raise AssertionError(f"sortbench-counts: {r.stderr}")
    return json.loads(r.stdout)["phases"]


def expect_counts_as_sortbench_counts(test, seed, size, values, evs_by_sort):
    phases = counts_json(seed, size, values)
    for sort, evs in evs_by_sort.items():
        if sort == "insertion":
            continue  # sortbench-counts leaves the insertion phase's array unsorted
        counts = {k: v for k, v in evs[-1].items() if k not in ("event", "sort")}
        test.assertEqual(counts, phases[sort], sort)


class SeveralSorts(unittest.TestCase):
    """Several sorts of one array: each sort's own output, in the order named."""

    def test_each_sort_of_the_same_values_in_the_order_named(self):
        values = [5, 3, 8, 3, 1, 3]
        for sorts in (["merge", "quicksort"], ["insertion", "quicksort", "merge"]):
            with self.subTest(sorts=sorts):
                named = ",".join(sorts)
                self.assertEqual(trace(named, "--json", "--steps", *values),
                                 "".join(trace(s, "--json", "--steps", *values) for s in sorts))
                self.assertEqual(trace(named, *values), "\n".join(
                    f"{s}:\n" + trace(s, *values) for s in sorts))

    def test_a_draw_is_the_first_sort_s_array_and_its_seed_comes_once(self):
        draw = ["--seed", 3, "--size", 12, "--values", 5]
        first = events("insertion", "--steps", *draw)
        array = first[1]["array"]
        text = trace("insertion,merge", "--json", "--steps", *draw)
        self.assertEqual(text, trace("insertion", "--json", "--steps", *draw) +
                         trace("merge", "--json", "--steps", *array))
        self.assertNotEqual(array, events("merge", *draw)[1]["array"])
        self.assertEqual(trace("insertion,merge", *draw), "seed 3, size 12, values 5\n" +
                         "\n".join(f"{s}:\n" + trace(s, *array)
                                   for s in ("insertion", "merge")))


def c_time():
    """The seconds that the C library's time() gives now. On Linux it reads the coarse real-time
    clock, which lags time.time() by up to a tick: just after a second begins, time.time() is a
    second ahead of it."""
    if ON_LINUX:
        return int(time.clock_gettime(CLOCK_REALTIME_COARSE))
    return int(time.time())


ON_LINUX = sys.platform.startswith("linux")
# Linux's clock id (linux/time.h), which Python's time module does not name.
CLOCK_REALTIME_COARSE = 5
# How far behind c_time() the C library's time() may be: elsewhere than Linux, a second.
C_TIME_LAG = 0 if ON_LINUX else 1


class DrawnArrays(unittest.TestCase):
    def test_seed_1_peels_the_equal_runs_and_counts_as_sortbench_counts(self):
        evs = {sort: events(sort, "--steps", "--seed", 1, "--size", 12, "--values", 3)
               for sort in ("quicksort", "merge")}
        equal_runs = 0
        for p in (e for e in evs["quicksort"] if e["event"] == "partition"):
            if len(set(p["range"])) == 1:
                equal_runs += 1
                self.assertEqual(p["middle"], p["size"] - 1, p)
        self.assertGreater(equal_runs, 0)
        expect_counts_as_sortbench_counts(self, 1, 12, 3, evs)
        for sort_events in evs.values():
            expect_the_model(self, sort_events)

    def test_traces_end_sorted_and_count_as_sortbench_counts(self):
        rng = random.Random(14)
        value_counts = [1, 2, 3, 10, 300, 2**31]
        cases = [(rng.randrange(2**32), rng.randrange(0, 120), rng.choice(value_counts))
                 for _ in range(300)]
        cases += [(5, 1000, 10), (6, 1000, 2**31), (7, 1, 10), (8, 0, 10)]
        for seed, size, values in cases:
            with self.subTest(seed=seed, size=size, values=values):
                evs = {}
                for sort in ("quicksort", "merge", "insertion"):
                    evs[sort] = events(sort, "--steps", "--seed", seed, "--size", size,
                                       "--values", values)
                    self.assertEqual(evs[sort][0], {"event": "seed", "seed": seed, "size": size,
                                                    "values": values})
                    self.assertEqual(len(evs[sort][1]["array"]), size)
                    expect_the_model(self, evs[sort])
                expect_counts_as_sortbench_counts(self, seed, size, values, evs)

    def test_defaults_seed_from_the_clock_with_12_elements_of_10_values(self):
        before = c_time() - C_TIME_LAG
        out = trace("merge")
        after = c_time()
        first, array = out.splitlines()[:2]
        words = first.split()
        self.assertEqual(words[0], "seed")
        self.assertTrue(before <= int(words[1].rstrip(",")) <= after, first)
        self.assertEqual(words[2:], ["size", "12,", "values", "10"])
        values = [int(v) for v in array[len("before [ "):-len(" ]")].split(" , ")]
        self.assertEqual(len(values), 12)
        self.assertTrue(all(-9 <= v <= 0 for v in values), values)

    def test_the_largest_arrays_and_modulus_are_taken(self):
        trace("insertion", *range(1000, 0, -1))
        trace("merge", "--size", 1000)
        trace("merge", "--size", 3, "--values", 2**31)


# Arguments refused, and what the one line must name.
BAD_ARGS = [
    ([], "name a sort"),
    (["bubble"], "bubble"),
    (["quicksort", "3", "x"], "'x'"),
    (["quicksort", "1.5"], "'1.5'"),
    (["quicksort", "+4"], "'+4'"),
    (["quicksort", "9223372036854775808"], "9223372036854775808"),
    (["quicksort", "-9223372036854775809"], "-9223372036854775809"),
    (["merge", *["1"] * 1001], "1000"),
    (["merge", "--size", "1001"], "1000"),
    (["merge", "--size=-1"], "--size"),
    (["merge", "--values", "0"], "--values"),
    (["merge", "--values", "2147483649"], "2147483648"),
    (["merge", "--seed", "4294967296"], "--seed"),
    (["merge", "--seed"], "--seed"),
    (["merge", "--fast"], "--fast"),
    (["merge", "-x"], "-x"),
    (["merge", "4", "--seed", "1"], "--seed"),
    (["merge", "--html", "p.html", "--json", "1"], "--html and --json"),
    (["merge", "--html"], "--html needs a file name"),
    (["merge", "--html=", "1"], "--html needs a file name"),
    (["merge", "--html", "-", "9007199254740993"], "9007199254740993"),
    (["merge", "--html", "-", "-9007199254740993"], "-9007199254740993"),
    (["quicksort,quicksort", "1"], "'quicksort' named twice"),
    (["merge,insertion,merge", "1"], "'merge' named twice"),
    (["quicksort,bubble", "1"], "'bubble'"),
    (["quicksort,", "1"], "unknown sort ''"),
    # Past "--", what looks like an option is a value.
    (["merge", "--", "--steps"], "value '--steps'"),
    (["merge", "--", "-x"], "value '-x'"),
    (["merge", "1", "--", "--"], "value '--'"),
    (["--", "--json", "merge"], "unknown sort '--json'"),
    (["bubble_sort"], "lab sort built in: hoare"),
    (["quicksort", "--limit", "5", "1"], "--limit is for a lab sort"),
    (["quicksort,merge", "--limit", "5", "1"], "--limit is for a lab sort"),
    (["lomuto", "--limit", "0"], "--limit: '0'"),
    (["lomuto", "--limit"], "--limit needs a value"),
    (["hoare,quicksort,hoare", "1"], "'hoare' named twice"),
    (["hoare,bubble_sort", "1"], "unknown sort 'bubble_sort'"),
    (["hoare,lomuto,merge,quicksort", "--html", "-", "1"], "--html: 4 sorts named"),
]


class Arguments(unittest.TestCase):
    def test_bad_arguments_get_one_line_and_status_2(self):
        for args, mentions in BAD_ARGS:
            with self.subTest(args=args[:4]):
                r = run(TRACE, *args)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stdout, "")
                self.assertTrue(r.stderr.startswith("sortbench-trace: "), r.stderr)
                self.assertEqual(r.stderr.count("\n"), 1, r.stderr)
                self.assertTrue(r.stderr.endswith("\n"))
                self.assertIn(mentions, r.stderr)

    def test_values_are_apart_by_blanks_or_commas_as_the_page_reads_them(self):
        # The one rule of tests/typed_values.json, which the page's tests read too.
        rule = json.loads((Path(__file__).resolve().parent / "typed_values.json").read_text())
        for text, want in rule:
            with self.subTest(text=text):
                r = run(TRACE, "insertion", "--json", "--", text)
                if isinstance(want, list):
                    self.assertEqual((r.returncode, r.stderr), (0, ""))
                    self.assertEqual(json.loads(r.stdout.splitlines()[0])["array"], want)
                else:
                    self.assertEqual(r.returncode, 2)
                    self.assertTrue(r.stderr.startswith(
                        f"sortbench-trace: value {want} is not an integer"), r.stderr)
        # Values may stand in arguments of their own, or several in one.
        self.assertEqual(trace("insertion", "5,", "3", "8,-1"), trace("insertion", 5, 3, 8, -1))

    def test_double_dash_ends_the_options(self):
        # The arguments after it are read as the sort and values, whatever they start with; the
        # same trace as without it.
        cases = [
            (["quicksort", "--", "-3", "-1", "-2"], ["quicksort", "-3", "-1", "-2"]),
            (["--steps", "--", "merge", "-9223372036854775808", "5", "-5"],
             ["merge", "--steps", "-9223372036854775808", "5", "-5"]),
            (["insertion", "--json", "--", "2", "-1"], ["insertion", "--json", "2", "-1"]),
        ]
        for args, same in cases:
            with self.subTest(args=args):
                self.assertEqual(trace(*args), trace(*same))

    def test_help_prints_usage_on_standard_output(self):
        for flag in ("--help", "-h"):
            r = run(TRACE, flag)
            self.assertEqual((r.returncode, r.stderr), (0, ""))
            self.assertTrue(r.stdout.startswith("usage: sortbench-trace "), r.stdout)

    def test_help_says_what_steps_and_html_do(self):
        usage = run(TRACE, "--help").stdout
        for words in ("takes and rest", "shifts", "every", "--html FILE", "- for standard output"):
            self.assertIn(words, usage)

    def test_a_failed_write_is_reported(self):
        with open("/dev/full", "w") as full:
            r = run(TRACE, "merge", "3", "1", stdout=full)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, "sortbench-trace: write error: No space left on device\n")


LAB_SORTS = ["lomuto", "hoare", "three_way", "topdown_merge", "one_buffer_merge"]
LAB_ARRAYS = [[5], [3, 1, 2], [2, 2, 2, 1], [4, -1, 4, 0, -1, 4, 7, -3]]


def replay_lab(test, evs):
    """Plays a lab sort's JSON Lines on the array they start from: each operand must hold the
    value the trace says, and the array must end as the trace's after. Returns the operations
    counted from the events."""
    rows = {0: list(evs[0]["array"] if evs[0]["event"] == "before" else evs[1]["array"])}
    ops = {"compare": 0, "exchange": 0, "write": 0}

    def check(operand):
        if operand["row"] != "local":
            test.assertEqual(rows[operand["row"]][operand["index"]], operand["value"], operand)

    for e in evs:
        kind = e["event"]
        if kind == "scratch":
            rows[e["row"]] = [0] * e["size"]
        elif kind == "release":
            del rows[e["row"]]
        elif kind == "compare":
            check(e["a"])
            check(e["b"])
        elif kind == "exchange":
            check(e["a"])
            check(e["b"])
            a, b = e["a"], e["b"]
            rows[a["row"]][a["index"]], rows[b["row"]][b["index"]] = b["value"], a["value"]
        elif kind == "write":
            source = e["from"]
            if source["row"] != "local":
                test.assertEqual(rows[source["row"]][source["index"]], e["value"], e)
            if e["to"]["row"] != "local":
                rows[e["to"]["row"]][e["to"]["index"]] = e["value"]
        elif kind == "after":
            test.assertEqual(rows[0], e["array"])
        ops[kind] = ops.get(kind, 0) + 1
    test.assertEqual(list(rows), [0], "scratch rows left unreleased")
    return ops


class LabTraces(unittest.TestCase):
    def test_each_operation_replays_to_the_sorted_array(self):
        for sort in LAB_SORTS:
            for values in LAB_ARRAYS:
                with self.subTest(sort=sort, values=values):
                    evs = events(sort, *values)
                    self.assertEqual(evs[0], {"event": "before", "sort": sort, "steps": True,
                                              "array": values, "format": 2})
                    self.assertEqual(evs[-2], {"event": "after", "array": sorted(values)})
                    ops = replay_lab(self, evs)
                    counts = evs[-1]
                    self.assertEqual((counts["event"], counts["sort"]), ("counts", sort))
                    self.assertEqual(ops["compare"], counts["comparisons"])
                    self.assertEqual(ops["exchange"], counts["exchanges"])
                    self.assertEqual(ops.get("scratch", 0), counts["allocations"])
                    text = trace(sort, *values).splitlines()
                    self.assertEqual(text[0], f"before {affichertab(values)}")
                    self.assertEqual(text[-2], f"after {affichertab(sorted(values))}")
                    self.assertEqual(len(text), len(evs))

    def test_a_drawn_array_is_the_quicksort_phases(self):
        # The library's quicksort trace of the same draw starts from the same array.
        lab = events("hoare", "--seed", 7, "--size", 40, "--values", 5)
        library = events("quicksort", "--seed", 7, "--size", 40, "--values", 5)
        self.assertEqual(lab[0], library[0])
        self.assertEqual(lab[1]["array"], library[1]["array"])
        replay_lab(self, lab)

    def test_a_trace_past_its_limit_shows_nothing_and_names_the_limit(self):
        values = [5, 4, 3, 2, 1, 0]
        evs = events("lomuto", *values)
        operations = sum(e["event"] in ("compare", "exchange", "write", "scratch") for e in evs)
        for flag in ("--json", "--steps"):
            with self.subTest(flag=flag):
                self.assertEqual(trace("lomuto", flag, "--limit", operations, *values),
                                 trace("lomuto", flag, *values))
                r = run(TRACE, "lomuto", flag, f"--limit={operations - 1}", *values)
                self.assertEqual((r.returncode, r.stdout), (1, ""))
                self.assertEqual(r.stderr, f"sortbench-trace: lab sort 'lomuto' makes more than "
                                           f"{operations - 1} operations, the trace's limit "
                                           "(--limit)\n")


# Lists with lab sorts: (the list, each sort's own arguments): each sort's trace as it gives
# alone, in the list's order, the array drawn for the first (a lab sort's is quicksort's).
LAB_LISTS = [
    ("quicksort,hoare", ["quicksort", "hoare"]),
    ("hoare,three_way", ["hoare", "three_way"]),
    ("merge,topdown_merge,insertion", ["merge", "topdown_merge", "insertion"]),
]


class LabLists(unittest.TestCase):
    def test_a_list_prints_each_sorts_json_lines_one_after_another(self):
        for names, sorts in LAB_LISTS:
            for draw in (["3", "1", "2", "1"], ["--seed", "4", "--size", "9"]):
                with self.subTest(names=names, draw=draw):
                    first = trace(sorts[0], "--json", *draw)
                    # The others sort the array drawn for the first, given as values.
                    array = [json.loads(x) for x in first.splitlines() if '"before"' in x][0]
                    values = [str(v) for v in array["array"]]
                    alone = first + "".join(trace(sort, "--json", "--", *values)
                                            for sort in sorts[1:])
                    self.assertEqual(trace(names, "--json", *draw), alone)

    def test_a_list_prints_each_sorts_text_under_its_name(self):
        for names, sorts in LAB_LISTS:
            with self.subTest(names=names):
                alone = "\n".join(f"{sort}:\n" + trace(sort, "3", "1", "2") for sort in sorts)
                self.assertEqual(trace(names, "3", "1", "2"), alone)

    def test_the_limit_stops_a_lab_sort_of_a_list(self):
        values = ["5", "4", "3", "2", "1", "0"]
        evs = events("hoare", *values)
        operations = sum(e["event"] in ("compare", "exchange", "write", "scratch") for e in evs)
        self.assertEqual(trace("quicksort,hoare", "--limit", operations, *values),
                         trace("quicksort,hoare", *values))
        r = run(TRACE, "quicksort,hoare", "--limit", operations - 1, *values)
        self.assertEqual((r.returncode, r.stdout), (1, ""))
        self.assertIn(f"lab sort 'hoare' makes more than {operations - 1} operations", r.stderr)


@unittest.skipUnless(PAGE, "the build has no page: it was configured without esbuild")
class Page(unittest.TestCase):
    """The page --html writes, as a file: what it holds, not how it plays (trace_page_test.py
    plays it in a browser)."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="trace-html-")
        self.addCleanup(self.dir.cleanup)

    def page(self, *args):
        path = Path(self.dir.name) / "q.html"
        self.assertEqual(trace(*args, "--html", path), "")
        return path.read_text()

    def test_the_page_holds_the_json_lines_with_every_step(self):
        for args, _ in EXAMPLES:
            with self.subTest(args=args):
                html = self.page(*args)
                start = html.index('<script type="application/x-ndjson" id="trace">') + len(
                    '<script type="application/x-ndjson" id="trace">')
                held = html[start:html.index("</script>", start)]
                steps = [a for a in args if a != "--steps"]
                self.assertEqual(held, trace("--json", "--steps", *steps))

    def test_the_page_stands_alone(self):
        html = self.page("merge", 1, 3, 3, 2, 3, 4)
        self.assertTrue(html.startswith("<!DOCTYPE html>"))
        self.assertTrue(html.endswith("</html>\n"))
        # Its style and script are inside it, and it names nothing to fetch.
        self.assertIn("<style>", html)
        self.assertNotRegex(html, r"<script[^>]* src=|<link[^>]* href=\"(?!data:)|https?://")
        self.assertEqual(html.count("<script"), 5)

    def test_a_page_to_standard_output_is_the_same_page(self):
        args = ["insertion", "--seed", 3, "--size", 20]
        self.assertEqual(trace(*args, "--html", "-"), self.page(*args))

    def test_a_page_replaces_the_file_whole(self):
        path = Path(self.dir.name) / "q.html"
        path.write_text("old page\n")
        self.assertEqual(trace("merge", "--html", path, 3, 1), "")
        self.assertTrue(path.read_text().startswith("<!DOCTYPE html>"))
        self.assertEqual(os.listdir(self.dir.name), ["q.html"])

    def test_a_page_that_cannot_be_written_is_reported_and_leaves_the_old_one(self):
        # /dev/full through a link of the test's own: a page put in its place would replace the
        # link, not the device.
        folder = Path(self.dir.name)
        os.symlink("/dev/full", folder / "full")
        for name, target, limit, status, reason in UNWRITABLE:
            with self.subTest(name):
                page = folder / "q.html"
                page.write_text("old page\n")
                before = sorted(os.listdir(folder))
                r = subprocess.run([TRACE, "merge", "--html", folder / target, "3", "1"],
                                   capture_output=True, text=True, preexec_fn=limit)
                self.assertEqual(r.returncode, status, r.stderr)
                if reason is None:
                    self.assertEqual(r.stderr, "")
                else:
                    self.assertEqual(r.stderr.count("\n"), 1, r.stderr)
                    self.assertTrue(r.stderr.startswith(
                        f"sortbench-trace: {reason.format(folder / target)}"), r.stderr)
                self.assertEqual(page.read_text(), "old page\n")
                self.assertEqual(sorted(os.listdir(folder)), before)
                self.assertTrue((folder / "full").is_symlink())

    def test_the_code_shown_is_the_library_s_own_lines(self):
        html = self.page("merge", 2, 1)
        start = html.index('<script type="application/json" id="code-text">') + len(
            '<script type="application/json" id="code-text">')
        code = json.loads(html[start:html.index("</script>", start)])["library"]
        source = (Path(__file__).resolve().parent.parent / "src" / "tris.cpp").read_text()
        lines = source.splitlines()
        for sort in ("quicksort", "merge", "insertion"):
            with self.subTest(sort=sort):
                shown = [(n, text) for n, text in code[sort]["lines"] if n > 0]
                self.assertEqual(shown, [(n, lines[n - 1]) for n, _ in shown])
                # cppcheck's directives say nothing of the sort.
                self.assertFalse(any("cppcheck-suppress" in text for _, text in shown))
                # Whole routines: each runs from its definition to its closing brace.
                starts = [n for n, text in shown if text and not text.startswith((" ", "#", "}"))]
                self.assertEqual(len(starts), code[sort]["lines"].count([0, ""]) + 1)
                for n in starts:
                    self.assertRegex(lines[n - 1], r"^\w.*\w+\(.*\) (noexcept )?[{]")
                self.assertTrue(shown[-1][1] == "}" or shown[-1][1].endswith("}"))
        self.assertIn(f"kBranchlessMergeMax = {code['branchlessMergeMax']};", source)

    @unittest.skipUnless(LINES, "the build tells no line of a lab sort's operations")
    def test_a_lab_sort_s_page_holds_the_line_of_each_operation_and_its_code(self):
        # Each operation's line is one of the sort's file that makes that operation: a
        # comparison's holds a comparison, an exchange's a swap, a copy's an assignment.
        makes = {"compare": ("<", ">", "=="), "exchange": ("swap(",), "write": ("=",),
                 "scratch": ("Scratch<T>",), "release": ("}",)}
        for sort, source in (("lomuto", "lomuto.cpp"), ("topdown_merge", "topdown_merge.cpp"),
                             ("three_way", "three_way.cpp")):
            with self.subTest(sort=sort):
                html = self.page(sort, 5, 3, 8, 3, 1, 3)
                start = html.index('id="trace">') + len('id="trace">')
                evs = [json.loads(line) for line in
                       html[start:html.index("</script>", start)].splitlines()]
                lines = (Path(__file__).resolve().parent.parent / "variants" / source
                         ).read_text().splitlines()
                ops = [e for e in evs if e["event"] in makes]
                self.assertTrue(ops and all("line" in e for e in ops), sort)
                for e in ops:
                    text = lines[e["line"] - 1]
                    self.assertTrue(any(m in text for m in makes[e["event"]]), (e, text))
                start = html.index('id="lab-code">') + len('id="lab-code">')
                code = json.loads(html[start:html.index("</script>", start)])[sort]
                self.assertEqual((code["file"], code["lit"]), (f"variants/{source}", True))
                # Every line with its own number, but cppcheck's directives.
                shown = [[k + 1, text] for k, text in enumerate(lines)
                         if not re.fullmatch(r"\s*// cppcheck-suppress \S+", text)]
                self.assertLess(len(shown), len(lines))
                self.assertEqual(code["lines"], shown)
                # The JSON Lines alone, which the page's routines write too, give no lines.
                self.assertNotIn('"line"', trace(sort, "--json", 5, 3, 8, 3, 1, 3))

    def test_a_page_of_several_sorts_holds_each_trace_in_the_order_named(self):
        html = self.page("quicksort,merge", 4, 1, 3)
        self.assertIn(trace("quicksort", "--json", "--steps", 4, 1, 3) +
                      trace("merge", "--json", "--steps", 4, 1, 3) + "</script>", html)


def size_limit(on_signal):
    """Files of at most 4 kB in the child, less than a page, reached with SIGXFSZ as on_signal:
    ignored, the write fails; by default, the signal ends the program."""
    def limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
        signal.signal(signal.SIGXFSZ, on_signal)
    return limit


# Where a page cannot be written, under what limit, the status and the start of the one line.
UNWRITABLE = [
    ("folder not there", "no/q.html", None, 1, "cannot open {}: No such file"),
    ("a folder", ".", None, 1, "cannot open {}: Is a directory"),
    ("a full device", "full", None, 1, "write error on {}: No space left on device"),
    ("a file size limit", "q.html", size_limit(signal.SIG_IGN), 1,
     "write error on {}: File too large"),
    ("a file size limit's signal", "q.html", size_limit(signal.SIG_DFL), -signal.SIGXFSZ, None),
]


@unittest.skipIf(PAGE, "the build has its page")
class NoPage(unittest.TestCase):
    def test_a_build_without_its_page_refuses_html_in_one_line(self):
        with tempfile.TemporaryDirectory(prefix="trace-html-") as folder:
            r = run(TRACE, "merge", "--html", Path(folder) / "q.html", 3, 1)
            self.assertEqual((r.returncode, r.stdout, os.listdir(folder)), (2, "", []))
            self.assertEqual(r.stderr, "sortbench-trace: --html: this build has no page: its "
                             "script is bundled by esbuild, which the build was configured "
                             "without (Debian package: esbuild)\n")


if __name__ == "__main__":
    TRACE, COUNTS = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
