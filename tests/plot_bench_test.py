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


# A gnuplot that copies, in the order its script names them, the data files of the saw1000
# panel to the file CAPTURE.
CAPTURING_GNUPLOT = r"""#!/bin/sh
for data in $(grep -o "'[^']*saw1000-[0-9]*\.dat'" | tr -d "'"); do
  cat "$data" >>'CAPTURE'
done
"""


class PlotBenchTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.out = os.path.join(self.dir.name, "plot.png")

    def report(self, benchmarks, name="bench.json", **extra):
        return self.write(name, json.dumps({"benchmarks": benchmarks, **extra}))

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def run_tool(self, source, path=None):
        env = dict(os.environ, PATH=path) if path is not None else None
        return subprocess.run([sys.executable, TOOL, source, self.out], capture_output=True,
                              text=True, timeout=60, env=env)

    def assertRefused(self, result, message, status=1):
        self.assertEqual(result.returncode, status)
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        self.assertTrue(result.stderr.startswith("plot-bench: "), result.stderr)
        self.assertIn(message, result.stderr)
        # Neither the picture nor what it was drawn into beside it.
        self.assertEqual([name for name in os.listdir(self.dir.name) if "plot.png" in name], [])

    @unittest.skipIf(shutil.which("gnuplot") is None,
                     "gnuplot is not on PATH (Debian package: gnuplot-nox), so nothing is drawn")
    def test_draws_a_png_from_the_sort_timings(self):
        context = {"date": "2026-01-02T03:04:05+00:00", "host_name": "it's here", "num_cpus": 2,
                   "mhz_per_cpu": 3000, "cpu": "Some CPU", "compiler": "g++ 12",
                   "build_type": "Release"}
        timings = [
            entry("triRapide/program/1024/min_time:0.100/manual_time", 5e7),
            entry("triRapide/program/2048/min_time:0.100/manual_time", 4e7),
            # A second repetition of the same size.
            entry("triRapide/program/2048/min_time:0.100/manual_time", 3e7),
            entry("std::sort/ascending/1024/min_time:0.100/manual_time", 1e8),
            entry("triRapide/program/min_time:0.100/manual_time_BigO", 1.0, "aggregate"),
            entry("phase/quicksort/triRapide/iterations:1/manual_time", 2e5),
        ]
        # One size at exactly 1 ns per element: both axes would span a single point.
        single = [entry("std::sort/ascending/1024/min_time:0.100/manual_time", 1e9)]
        cases = [("full context", timings, {"context": context}), ("no context", timings, {}),
                 ("odd context", timings, {"context": {"date": "yesterday", "num_cpus": 1}}),
                 ("one size", single, {})]
        for name, benchmarks, extra in cases:
            with self.subTest(name):
                source = self.report(benchmarks, **extra)
                result = self.run_tool(source)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(self.out, "rb") as f:
                    self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
                os.remove(self.out)

    def test_each_point_is_the_median_with_a_bar_from_the_fastest_to_the_slowest(self):
        # The suite's aggregates (times in a unit of their own), or each repetition where the
        # report holds them, as one gnuplot stand-in copies the data it is given.
        def aggregate(n, kind, time, unit="ns"):
            return {"name": f"triFusion/saw1000/{n}/min_time:0.030/repeats:3/manual_time_{kind}",
                    "run_type": "aggregate", "aggregate_name": kind, "real_time": time,
                    "time_unit": unit, "items_per_second": 1.0}
        benchmarks = [aggregate(1024, "median", 2048), aggregate(1024, "min", 1024),
                      aggregate(1024, "max", 4096), aggregate(1024, "mean", 9999),
                      aggregate(1024, "cv", 0.5), aggregate(2048, "median", 4.096, "us"),
                      aggregate(2048, "min", 2.048, "us"), aggregate(2048, "max", 8.192, "us")]
        benchmarks += [entry("std::sort/saw1000/4096/min_time:0.030/manual_time", 1e9 / ns)
                       for ns in (4, 1, 2)]
        bin_dir = os.path.join(self.dir.name, "bin")
        os.mkdir(bin_dir)
        capture = os.path.join(self.dir.name, "data")
        fake = os.path.join(bin_dir, "gnuplot")
        with open(fake, "w") as f:
            f.write(CAPTURING_GNUPLOT.replace("CAPTURE", capture))
        os.chmod(fake, 0o755)
        result = self.run_tool(self.report(benchmarks), bin_dir + os.pathsep + "/usr/bin:/bin")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(capture) as f:
            self.assertEqual(f.read(), "1024 2.0 1.0 4.0\n2048 2.0 1.0 4.0\n4096 2.0 1.0 4.0\n")

    def test_refuses_a_report_without_sort_timings(self):
        # The input is judged before gnuplot is looked for, so these hold with or without it.
        cases = [
            ("only headline entries", self.report([entry("phase/merge/triFusion/x", 1e6)]),
             "no sort timings"),
            ("no benchmarks at all", self.write("empty.json", "{}"), "no sort timings"),
            ("missing file", os.path.join(self.dir.name, "absent.json"), "cannot read"),
            ("not JSON", self.write("text.json", "Tri Rapide: \n"), "cannot read"),
            ("not a report", self.write("list.json", "[1, 2]"), "cannot read"),
            ("a size that is not a number",
             self.report([entry("triRapide/program/big/manual_time", 1e6)], "big.json"),
             "cannot read"),
        ]
        # A report that is not one is a bad input: status 2.
        for name, source, message in cases:
            with self.subTest(name):
                for path in (None, self.dir.name):
                    self.assertRefused(self.run_tool(source, path), message, 2)

    def test_says_which_package_brings_gnuplot_when_it_is_absent(self):
        source = self.report([entry("triRapide/program/1024/manual_time", 5e7)])
        # A PATH holding no programs at all; the tool itself runs on this interpreter.
        self.assertRefused(self.run_tool(source, self.dir.name), "gnuplot-nox")

    def test_a_failed_drawing_leaves_no_picture(self):
        source = self.report([entry("triRapide/program/1024/manual_time", 5e7)])
        # A gnuplot that, like the real one, opens its output before it fails.
        bin_dir = os.path.join(self.dir.name, "bin")
        os.mkdir(bin_dir)
        fake = os.path.join(bin_dir, "gnuplot")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\n"
                    "out=$(sed -n \"s/^set output '\\(.*\\)'$/\\1/p\")\n"
                    "echo partial > \"$out\"\n"
                    "echo 'line 9: no room' >&2\n"
                    "exit 1\n")
        os.chmod(fake, 0o755)
        self.assertRefused(self.run_tool(source, bin_dir + os.pathsep + "/usr/bin:/bin"),
                           "gnuplot failed: line 9: no room")


if __name__ == "__main__":
    unittest.main()
