"""tools/counts-grid against a stand-in counting program that logs how it was run, and, when
given, against the real sortbench-counts.

Usage: counts_grid_test.py [SORTBENCH_COUNTS]
"""

import os
import signal
import stat
import subprocess
import sys
import unittest

from tool_fixture import TOOLS, Fixture, alive, wait_for

TOOL = os.path.join(TOOLS, "counts-grid")
COUNTS = sys.argv[1] if len(sys.argv) > 1 else None

# Answers with ratios made of its arguments, and logs each run, one a line. With --help it
# refuses what sortbench-counts refuses of a seed and a value count, and logs nothing. At 666
# elements it fails; at 777 it notes its pid and waits to be ended.
STAND_IN = """#!{python}
import json, os, sys, time
args = sys.argv[1:]
def given(name, most):
    if name in args and int(args[args.index(name) + 1]) > most:
        sys.stderr.write(f"sortbench-counts: {{name}}: out of range (0 to {{most}})\\n")
        sys.exit(2)
if "--help" in args:
    given("--seed", 2 ** 32 - 1)
    given("--values", 2 ** 31)
    print("usage: sortbench-counts")
    sys.exit(0)
with open({log!r}, "a") as log:
    log.write(" ".join(args) + "\\n")
size = int(args[args.index("--size") + 1])
if size == 666:
    sys.stderr.write("sortbench-counts: memory exhausted\\n")
    sys.exit(1)
if size == 777:
    with open({pid!r}, "w") as f:
        f.write(str(os.getpid()))
    time.sleep(60)
ratio = {{"quicksort": {{"comparisons": 1.5, "exchanges": 0.25, "partitions": 1}},
          "merge": {{"comparisons": 0.99994}}}}
if "--insertion" in args:
    ratio["insertion"] = {{"comparisons": 1, "shifts": None}}
print(json.dumps({{"ratio": ratio}}))
"""


class CountsGrid(Fixture):
    def setUp(self):
        super().setUp()
        self.log = os.path.join(self.dir.name, "log")
        self.pid = os.path.join(self.dir.name, "pid")
        self.counts = os.path.join(self.dir.name, "counts")
        with open(self.counts, "w") as f:
            f.write(STAND_IN.format(python=sys.executable, log=self.log, pid=self.pid))
        os.chmod(self.counts, stat.S_IRWXU)

    def grid(self, *args, program=None, **kwargs):
        return self.run_tool(program or self.counts, *args, tool=TOOL, **kwargs)

    def runs(self):
        try:
            with open(self.log) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def test_one_row_per_cell_with_each_ratio(self):
        done = self.grid("--seed", "9", "--sizes", "10,2000", "--values", "3,1000",
                         "--insertion-up-to", "10")
        self.assertEqual((done.returncode, done.stderr), (0, ""))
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

    def test_a_failed_run_stops_the_grid_with_its_error_and_no_table(self):
        done = self.grid("--sizes", "10,666,20", "--values", "3")
        self.assertOneLineError(done, "--size 666", "memory exhausted", tool="counts-grid",
                                status=1)
        self.assertEqual(len(self.runs()), 2)

    def test_a_bad_argument_is_one_line_and_status_2_before_any_run(self):
        cases = [
            (["--sizes", "10,x"], "--sizes"), (["--sizes", "0"], "--sizes"),
            (["--sizes", ""], "--sizes"), (["--sizes", "10,,20"], "--sizes"),
            (["--values", "-3"], "--values"), (["--values", "2147483649"], "--values 2147483649"),
            (["--seed", "-1"], "--seed"), (["--seed", "x"], "--seed"),
            (["--seed", "4294967296"], "--seed 4294967296"),
            (["--most-steps", "nan"], "--most-steps"), (["--most-steps", "-1"], "--most-steps"),
            (["--most-steps", "0"], "--most-steps"), (["--most-steps", "inf"], "--most-steps"),
            (["--most-steps", "x"], "--most-steps"),
            (["--insertion-up-to", "-1"], "--insertion-up-to"),
            (["--bogus"], "--bogus"), (["extra"], "extra"),
        ]
        for args, word in cases:
            with self.subTest(args=args):
                # The bad value last: the grid's other cells would run first if it were taken.
                done = self.grid("--sizes", "10", "--values", "3", *args)
                self.assertOneLineError(done, word, tool="counts-grid", status=2)
                self.assertEqual(self.runs(), [])
        done = self.run_tool(tool=TOOL)
        self.assertOneLineError(done, "program", tool="counts-grid", status=2)

    def test_a_program_it_cannot_run_is_a_bad_argument_and_one_that_is_no_counting_one_a_failure(
            self):
        no_json = self.program("echo 'Tri Insertion: '", name="labels")
        no_counts = self.program("echo '{\"ratio\": 3}'", name="other")
        not_executable = os.path.join(self.dir.name, "plain")
        with open(not_executable, "w") as f:
            f.write("#!/bin/sh\n")
        no_interpreter = os.path.join(self.dir.name, "binary")
        with open(no_interpreter, "wb") as f:
            f.write(b"\x7fELF\x00\x00")
        os.chmod(no_interpreter, stat.S_IRWXU)
        cases = [(os.path.join(self.dir.name, "missing"), "does not exist", 2),
                 (self.dir.name, "directory", 2), (not_executable, "not executable", 2),
                 (no_interpreter, "cannot run", 2),
                 (no_json, "no counts", 1), (no_counts, "no counts", 1)]
        for program, words, status in cases:
            with self.subTest(program=os.path.basename(program)):
                done = self.grid("--sizes", "10", "--values", "3", program=program)
                self.assertOneLineError(done, words, tool="counts-grid", status=status)

    def test_a_signal_ends_the_run_under_way_and_prints_no_table(self):
        for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal.Signals(signum).name):
                if os.path.exists(self.pid):
                    os.remove(self.pid)
                tool = subprocess.Popen([sys.executable, TOOL, self.counts, "--sizes", "10,777",
                                         "--values", "3"], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                self.assertTrue(wait_for(lambda: os.path.getsize(self.pid) > 0
                                         if os.path.exists(self.pid) else False, 30))
                with open(self.pid) as f:
                    child = int(f.read())
                tool.send_signal(signum)
                out, err = tool.communicate(timeout=60)
                self.assertEqual(tool.returncode, 128 + signum, err)
                self.assertEqual(out, "")
                self.assertEqual(err, f"counts-grid: stopped by {signal.Signals(signum).name}\n")
                self.assertFalse(alive(child))

    def test_a_table_that_cannot_be_written_is_one_line(self):
        with open("/dev/full", "w") as full:
            done = subprocess.run([sys.executable, TOOL, self.counts, "--sizes", "10",
                                   "--values", "3"], stdin=subprocess.DEVNULL, stdout=full,
                                  stderr=subprocess.PIPE, text=True, timeout=60)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, "counts-grid: write error: No space left on device\n")


@unittest.skipUnless(COUNTS, "no sortbench-counts given")
class WithTheProgram(Fixture):
    """The real program's ranges are the tool's, asked of it before any cell runs."""

    def test_a_cell_and_what_the_program_refuses(self):
        done = self.run_tool(COUNTS, "--sizes", "10", "--values", "3", tool=TOOL)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        self.assertEqual(len(done.stdout.splitlines()), 3)
        for args, word in ((["--values", "2147483649"], "2147483649"),
                           (["--seed", "4294967296"], "4294967296")):
            with self.subTest(args=args):
                done = self.run_tool(COUNTS, "--sizes", "10", "--values", "3", *args, tool=TOOL)
                self.assertOneLineError(done, word, "out of range", tool="counts-grid", status=2)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
