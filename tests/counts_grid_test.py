"""tools/counts-grid against a stand-in counting program that logs how it was run."""

import os
import stat
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "counts-grid")

# Answers with ratios made of its arguments, and logs them, one run per line.
STAND_IN = """#!{python}
import json, sys
args = sys.argv[1:]
with open({log!r}, "a") as log:
    log.write(" ".join(args) + "\\n")
size = int(args[args.index("--size") + 1])
if size == 666:
    sys.stderr.write("sortbench-counts: memory exhausted\\n")
    sys.exit(1)
ratio = {{"quicksort": {{"comparisons": 1.5, "exchanges": 0.25, "partitions": 1}},
          "merge": {{"comparisons": 0.99994}}}}
if "--insertion" in args:
    ratio["insertion"] = {{"comparisons": 1, "shifts": None}}
print(json.dumps({{"ratio": ratio}}))
"""


class CountsGrid(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.log = os.path.join(self.dir.name, "log")
        self.program = os.path.join(self.dir.name, "counts")
        with open(self.program, "w") as f:
            f.write(STAND_IN.format(python=sys.executable, log=self.log))
        os.chmod(self.program, stat.S_IRWXU)

    def tearDown(self):
        self.dir.cleanup()

    def grid(self, *args):
        return subprocess.run([sys.executable, TOOL, self.program, *args], capture_output=True,
                              text=True)

    def runs(self):
        with open(self.log) as f:
            return f.read().splitlines()

    def test_one_row_per_cell_with_each_ratio(self):
        done = self.grid("--seed", "9", "--sizes", "10,2000", "--values", "3,1000",
                         "--insertion-up-to", "10")
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        self.assertEqual(len(lines), 2 + 4)
        self.assertTrue(lines[0].startswith("| values | size | quicksort comparisons |"))
        self.assertEqual(lines[2], "| 3 | 10 | 1.5000 | 0.2500 | 1.0000 | 0.9999 | 1.0000 | - |")
        self.assertEqual(lines[3], "| 3 | 2,000 | 1.5000 | 0.2500 | 1.0000 | 0.9999 | - | - |")
        self.assertEqual(lines[5].split(" | ")[:2], ["| 1,000", "2,000"])
        self.assertEqual(self.runs(), [
            "--seed 9 --size 10 --values 3 --json --insertion",
            "--seed 9 --size 2000 --values 3 --json",
            "--seed 9 --size 10 --values 1000 --json --insertion",
            "--seed 9 --size 2000 --values 1000 --json",
        ])

    def test_skips_cells_whose_quicksort_is_too_long(self):
        # 2000^2 / 2 = 2e6 steps over one value, 2e6 / 3 over three.
        done = self.grid("--sizes", "2000", "--values", "1,3", "--most-steps", "1e6")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("| 1 | 2,000 | skipped | skipped |", done.stdout)
        self.assertIn("| 3 | 2,000 | 1.5000 |", done.stdout)
        self.assertEqual(len(self.runs()), 1)

    def test_stops_at_a_failed_run_with_its_error(self):
        done = self.grid("--sizes", "10,666,20", "--values", "3")
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("memory exhausted", done.stderr)
        self.assertEqual(len(self.runs()), 2)

    def test_names_a_program_it_cannot_run_or_read_in_one_line(self):
        not_json = os.path.join(self.dir.name, "labels")
        with open(not_json, "w") as f:
            f.write("#!/bin/sh\necho 'Tri Insertion: '\n")
        os.chmod(not_json, stat.S_IRWXU)
        cases = [(os.path.join(self.dir.name, "missing"), "cannot run"), (not_json, "no JSON")]
        for program, words in cases:
            with self.subTest(program=program):
                done = subprocess.run([sys.executable, TOOL, program, "--sizes", "10",
                                       "--values", "3"], capture_output=True, text=True)
                self.assertEqual(done.returncode, 1)
                self.assertIn(words, done.stderr)
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)

    def test_refuses_a_bad_list(self):
        done = self.grid("--sizes", "10,x")
        self.assertEqual(done.returncode, 2)
        self.assertIn("--sizes", done.stderr)


if __name__ == "__main__":
    unittest.main()
