"""tools/phase-times --compare: saved results side by side, those of this version and those the
earlier ones wrote, as benchstat sets its files."""

import json
import math
import os
import subprocess
import sys
import unittest

from tool_fixture import PHASE_TIMES, QUICK, Fixture, labels

import phase_times_saved

ROWS = ["insertion", "quicksort", "merge", "total"]
# What the first version wrote: each phase's minimum, median and maximum, no runs.
FIRST = {"program": "build/sortbench", "runs": 5,
         "seconds": {row: {"min": m * 0.9, "median": m, "max": m * 1.1}
                     for row, m in zip(ROWS, (0.03, 3.0, 0.2, 3.3))}}
# What the bootstrap versions wrote of a comparison: a ratio of medians, "median" for the
# estimate and "no difference" for a verdict.
BOOTSTRAP = {"program": "a", "runs": 5, "context": {"revision": "0d938cd"},
             "seconds": {row: {"median": 1.0} for row in ROWS},
             "samples": {row: [1.0] * 5 for row in ROWS},
             "against": {"program": "b"},
             "ratio": {row: {"median": r, "low": r * 0.95, "high": r * 1.05, "verdict": v}
                       for row, r, v in zip(ROWS, (1.01, 0.9, 1.0, 0.92),
                                            ("no difference", "faster", "no difference",
                                             "faster"))}}


class CompareTest(Fixture):
    def saved(self, name, *args):
        path = os.path.join(self.dir.name, name)
        result = self.run_tool("--json", *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(path, "w") as f:
            f.write(result.stdout)
        return path

    def written(self, name, doc):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            json.dump(doc, f)
        return path

    def table(self, *paths):
        result = self.run_tool("--compare", *paths)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        header = next(k for k, line in enumerate(lines) if line.startswith("row"))
        rows = {line.split()[0]: line.split() for line in lines[header + 1:]
                if line and not line.startswith(("N/1", "A/B", "geomean:"))}
        return lines, lines[header].split(), rows

    def test_runs_of_each_file_are_set_against_the_first_s_with_a_geometric_mean(self):
        fast = self.program(QUICK, "fast")
        slow = self.program(labels(0.08, 0.08, 0.08), "slow")
        # Taken side by side: the stand-ins only sleep.
        children = [subprocess.Popen([sys.executable, PHASE_TIMES, "--json", "-n", "6", p],
                                     stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
                    for p in (fast, fast, slow)]
        paths = []
        for k, child in enumerate(children):
            out, _ = child.communicate(timeout=120)
            paths.append(self.written(f"{k}.json", json.loads(out)))
        lines, header, rows = self.table(*paths)
        for k, path in enumerate(paths, 1):
            self.assertTrue(lines[k - 1].startswith(f"{k}: {path} (6 runs, revision "))
        self.assertEqual(header, ["row", "1:", "median", "s", "2:", "median", "s", "2/1", "95",
                                  "%", "interval", "2", "is", "3:", "median", "s", "3/1", "95",
                                  "%", "interval", "3", "is"])
        self.assertEqual(list(rows), ROWS + ["quicksort - fill*", "merge - fill*", "geomean"]
                         if "quicksort - fill*" in rows else ROWS + ["geomean"])
        for row in ("insertion", "quicksort", "merge"):
            with self.subTest(row):
                self.assertEqual(rows[row][-1], "slower", rows[row])
                self.assertGreater(float(rows[row][-5]), 1.5, rows[row])
        self.assertGreater(float(rows["geomean"][-1]), 1.5, rows["geomean"])
        report = json.loads(self.run_tool("--compare", *paths, "--json").stdout)
        self.assertEqual(report["mode"], "runs")
        self.assertEqual(report["geomean"]["phases"], ["insertion", "quicksort", "merge"])
        geo = report["geomean"]["medians"]
        medians = [[report["rows"][p]["medians"][k] for p in ("insertion", "quicksort", "merge")]
                   for k in range(3)]
        for value, figures in zip(geo, medians):
            self.assertAlmostEqual(value, math.prod(figures) ** (1 / 3))
        self.assertEqual(report["rows"]["merge"]["against_first"][1]["verdict"], "slower")

    def test_results_of_earlier_versions_are_read(self):
        first = self.written("first.json", FIRST)
        later = self.written("later.json", {**FIRST, "seconds": {
            row: {"median": 2 * r["median"]} for row, r in FIRST["seconds"].items()}})
        _, _, rows = self.table(first, later)
        # No runs were kept: the medians' ratio, and no interval.
        self.assertEqual(rows["quicksort"][1:], ["3.000", "6.000", "2.000", "n/a", "no", "runs",
                                                 "saved"])
        self.assertEqual(rows["geomean"][3], "2.000")
        bootstrap = self.written("bootstrap.json", BOOTSTRAP)
        lines, header, rows = self.table(bootstrap, bootstrap)
        self.assertEqual(header, ["row", "1:", "A/B", "interval", "A", "is", "2:", "A/B",
                                  "interval", "A", "is"])
        self.assertEqual(rows["quicksort"], ["quicksort"] + ["0.900", "0.855", "-", "0.945",
                                                             "faster"] * 2)
        self.assertEqual(rows["insertion"][5:7], ["no", "difference"])
        self.assertIn(phase_times_saved.RATIOS_NOTE, lines)
        geo = (1.01 * 0.9 * 1.0) ** (1 / 3)
        self.assertEqual(rows["geomean"], ["geomean", f"{geo:.3f}", f"{geo:.3f}"])

    def test_what_is_not_two_saved_results_is_refused(self):
        good = self.written("good.json", FIRST)
        bad = self.written("bad.json", [])
        broken = os.path.join(self.dir.name, "broken.json")
        with open(broken, "w") as f:
            f.write("{")
        missing = os.path.join(self.dir.name, "missing.json")
        cases = [([good], "two saved results at least"),
                 ([good, missing], f"cannot read {missing}: it does not exist"),
                 ([good, broken], f"cannot read {broken}: not JSON"),
                 ([good, bad], f"{bad} is not a result of phase-times --json"),
                 ([good, good, "--against", good], "no --against with it")]
        for args, word in cases:
            with self.subTest(word):
                self.assertOneLineError(self.run_tool("--compare", *args), word, status=2)


if __name__ == "__main__":
    unittest.main()
