"""tools/plot-bench on small benchmark reports, good and broken."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "plot-bench")


def entry(name, per_second, run_type="iteration"):
    return {"name": name, "run_type": run_type, "items_per_second": per_second}


class PlotBenchTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.out = os.path.join(self.dir.name, "plot.png")

    def report(self, benchmarks):
        path = os.path.join(self.dir.name, "bench.json")
        with open(path, "w") as f:
            json.dump({"benchmarks": benchmarks}, f)
        return path

    def run_tool(self, source):
        return subprocess.run([sys.executable, TOOL, source, self.out], capture_output=True,
                              text=True, timeout=60)

    @unittest.skipIf(shutil.which("gnuplot") is None, "gnuplot is not installed")
    def test_draws_a_png_from_the_sort_timings(self):
        source = self.report([
            entry("triRapide/program/1024/min_time:0.100/manual_time", 5e7),
            entry("triRapide/program/2048/min_time:0.100/manual_time", 4e7),
            entry("std::sort/ascending/1024/min_time:0.100/manual_time", 1e8),
            entry("triRapide/program/min_time:0.100/manual_time_BigO", 1.0, "aggregate"),
            entry("phase/quicksort/triRapide/iterations:1/manual_time", 2e5),
        ])
        result = self.run_tool(source)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.out, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")

    def test_refuses_a_report_without_sort_timings(self):
        cases = [
            ("only headline entries", self.report([entry("phase/merge/triFusion/x", 1e6)]),
             "no sort timings"),
            ("missing file", os.path.join(self.dir.name, "absent.json"), "cannot read"),
        ]
        for name, source, message in cases:
            with self.subTest(name):
                result = self.run_tool(source)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(self.out))


if __name__ == "__main__":
    unittest.main()
