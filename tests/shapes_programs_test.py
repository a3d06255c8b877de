"""The input shapes, one's own values and McIlroy's adversary through the three counting
programs, run as a user runs them: the exact figures on the ordered shapes, each program's
arrays the others' for the same options, the adversary's inputs read back, and one line with
status 2 for each bad argument.

usage: shapes_programs_test.py SORTBENCH_COUNTS SORTBENCH_TRACE SORTBENCH_SWEEP_CELL
       [unittest arguments]
"""

import json
import math
import os
import subprocess
import sys
import tempfile
import unittest

COUNTS = TRACE = CELL = ""

ORDERED = ["ascending", "descending", "all_equal", "pipe_organ", "sawtooth:1", "sawtooth:3",
           "sawtooth:10", "push_front", "alternating", "median_of_3_killer"]
DRAWN = ["few_swaps:3", "random_tail:10", "percent_random:5", "full_range"]


def run(program, *args, stdin=None):
    return subprocess.run([program, *map(str, args)], input=stdin, capture_output=True,
                          text=True, check=False, timeout=300)


def ok(program, *args):
    r = run(program, *args)
    if r.returncode != 0:
        raise AssertionError(f"{program} {' '.join(map(str, args))}: {r.returncode} {r.stderr}")
    return r.stdout


def counts(*args):
    return json.loads(ok(COUNTS, "--json", *args))


def trace_events(*args):
    return [json.loads(line) for line in ok(TRACE, "--json", *args).splitlines()]


def trace_counts(*args):
    """The counts of each sort a trace names, by sort."""
    return {e["sort"]: {k: v for k, v in e.items() if k not in ("event", "sort")}
            for e in trace_events(*args) if e["event"] == "counts"}


def before(*args):
    """The array the trace's first sort starts from."""
    return next(e["array"] for e in trace_events(*args) if e["event"] == "before")


class Files(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def file(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            f.write(text)
        return path


class ExactFigures(unittest.TestCase):
    def test_every_count_of_an_ordered_shape_meets_its_exact_figure(self):
        for shape in ORDERED:
            for n in [*range(10), 1000, 1001]:
                with self.subTest(shape=shape, n=n):
                    doc = counts("--shape", shape, "--size", n, "--insertion")
                    self.assertEqual(doc["shape"], shape)
                    self.assertNotIn("seed", doc)
                    rows = 0
                    for phase, values in doc["phases"].items():
                        for name, count in values.items():
                            self.assertEqual(doc["model"][phase][name], {"exact": count},
                                             f"{phase} {name}")
                            ratio = doc["ratio"][phase][name]
                            self.assertEqual(ratio, 1 if count else None, f"{phase} {name}")
                            rows += 1
                    # The three sorts' counts, the fill of a draw left out.
                    self.assertEqual(rows, 11)

    def test_the_table_shows_the_quicksort_s_499500_comparisons_on_1000_ascending(self):
        table = ok(COUNTS, "--shape", "ascending", "--size", 1000)
        self.assertEqual(table.splitlines()[0], "size 1,000, shape ascending")
        self.assertIn("quicksort  comparisons              499,500 exact              499,500"
                      "   1.0000", table)

    def test_a_drawn_shape_has_the_bounds_alone_but_for_full_range_s_quicksort(self):
        for shape in DRAWN:
            with self.subTest(shape=shape):
                doc = counts("--shape", shape, "--size", 3000, "--seed", 4)
                self.assertEqual((doc["seed"], doc["shape"]), (4, shape))
                quick = doc["model"]["quicksort"]
                self.assertEqual("expected" in quick["comparisons"], shape == "full_range")
                self.assertIn("at_most", quick["stack_depth"])
                self.assertNotIn("expected", doc["model"]["merge"]["comparisons"])
                self.assertEqual(doc["model"]["merge"]["copies"],
                                 {"exact": doc["phases"]["merge"]["copies"]})

    def test_the_run_s_own_draw_is_the_default_shape(self):
        self.assertEqual(counts("--seed", 3, "--size", 500),
                         counts("--seed", 3, "--size", 500, "--shape", "random"))


class SameArrays(Files):
    """What one program sorts for a shape, a file or the adversary, the others sort too."""

    def test_the_trace_sorts_the_shape_the_counts_count(self):
        for shape in ORDERED + DRAWN:
            for sort in ("quicksort", "merge", "lomuto"):
                with self.subTest(shape=shape, sort=sort):
                    args = ("--shape", shape, "--size", 300, "--seed", 9)
                    doc = counts(*args, "--lab", "lomuto")
                    got = trace_counts(sort, *args)[sort]
                    self.assertEqual(got, doc["phases"][sort])

    def test_the_trace_s_first_line_names_the_shape(self):
        first = trace_events("insertion", "--shape", "sawtooth:4", "--size", 10, "--seed", 2)[0]
        self.assertEqual(first, {"event": "seed", "seed": 2, "size": 10, "values": 10,
                                 "shape": "sawtooth:4"})
        self.assertEqual(before("insertion", "--shape", "sawtooth:4", "--size", 10),
                         [3, 2, 1, 0, 7, 6, 5, 4, 9, 8])
        text = ok(TRACE, "merge", "--shape", "alternating", "--size", 5, "--seed", 1)
        self.assertEqual(text.splitlines()[:2], ["seed 1, size 5, shape alternating",
                                                 "before [ 1 , 0 , 3 , 2 , 4 ]"])

    def test_a_file_is_sorted_as_the_values_given_on_the_command_line(self):
        values = [5, -3, 8, 3, 1, 3, -9223372036854775808, 9223372036854775807]
        path = self.file("values.txt", "5 -3\t8\n3\r\n\n1   3\n-9223372036854775808 "
                                       "9223372036854775807")
        self.assertEqual(before("quicksort", "--input", path), values)
        self.assertEqual(trace_counts("merge", "--input", path),
                         trace_counts("merge", "--", *values))
        doc = counts("--input", path, "--insertion")
        self.assertEqual((doc["input"], doc["size"]), (path, len(values)))
        for sort in ("quicksort", "merge", "insertion"):
            self.assertEqual(trace_counts(sort, "--", *values)[sort], doc["phases"][sort])
        # Standard input, named "-".
        piped = run(COUNTS, "--json", "--input", "-", stdin="5 -3 8\n3 1 3\n")
        self.assertEqual(piped.returncode, 0, piped.stderr)
        self.assertEqual(json.loads(piped.stdout)["phases"]["quicksort"],
                         trace_counts("quicksort", "--", 5, -3, 8, 3, 1, 3)["quicksort"])

    def test_the_timer_times_the_arrays_the_others_sort(self):
        def cell(*args):
            seed = () if "--input" in args else ("--seed", 5)
            return json.loads(ok(CELL, "quicksort", *seed, "--arrays", 2, "--min-time", 0.001,
                                 "--min-repetitions", 1, *args))
        shaped = cell("--shape", "few_swaps:3", "--size", 500)
        self.assertEqual(shaped["shape"], "few_swaps:3")
        self.assertNotEqual(shaped["digest"], cell("--size", 500)["digest"])
        self.assertEqual(shaped["digest"], cell("--shape", "few_swaps:3", "--size", 500)["digest"])
        # Ordered: every seed makes the same array, and two arrays hash as the digest of one
        # array given twice.
        path = self.file("ascending.txt", "\n".join(map(str, range(500))))
        given = cell("--input", path)
        self.assertEqual((given["input"], given["size"], given["arrays"]), (path, 500, 2))
        self.assertEqual(given["digest"], cell("--shape", "ascending", "--size", 500)["digest"])


class Adversary(Files):
    def built(self, sort, n):
        """The lab sort's counts on its adversary's input of n, and that input read back."""
        path = os.path.join(self.dir.name, f"{sort}.txt")
        doc = counts("--adversary", "--lab", sort, "--size", n, "--adversary-out", path)
        self.assertEqual((doc["adversary"], doc["size"]), (True, n))
        self.assertNotIn("quicksort", doc["phases"])
        return doc["phases"][sort], path

    def test_the_rule_forces_each_sort_and_its_input_makes_the_same_counts_again(self):
        n = 2000
        for sort, least, most in (("lomuto", n * (n - 1) // 2, n * (n - 1) // 2),
                                  ("hoare", n * n // 8 + 1, n * n),
                                  ("three_way", n * n // 8 + 1, n * n),
                                  ("topdown_merge", 0, n * math.log2(n)),
                                  ("one_buffer_merge", 0, n * math.log2(n))):
            with self.subTest(sort=sort):
                forced, path = self.built(sort, n)
                self.assertGreaterEqual(forced["comparisons"], least)
                self.assertLessEqual(forced["comparisons"], most)
                with open(path) as f:
                    values = [int(line) for line in f]
                self.assertEqual(sorted(values), list(range(n)))
                again = counts("--input", path, "--lab", sort)
                self.assertEqual(again["phases"][sort], forced)
                if sort == "lomuto":
                    # The library's triRapide is the lab's Lomuto.
                    quick = again["phases"]["quicksort"]
                    self.assertEqual(quick["comparisons"], forced["comparisons"])
                    self.assertEqual(quick["exchanges"], forced["exchanges"])

    def test_the_trace_sorts_the_input_the_counts_build(self):
        forced, path = self.built("hoare", 40)
        with open(path) as f:
            values = [int(line) for line in f]
        evs = trace_events("hoare,quicksort", "--adversary", "--size", 40)
        self.assertEqual(evs[0]["event"], "before")
        self.assertEqual((evs[0]["array"], evs[0]["adversary"]), (values, "hoare"))
        self.assertEqual(trace_counts("hoare", "--adversary", "--size", 40)["hoare"], forced)
        text = ok(TRACE, "hoare", "--adversary", "--size", 3)
        self.assertEqual(text.splitlines()[0], "adversary against hoare, size 3")


class BadArguments(Files):
    def test_each_gets_one_line_and_status_2(self):
        bad = self.file("bad.txt", "1 2\n3 x4\n")
        big = self.file("big.txt", "1\n\n-99999999999999999999\n")
        empty = self.file("empty.txt", " \n\t\n")
        many = self.file("many.txt", " ".join(["1"] * 1001))
        cases = [
            (COUNTS, ["--shape", "nope"], "--shape: no shape 'nope' (random, ascending"),
            (COUNTS, ["--shape", "sawtooth:0"], "sawtooth:RUN: '0' is not a whole number"),
            (COUNTS, ["--shape", "percent_random:101"], "from 0 to 100"),
            (COUNTS, ["--shape", "pipe_organ:2"], "pipe_organ takes no parameter"),
            (COUNTS, ["--shape", "ascending", "--values", "4", "--size", "9"],
             "--values is the random shape's"),
            (COUNTS, ["--input", bad, "--size", "3"], f"--input {bad}, line 2: 'x4'"),
            (COUNTS, ["--input", bad], f"--input {bad}, line 2: 'x4' is not an integer"),
            (COUNTS, ["--input", big], f"--input {big}, line 3: -99999999999999999999 is out"),
            (COUNTS, ["--input", empty], f"--input {empty}: no values"),
            (COUNTS, ["--input", os.path.join(self.dir.name, "none")], "cannot read"),
            (COUNTS, ["--input", many, "--shape", "ascending"], "do not go together"),
            (COUNTS, ["--adversary"], "--adversary needs a lab sort"),
            (COUNTS, ["--adversary", "--lab", "hoare", "--input", many], "do not go with it"),
            (COUNTS, ["--adversary", "--lab", "hoare", "--shape", "ascending"], "do not go"),
            (COUNTS, ["--adversary-out", "x"], "--adversary-out needs --adversary"),
            (COUNTS, ["--adversary", "--lab", "hoare,lomuto", "--adversary-out", "x"],
             "one lab sort"),
            (TRACE, ["quicksort", "--shape", "nope"], "--shape: no shape 'nope'"),
            (TRACE, ["quicksort", "--shape", "ascending", "3", "1"], "do not go together"),
            (TRACE, ["quicksort", "--input", many], "1001 values, more than the trace's 1000"),
            (TRACE, ["quicksort", "--input", bad], f"--input {bad}, line 2"),
            (TRACE, ["quicksort", "--adversary"], "against a lab sort, named first"),
            (TRACE, ["quicksort,hoare", "--adversary"], "against a lab sort, named first"),
            (TRACE, ["hoare", "--adversary", "--seed", "3"], "do not go with it"),
            (TRACE, ["hoare", "--adversary-out", "x"], "--adversary-out needs --adversary"),
            (TRACE, ["quicksort", "--shape", "full_range", "--html", "-"], "2^53"),
            (CELL, ["quicksort", "--shape", "nope"], "--shape: no shape 'nope'"),
            (CELL, ["quicksort", "--input", empty], "no values"),
            (CELL, ["quicksort", "--input", bad, "--seed", "2"], "line 2"),
            (CELL, ["quicksort", "--shape", "descending", "--values", "2", "--size", "9"],
             "random shape's"),
        ]
        for program, args, says in cases:
            with self.subTest(program=os.path.basename(program), args=args):
                r = run(program, *args)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertEqual(r.stdout, "")
                self.assertTrue(r.stderr.startswith(os.path.basename(program) + ": "), r.stderr)
                self.assertEqual(r.stderr.count("\n"), 1, r.stderr)
                self.assertIn(says, r.stderr)


if __name__ == "__main__":
    COUNTS, TRACE, CELL = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]])
