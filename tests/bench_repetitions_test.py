"""The suite's repetitions follow --benchmark_repetitions, 3 unless it is given, every entry
alike (the last one given counts, as the library reads its flags), and through `make bench` too;
a count that is no whole number from 1 is one line and status 2. The report's context names
the machine and what on it moves timings.

Usage: bench_repetitions_test.py SOURCE_DIR BUILD_DIR SUITE
"""

import collections
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE, BUILD, SUITE = sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None)
# Entries of a fraction of a second each whatever the count: a sort's small sizes, a partition,
# the clock; each stands for its kind of registration.
FILTER = "--benchmark_filter=^(triInsertion/ascending/1024|partition/equal6667/floor|clock/)"


class Repetitions(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="bench-repetitions-")
        self.addCleanup(self.dir.cleanup)
        self.out = os.path.join(self.dir.name, "bench.json")

    def counts(self):
        """{entry: the repetitions its results name} of the report written, and the kinds of
        its results: aggregates alone, each entry's median among them, or one run alone, the
        library computing no aggregates of one."""
        with open(self.out) as f:
            report = json.load(f)
        found = collections.defaultdict(set)
        kinds, medians = set(), set()
        for entry in report["benchmarks"]:
            kinds.add(entry["run_type"])
            found[entry["run_name"]].add(entry["repetitions"])
            if entry.get("aggregate_name") == "median":
                medians.add(entry["run_name"])
        if kinds == {"aggregate"}:
            self.assertEqual(medians, set(found))
        return report, kinds, {name: c.pop() for name, c in found.items() if len(c) == 1}

    def suite(self, *args):
        return subprocess.run([SUITE, FILTER, f"--benchmark_out={self.out}",
                               "--benchmark_out_format=json", *args], capture_output=True,
                              text=True, timeout=300, stdin=subprocess.DEVNULL)

    def test_every_entry_runs_the_repetitions_asked_for(self):
        cases = [("the suite's own", [], 3), ("one", ["--benchmark_repetitions=1"], 1),
                 ("five", ["--benchmark_repetitions=5"], 5),
                 ("the last of two", ["--benchmark_repetitions=7", "--benchmark_repetitions=2"],
                  2)]
        for name, args, count in cases:
            with self.subTest(name):
                run = self.suite(*args)
                self.assertEqual(run.returncode, 0, run.stderr)
                report, kinds, counts = self.counts()
                self.assertEqual(len(counts), 3, counts)
                self.assertEqual(set(counts.values()), {count}, counts)
                self.assertEqual(kinds, {"iteration" if count == 1 else "aggregate"})
                # The console shows the median alone.
                self.assertEqual(run.stdout.count("_median"), 3 if count > 1 else 0, run.stdout)
                self.assertRegex(report["context"]["system"],
                                 r"^(moves timings|fine|not read): ")

    def test_a_count_that_is_not_a_whole_number_from_1_is_refused(self):
        for value in ("0", "-2", "three", "5x", "", "99999999999"):
            with self.subTest(value=value):
                run = self.suite(f"--benchmark_repetitions={value}")
                self.assertEqual((run.returncode, run.stdout), (2, ""))
                self.assertEqual(run.stderr, "sortbench_bench: --benchmark_repetitions takes a "
                                             f"whole number from 1, not '{value}'\n")
                self.assertFalse(os.path.exists(self.out))

    def test_an_unknown_option_is_refused_under_the_suite_s_name(self):
        # The library's own message, which names the suite as argv[0] does, a path unless told.
        run = self.suite("--benchmark_repetition=5")
        self.assertEqual((run.returncode, run.stdout), (2, ""))
        self.assertEqual(run.stderr, "sortbench_bench: error: unrecognized command-line flag: "
                                     "--benchmark_repetition=5\n")

    @unittest.skipIf(shutil.which("make") is None, "make not found")
    def test_make_bench_passes_the_count_on(self):
        run = subprocess.run(["make", "-C", SOURCE, "bench", f"BUILD={BUILD}", "JOBS=1",
                              f"BENCH_JSON={self.out}", "BENCH_PLOT=",
                              f"BENCH_ARGS='{FILTER}' --benchmark_repetitions=5"],
                             capture_output=True, text=True, timeout=600,
                             stdin=subprocess.DEVNULL)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        _, _, counts = self.counts()
        self.assertEqual(len(counts), 3, counts)
        self.assertEqual(set(counts.values()), {5}, counts)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
