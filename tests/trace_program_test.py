"""sortbench-trace run as a user runs it: the worked examples line for line, its JSON Lines
replayed step by step on the array they start from, its counts against sortbench-counts's for
the same data, and its argument errors.

usage: trace_program_test.py SORTBENCH_TRACE SORTBENCH_COUNTS [unittest arguments]
"""

import json
import random
import subprocess
import sys
import time
import unittest

TRACE = COUNTS = ""


def run(program, *args, stdout=subprocess.PIPE):
    return subprocess.run([program, *map(str, args)], stdout=stdout, stderr=subprocess.PIPE,
                          text=True, check=False)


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
    """The JSON Lines events written as the text output writes them."""
    lines = []
    for e in evs:
        pad = "  " * (e.get("depth", 1) - 1)
        kind = e["event"]
        if kind == "seed":
            lines.append(f"seed {e['seed']}, size {e['size']}, values {e['values']}")
        elif kind in ("before", "after"):
            lines.append(f"{kind} {affichertab(e['array'])}")
        elif kind == "exchange":
            marks = [m for m in ("pivot", "self") if e[m]]
            lines.append(f"{pad}exchange {e['i']} {e['j']}" +
                         (f" ({', '.join(marks)})" if marks else ""))
        elif kind == "partition":
            lines.append(f"{pad}partition [{e['first']}, {e['size']}) pivot {e['pivot']}, "
                         f"returns {e['middle']}: {affichertab(e['range'])}")
        elif kind == "merge":
            lines.append(f"{pad}merge [{e['first']}, {e['middle']}) {affichertab(e['left'])} "
                         f"with [{e['middle']}, {e['size']}) {affichertab(e['right'])}, takes "
                         f"{' '.join(e['sides'])}: {affichertab(e['range'])}")
        elif kind == "insertion":
            shifted = " ".join(map(str, e["shifted"])) or "nothing"
            lines.append(f"key {e['key']} from {e['from']} shifts {shifted}, lands at {e['to']}: "
                         f"{affichertab(e['range'])}")
        elif kind == "counts":
            counts = [f"{k} {v}" for k, v in e.items() if k not in ("event", "sort")]
            lines.append("counts: " + ", ".join(counts))
        else:
            raise AssertionError(f"unknown event {e}")
    return "".join(line + "\n" for line in lines)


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

# Each example's arguments and its whole output.
EXAMPLES = [
    (["quicksort", "--steps", 5, 3, 8, 3, 1, 3], QUICKSORT_EXAMPLE),
    (["merge", 1, 3, 3, 2, 3, 4], MERGE_EXAMPLE),
    (["insertion", 3, 1, 2], INSERTION_EXAMPLE),
]


class Replay:
    """Replays a trace's events on the array it starts from, checking each against the routine's
    rules; collects the operations as sortbench-counts counts them."""

    def __init__(self, test, evs):
        self.test = test
        self.evs = evs
        self.kinds = [e["event"] for e in evs]
        self.before = next(e["array"] for e in evs if e["event"] == "before")
        self.after = next(e["array"] for e in evs if e["event"] == "after")
        self.counts = evs[-1]
        test.assertEqual(self.counts["event"], "counts")
        self.A = list(self.before)
        self.work = {}

    def count(self, name, k=1):
        self.work[name] = self.work.get(name, 0) + k

    def quicksort(self):
        exchanges = []
        for e in self.evs:
            if e["event"] == "exchange":
                exchanges.append(e)
                self.count("exchanges")
            elif e["event"] == "partition":
                self.partition(e, exchanges)
                exchanges = []
        self.test.assertEqual(exchanges, [])

    def partition(self, e, exchanges):
        first, size, middle = e["first"], e["size"], e["middle"]
        A = self.A
        pivot = A[size - 1]
        # Lomuto: one exchange into each next store place for every element not greater than
        # the pivot, scanned in order, then the pivot's own into the place after them.
        scanned = A[first:size - 1]
        self.test.assertEqual([x["i"] for x in exchanges], list(range(first, middle + 1)))
        self.test.assertEqual([x["j"] for x in exchanges],
                              [first + k for k, v in enumerate(scanned) if v <= pivot] + [size - 1])
        for x in exchanges:
            self.test.assertEqual(x["depth"], e["depth"])
            self.test.assertEqual(x["self"], x["i"] == x["j"])
            A[x["i"]], A[x["j"]] = A[x["j"]], A[x["i"]]
        self.test.assertEqual([x["pivot"] for x in exchanges],
                              [False] * (len(exchanges) - 1) + [True])
        self.test.assertEqual(A[first:size], e["range"])
        self.test.assertEqual(e["pivot"], pivot)
        self.test.assertTrue(all(v <= pivot for v in A[first:middle]))
        self.test.assertEqual(A[middle], pivot)
        self.test.assertTrue(all(v > pivot for v in A[middle + 1:size]))
        self.count("comparisons", size - first - 1)
        self.count("partitions")

    def merge(self):
        for e in self.evs:
            if e["event"] != "merge":
                continue
            first, middle, size = e["first"], e["middle"], e["size"]
            left, right = self.A[first:middle], self.A[middle:size]
            self.test.assertEqual((e["left"], e["right"]), (left, right))
            self.test.assertEqual(len(e["sides"]), size - first)
            out, g, d = [], 0, 0
            for side in e["sides"]:
                if g < len(left) and d < len(right):
                    # Equal heads give the right run's first.
                    self.test.assertEqual(side, "L" if left[g] < right[d] else "R", e)
                    self.count("comparisons")
                if side == "L":
                    out.append(left[g])
                    g += 1
                else:
                    out.append(right[d])
                    d += 1
            self.test.assertEqual(out, e["range"])
            self.A[first:size] = out
            self.count("merges")
            self.count("allocations", 2)
            self.count("copies", size - first)

    def insertion(self):
        A = self.A
        for i, e in enumerate(x for x in self.evs if x["event"] == "insertion"):
            frm, to, key = e["from"], e["to"], e["key"]
            self.test.assertEqual(frm, i + 1)
            self.test.assertEqual(key, A[frm])
            self.test.assertEqual(e["shifted"], A[to:frm])
            self.test.assertTrue(all(v > key for v in e["shifted"]))
            self.test.assertTrue(to == 0 or A[to - 1] <= key)
            A[to:frm + 1] = [key] + A[to:frm]
            self.test.assertEqual(e["range"], A[:frm + 1])
            self.count("shifts", frm - to)
            self.count("comparisons", frm - to + (to > 0))

    def check(self):
        getattr(self, self.counts["sort"])()
        self.test.assertEqual(self.A, self.after)
        self.test.assertEqual(self.after, sorted(self.before))
        for name, value in self.work.items():
            self.test.assertEqual(self.counts[name], value, name)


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
        self.assertTrue(all(e["self"] for e in exchanges))
        # A range of k takes k - 1 self-exchanges and its pivot's own.
        self.assertEqual(len(exchanges), 6 + 5 + 4 + 3 + 2)
        Replay(self, evs).check()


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
            Replay(self, sort_events).check()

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
                    Replay(self, evs[sort]).check()
                expect_counts_as_sortbench_counts(self, seed, size, values, evs)

    def test_defaults_seed_from_the_clock_with_12_elements_of_10_values(self):
        before = int(time.time())
        out = trace("merge")
        after = int(time.time())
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

    def test_help_prints_usage_on_standard_output(self):
        for flag in ("--help", "-h"):
            r = run(TRACE, flag)
            self.assertEqual((r.returncode, r.stderr), (0, ""))
            self.assertTrue(r.stdout.startswith("usage: sortbench-trace "), r.stdout)

    def test_a_failed_write_is_reported(self):
        with open("/dev/full", "w") as full:
            r = run(TRACE, "merge", "3", "1", stdout=full)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, "sortbench-trace: write error: No space left on device\n")


if __name__ == "__main__":
    TRACE, COUNTS = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
