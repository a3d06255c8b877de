"""tools/cost-figures on stand-in programs: its fit of the suite's entries, its pairs of counting
runs, and its refusal without a build."""

import json
import os
import stat
import subprocess
import sys
import unittest

from tool_fixture import TOOLS, Fixture, load_tool

TOOL = os.path.join(TOOLS, "cost-figures")
figures = load_tool(TOOL, "cost_figures")


class CostFigures(Fixture):
    def setUp(self):
        super().setUp()
        self.build = os.path.join(self.dir.name, "build")
        for folder in ("bench", "counts"):
            os.makedirs(os.path.join(self.build, folder))
        self.log = os.path.join(self.dir.name, "log")

    def stand_in(self, path, body):
        path = os.path.join(self.build, path)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + body + "\n")
        os.chmod(path, stat.S_IRWXU)
        return path

    def suite(self, entries):
        report = {"benchmarks": [{"name": f"triInsertion/program/{n}/min_time:0.100",
                                  "real_time": t, "time_unit": unit} for n, t, unit in entries]}
        self.stand_in("bench/sortbench_bench", f"cat <<'EOF'\n{json.dumps(report)}\nEOF")

    def test_fits_c_n2_over_every_entry_whatever_its_unit(self):
        # 0.1 ns n^2 at each size, written in ns, us and ms.
        self.suite([(1024, 0.1 * 1024 ** 2, "ns"), (4096, 0.1 * 4096 ** 2 / 1e3, "us"),
                    (65536, 0.1 * 65536 ** 2 / 1e6, "ms")])
        fit = figures.suite_fit(self.build, 0)
        self.assertEqual([p["n"] for p in fit["entries"]], [1024, 4096, 65536])
        for p in fit["entries"]:
            self.assertAlmostEqual(p["c_ns"], 0.1)
        self.assertAlmostEqual(fit["c_ns"], 0.1)
        self.assertAlmostEqual(fit["phase_seconds"], 0.1e-9 * 2e6 ** 2)

    def test_the_fit_weighs_each_entry_by_its_relative_error(self):
        # 10 % low at one size, 10 % high at the other: the fit lies between, nearer the low
        # one, whose relative error a given c makes larger.
        self.suite([(1024, 0.09 * 1024 ** 2, "ns"), (2048, 0.11 * 2048 ** 2, "ns")])
        c = figures.suite_fit(self.build, 0)["c_ns"]
        self.assertAlmostEqual(c, (1 / 0.09 + 1 / 0.11) / (1 / 0.09 ** 2 + 1 / 0.11 ** 2))
        self.assertLess(c, 0.1)

    def test_insertion_runs_in_pairs_whose_order_alternates(self):
        phases = {"insertion": {"fill": 10, "comparisons": 2500}, "quicksort": {"comparisons": 7},
                  "merge": {"comparisons": 5}}
        counts = self.stand_in("counts/sortbench-counts",
                               f'echo "$*" >>{self.log}\necho \'{json.dumps({"phases": phases})}\'')
        cost = figures.insertion_cost(counts, 0, 100, 3)
        with open(self.log) as f:
            runs = [("--insertion" in line) for line in f]
        self.assertEqual(runs, [False, True, True, False, False, True])
        self.assertEqual(cost["insertion_comparisons"], 2500)
        self.assertEqual(len(cost["extra_seconds"]), 3)

    def test_refuses_a_build_without_the_programs(self):
        result = subprocess.run([sys.executable, TOOL, "--build", self.build], capture_output=True,
                                text=True, timeout=60)
        self.assertOneLineError(result, "build it first", tool="cost-figures")


if __name__ == "__main__":
    unittest.main()
