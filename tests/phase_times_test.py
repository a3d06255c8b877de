"""tools/phase-times against stand-in programs with known phases."""

import datetime
import json
import math
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import time
import unittest

from tool_fixture import alive, LATE, PUT, QUICK, UNFLUSHED_C, Fixture, PHASE_TIMES, git, labels

# Found on the path tool_fixture gives the tools.
import paired_stats
import phase_times_report
import phase_times_results
import placement_stats

TOOL = PHASE_TIMES
LABELS = labels(0.05, 0.15, 0.05)
FAST = labels(0.05, 0.15, 0.1)
SLOW = labels(0.1, 0.3, 0.2)
ROWS = ["insertion", "quicksort", "merge", "total", "quicksort - fill*", "merge - fill*"]
UNFLUSHED_PYTHON = """#!{python}
import os, time
out = open(1, "w", buffering=1 if os.isatty(1) else 8192)
out.write("Tri Insertion: \\n"); time.sleep(0.05)
out.write("Tri Rapide: \\n"); time.sleep(0.2)
out.write("Tri Fusion: \\n"); time.sleep(0.05)
"""


def verdict(row):
    """A comparison row's verdict, without the count of disturbed runs that stand-ins, which
    sleep and wake, often have on a busy machine."""
    return re.sub(r" \(\d+ disturbed runs?\)", "", row.rsplit("  ", 1)[1].strip())


class TableTest(Fixture):
    def test_table_has_the_context_then_every_phase_the_whole_run_and_the_net_rows(self):
        for runs, heading in (("1", "(1 run)"), ("2", "(2 runs)")):
            with self.subTest(runs=runs):
                result = self.run_tool("-n", runs, self.program(LABELS))
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stdout.splitlines()
                self.assertTrue(lines[0].startswith("context: "), lines[0])
                self.assertTrue(lines[1].endswith(heading), lines[1])
                self.assertEqual(lines[2].split(), ["phase", "min", "s", "median", "s", "max", "s",
                                                    "mean", "s", "stdev", "s"])
                self.assertEqual([line.rsplit(None, 5)[0] for line in lines[3:9]], ROWS)
                self.assertTrue(lines[9].startswith(f"resources over {heading[1:-1]}: user "),
                                lines[9])
                rest = lines[10:] if not lines[10].startswith("disturbed: run") else lines[11:]
                self.assertTrue(rest[0].startswith("* estimate"), rest)
                for line in lines[3:9]:
                    stdev = line.split()[-1]
                    self.assertTrue(stdev == "n/a" if runs == "1"
                                    else stdev.replace(".", "").isdigit(), line)

    def test_json_gives_the_phase_lengths_and_their_spread(self):
        report = self.report("-n", "2", self.program(LABELS))
        seconds, seen = report["seconds"], report["samples"]
        self.assertEqual(report["runs"], 2)
        # The stand-in sleeps 0.05 s, 0.15 s and 0.05 s after its labels.
        self.assertGreaterEqual(seconds["insertion"]["min"], 0.05 - LATE, seen)
        self.assertGreaterEqual(seconds["quicksort"]["min"], 0.15 - LATE, seen)
        self.assertLess(seconds["merge"]["max"], seconds["quicksort"]["min"], seen)
        self.assertGreaterEqual(seconds["total"]["min"],
                                sum(seconds[p]["min"] for p in ("insertion", "quicksort", "merge")),
                                seen)
        for key, row in seconds.items():
            with self.subTest(key):
                values = report["samples"][key]
                self.assertEqual(len(values), 2)
                self.assertLessEqual(row["min"], row["median"])
                self.assertLessEqual(row["median"], row["max"])
                self.assertAlmostEqual(row["mean"], sum(values) / 2)
                # Of two runs, the median is their mean, not either one.
                self.assertAlmostEqual(row["median"], sum(values) / 2)
                self.assertAlmostEqual(row["stdev"], abs(values[0] - values[1]) / 2 ** 0.5)

    def test_net_of_fill_is_each_run_s_sort_less_its_insertion_phase(self):
        report = self.report("-n", "1", self.program(LABELS))
        samples = report["samples"]
        for phase in ("quicksort", "merge"):
            with self.subTest(phase):
                net = report["net_of_fill"][phase]
                self.assertAlmostEqual(net["median"], samples[phase][0] - samples["insertion"][0])
                self.assertIsNone(net["stdev"])

    def test_markdown_tables_have_a_header_a_rule_and_one_row_per_phase(self):
        against = ["--against", self.program(LABELS, "b")]
        for args, widths in ((["-n", "1", self.program(LABELS)], [6]),
                             (["-n", "2", self.program(LABELS), *against], [6, 6, 6])):
            with self.subTest(against="--against" in args):
                result = self.run_tool("--markdown", *args)
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stdout.splitlines()
                self.assertTrue(lines[0].startswith("Context: "), lines[0])
                tables, row = [], None
                for line in lines:
                    if line.startswith("|"):
                        if row is None:
                            row = []
                            tables.append(row)
                        row.append(line)
                    else:
                        row = None
                self.assertEqual([len(t[0].split("|")) - 2 for t in tables], widths)
                for table in tables:
                    self.assertRegex(table[1], r"^\|---\|(---:?\|)+$")
                    self.assertEqual([r.split("|")[1].strip() for r in table[2:]], ROWS)
                    self.assertTrue(all(r.count("|") == table[0].count("|") for r in table))
                self.assertIn("\\* estimate", result.stdout)

    def test_live_status_line_on_a_terminal_stderr(self):
        master, slave = os.openpty()
        try:
            result = subprocess.run([sys.executable, TOOL, "-n", "1",
                                     self.program(labels(0.05, 0.2, 0.05))],
                                    stdout=subprocess.PIPE, stderr=slave, stdin=subprocess.DEVNULL,
                                    timeout=60)
            os.close(slave)
            shown = b""
            while True:
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # every writer is gone
                    break
                if not chunk:
                    break
                shown += chunk
        finally:
            os.close(master)
        self.assertEqual(result.returncode, 0)
        self.assertIn(b"run 1/1: quicksort", shown)
        self.assertTrue(shown.endswith(b"\r\x1b[K"), shown)


class ContextTest(Fixture):
    def copy_tool(self, into):
        """The tool and the modules beside it, in a tree of their own."""
        tools = os.path.dirname(TOOL)
        os.makedirs(os.path.join(into, "tools"))
        for name in ["phase-times"] + [n for n in os.listdir(tools) if n.endswith(".py")]:
            shutil.copy(os.path.join(tools, name), os.path.join(into, "tools"))
        return os.path.join(into, "tools", "phase-times")

    @staticmethod
    def append(path):
        with open(path, "a") as f:
            f.write("\n")

    def test_context_names_the_machine_the_date_and_the_revisions(self):
        # The revision is the timed program's, from the tree its build was configured from; the
        # tools' own tree is named apart, as a comparison's B is (below).
        if shutil.which("git") is None:
            self.skipTest("git not found")
        source = os.path.join(self.dir.name, "source")
        os.makedirs(source)
        git(source, "init", "-q")
        git(source, "commit", "-q", "--allow-empty", "-m", "source")
        built = git(source, "rev-parse", "--short", "HEAD").stdout.strip()
        tree = os.path.join(self.dir.name, "tree")
        tool = self.copy_tool(tree)
        git(tree, "init", "-q")
        git(tree, "add", ".")
        git(tree, "commit", "-qm", "tool")
        head = git(tree, "rev-parse", "--short", "HEAD").stdout.strip()
        plain = os.path.join(self.dir.name, "plain")
        in_build, alone = self.build_of(source, "source"), self.program(QUICK)
        cases = [("committed", tool, lambda: None, in_build, built, head),
                 ("changed", tool, lambda: self.append(tool), in_build, built, head + "+dirty"),
                 ("not a git tree", self.copy_tool(plain), lambda: None, in_build, built,
                  "unknown"),
                 ("a program of no build", tool, lambda: None, alone, "unknown",
                  head + "+dirty")]
        for name, path, change, program, revision, tools_revision in cases:
            with self.subTest(name):
                change()
                result = self.run_tool("-n", "1", "--json", program, tool=path)
                self.assertEqual(result.returncode, 0, result.stderr)
                ctx = json.loads(result.stdout)["context"]
                self.assertEqual(ctx["revision"], revision)
                self.assertEqual(ctx["tools_revision"], tools_revision)
                self.assertEqual(set(ctx), {"cpu", "cores", "kernel", "date", "revision",
                                            "tools_revision", "load_average", "system"})
                self.assertGreaterEqual(ctx["cores"], 1)
                self.assertEqual(len(ctx["load_average"]), 3)
                self.assertRegex(ctx["system"], r"^(moves timings|fine|not read): ")
                when = datetime.datetime.fromisoformat(ctx["date"])
                now = datetime.datetime.now(datetime.timezone.utc)
                self.assertLess(abs(now - when).total_seconds(), 600)
                line = self.run_tool("-n", "1", program, tool=path).stdout.splitlines()[0]
                for value in (ctx["cpu"], ctx["kernel"], f"revision {revision},",
                              f"{ctx['cores']} cores"):
                    self.assertIn(value, line)

    def build_of(self, source, name):
        """A stand-in in a build folder of its own, whose CMake cache names source; the cache is
        a folder up, as for a program of a subfolder of the build."""
        build = os.path.join(self.dir.name, f"build-{name}")
        os.makedirs(os.path.join(build, "part"))
        with open(os.path.join(build, "CMakeCache.txt"), "w") as f:
            f.write(f"# This is the CMakeCache file.\nCMAKE_HOME_DIRECTORY:INTERNAL={source}\n")
        path = os.path.join(build, "part", "sortbench")
        os.rename(self.program(QUICK, f"standin-{name}"), path)
        return path

    def test_a_comparison_names_both_revisions(self):
        if shutil.which("git") is None:
            self.skipTest("git not found")
        tree = os.path.join(self.dir.name, "tree")
        os.makedirs(tree)
        git(tree, "init", "-q")
        git(tree, "commit", "-q", "--allow-empty", "-m", "source")
        head = git(tree, "rev-parse", "--short", "HEAD").stdout.strip()
        a = self.program(QUICK, "a")
        from_tree = self.build_of(tree, "tree")
        gone = self.build_of(os.path.join(self.dir.name, "removed-worktree"), "gone")
        cases = [("no build", self.program(QUICK, "b"), [], "unknown"),
                 ("built from a tree", from_tree, [], head),
                 ("built from a tree since removed", gone, [], "unknown"),
                 ("named", from_tree, ["--against-revision", "abc1234"], "abc1234")]
        for name, b, given, named in cases:
            with self.subTest(name):
                args = ["-n", "2", a, "--against", b, *given]
                ctx = self.report(*args)["context"]
                self.assertEqual(ctx["against_revision"], named)
                line = self.run_tool(*args).stdout.splitlines()[0]
                self.assertIn(f"A's revision {ctx['revision']}, B's {named},", line)


class AgainstTest(Fixture):
    def test_ratio_and_its_interval(self):
        fast, slow = self.program(FAST, "fast"), self.program(SLOW, "slow")
        # The estimate, a median, is what the margins hold: a single run read late on a loaded
        # machine moves an end of the interval, which at 6 pairs is the most extreme pair.
        cases = [("itself", fast, fast, 0.75, 1.33, None),
                 ("twice as slow", fast, slow, 0.35, 0.7, "faster"),
                 ("twice as fast", slow, fast, 1.4, 2.9, "slower")]
        # Taken side by side to keep the suite short: the stand-ins only sleep.
        children = [subprocess.Popen([sys.executable, TOOL, "--json", a, "--against", b],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     stdin=subprocess.DEVNULL)
                    for _, a, b, *_ in cases]
        results = [child.communicate(timeout=120) + (child.returncode,) for child in children]
        for (name, a, b, low, high, verdict), (out, err, status) in zip(cases, results):
            with self.subTest(name):
                self.assertEqual(status, 0, err)
                report = json.loads(out)
                self.assertEqual(report["runs"], 6, "the default")
                self.assertEqual(report["against"]["program"], b)
                self.assertEqual(len(report["against"]["samples"]["total"]), 6)
                for key in ("quicksort", "merge", "total"):
                    r = report["ratio"][key]
                    seen = (key, r, report["samples"][key], report["against"]["samples"][key])
                    self.assertLessEqual(r["low"], r["estimate"], seen)
                    self.assertLessEqual(r["estimate"], r["high"], seen)
                    self.assertGreater(r["estimate"], low, seen)
                    self.assertLess(r["estimate"], high, seen)
                    if verdict:
                        self.assertEqual(r["verdict"], verdict, seen)
                for phase, r in report["ratio_net_of_fill"].items():
                    self.assertIsNone(r["verdict"], phase)
                self.assertEqual(set(report["ratio_net_of_fill"]), {"quicksort", "merge"})

    def test_plain_table_shows_both_programs_the_ratio_and_its_interval(self):
        fast, slow = self.program(FAST, "fast"), self.program(SLOW, "slow")
        for runs, verdicts, note in (
                ("2", {"too few runs"}, "an interval and a verdict need at least 6 pairs"),
                ("6", {"faster"}, "between equal programs, 3.1 % of rows at 6 pairs come out "
                                  "faster or slower by chance")):
            with self.subTest(runs=runs):
                result = self.run_tool("-n", runs, fast, "--against", slow)
                self.assertEqual(result.returncode, 0, result.stderr)
                out = result.stdout
                self.assertIn(f"fast ({runs} runs)", out)
                self.assertIn(f"slow ({runs} runs, in {runs} pairs with A's, the order "
                              "alternating)", out)
                header, *rows = out.split("A against B")[1].splitlines()[1:8]
                self.assertEqual(header.split(), ["phase", "A", "median", "s", "B", "median", "s",
                                                  "A/B", "95", "%", "interval", "A", "is"])
                self.assertEqual([row.split("  ")[0].strip() for row in rows], ROWS)
                self.assertEqual({verdict(row) for row in rows[:4]}, verdicts)
                self.assertTrue(all(row.endswith("an estimate, no verdict") for row in rows[4:]),
                                rows)
                for wanted in ("A/B: Hodges-Lehmann's estimate", note):
                    self.assertIn(wanted, out)

    def test_pairs_alternate_which_program_runs_first_and_are_even_in_number(self):
        log = os.path.join(self.dir.name, "log")
        a = self.program(f"echo A >> {log}; " + QUICK, "a")
        b = self.program(f"echo B >> {log}; " + QUICK, "b")
        for given, pairs, note in (("3", 4, "3 pairs rounded up to 4"), ("4", 4, None),
                                   ("1", 2, "1 pair rounded up to 2")):
            with self.subTest(given):
                if os.path.exists(log):
                    os.remove(log)
                result = self.run_tool("-n", given, "--json", a, "--against", b)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(json.loads(result.stdout)["runs"], pairs)
                with open(log) as f:
                    self.assertEqual(f.read().split(), ["A", "B", "B", "A"] * (pairs // 2))
                self.assertEqual(result.stderr, f"phase-times: {note}, so that each program runs "
                                                "first in half of them\n" if note else "")


class PlacementTest(Fixture):
    """The comparison's rows beside the spread that tools/placement measured."""

    def spreads(self, phases, name="placement.json", runs=10, **fields):
        """A report of 8 placements, runs each: per phase (paired, noise) given, or None for a
        phase of an older report that gave its spread across alone; fields adds the rest."""
        path = os.path.join(self.dir.name, name)
        rows = {k: ({"across": 0.5, "run_to_run": 0.01} if v is None else
                    {"across": v[0], "run_to_run": 0.01, "paired": v[0], "noise": v[1]})
                for k, v in phases.items()}
        report = {"paddings": [0, 16, 32, 48, 4096, 4112, 8224, 65584], "runs": runs,
                  "phases": rows, **fields}
        if runs is None:
            del report["runs"]
        with open(path, "w") as f:
            json.dump(report, f)
        return path

    def both(self, *args):
        """The JSON report and the text of one comparison, taken side by side."""
        children = [subprocess.Popen([sys.executable, TOOL, *flag, *args], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
                    for flag in (["--json"], [])]
        out = [child.communicate(timeout=120) for child in children]
        for child, (_, err) in zip(children, out):
            self.assertEqual(child.returncode, 0, err)
        report, text = json.loads(out[0][0]), out[1][0]
        rows = {row.split("  ")[0]: row for row in text.split("A against B")[1].splitlines()[2:8]}
        return report, text, rows

    def test_rows_called_different_are_set_beside_what_placement_moves_beyond_noise(self):
        fast, slow = self.program(FAST, "fast"), self.program(SLOW, "slow")
        # FAST against SLOW: every phase about 0.5, its interval's nearer end below 0.55 (82 %
        # from 1 the other way); no figure for the insertion, none beyond noise for the total.
        spreads = {"quicksort": (1.0, 0.01), "merge": (0.1, 0.01), "total": (0.9, 1.0)}
        # Named first, while no report lies beside the programs.
        for name, args in (("named", ["--placement", self.spreads(spreads, "other.json")]),
                           ("beside the program", [])):
            with self.subTest(name):
                if not args:
                    self.spreads(spreads)
                report, out, rows = self.both("-n", "6", fast, "--against", slow, *args)
                marks = {k: r["within_placement"] for k, r in report["ratio"].items()}
                seen = report["ratio"]
                self.assertEqual(marks, {"insertion": None, "quicksort": True, "merge": False,
                                         "total": None}, seen)
                self.assertEqual(report["ratio"]["quicksort"]["placement_spread"], 1.0)
                net = {k: r["within_placement"] for k, r in report["ratio_net_of_fill"].items()}
                self.assertEqual(net, {"quicksort": None, "merge": None})
                self.assertEqual((report["placements"], report["placement_runs"]), (8, 10))
                self.assertEqual(report["placement_layout"], "A's")
                self.assertIn("within the 100.0 % placement alone moves it (A's layout): may be "
                              "layout, not code", rows["quicksort"])
                self.assertIn("beyond the 10.0 % placement alone moves it (A's layout)",
                              rows["merge"])
                self.assertEqual(verdict(rows["total"]), "faster", rows["total"])
                self.assertEqual(verdict(rows["insertion"]), "faster", rows["insertion"])
                self.assertIn(f"placement: {report['placement_report']}, tools/placement's "
                              "report on A's layout (10 runs at each of 8 placements; it names "
                              "no revision or date, so it is taken as current)", out)

    def test_a_row_not_called_different_gets_no_mark(self):
        placements = placement_stats.Placements(
            {"phases": {k: {"across": 0.5, "paired": 0.05, "noise": 0.01}
                        for k in ("merge", "quicksort", "total")}}, 8, 10)
        # Estimates within the spread, not called different: no words; an interval whose far end
        # lies beyond the spread but nearer end within it: within.
        ratio = {"merge": {"estimate": 1.01, "low": 0.98, "high": 1.04,
                           "verdict": "not significant"},
                 "quicksort": {"estimate": 1.2, "low": 1.01, "high": 1.5, "verdict": "slower"},
                 "total": {"estimate": 0.9, "low": 0.85, "high": 0.94, "verdict": "faster"}}
        net = {"merge": {"estimate": None, "low": None, "high": None, "verdict": None}}
        phase_times_results.with_placement(ratio, net, placements)
        self.assertEqual([r["within_placement"] for r in (ratio["merge"], ratio["quicksort"],
                                                          ratio["total"], net["merge"])],
                         [None, True, False, None])
        self.assertEqual(phase_times_report.placement_words(ratio["merge"], "A's"), "")

    def test_a_report_that_is_stale_old_or_turned_off_marks_no_row(self):
        # Quicker than FAST and SLOW, yet as far apart: every row is called faster.
        fast = self.program(labels(0.04, 0.08, 0.04), "fast")
        slow = self.program(labels(0.08, 0.16, 0.08), "slow")
        moved = {"quicksort": (0.9, 0.01), "merge": (0.9, 0.01), "total": (0.9, 0.01)}
        later = (datetime.datetime.now(datetime.timezone.utc)
                 + datetime.timedelta(hours=1)).isoformat(timespec="seconds")
        earlier = "2020-01-01T00:00:00+00:00"
        # The stand-ins lie in no build: their revision is unknown and their flags too.
        current = {"revision": "unknown", "flags": "unknown", "date": later}
        cases = [
            ("other bytes", {**current, "program_digest": "0" * 64}, [],
             "not used: the program is no longer the one it linked"),
            # Without a digest, its build and its date tell.
            ("another revision", {**current, "revision": "abc1234"}, [],
             "not used: it was made at revision abc1234, the build is at unknown"),
            ("other flags", {**current, "flags": "Debug -g"}, [],
             "not used: it was made with flags 'Debug -g', the build has 'unknown'"),
            ("linked again after it", {**current, "date": earlier}, [],
             "not used: the program was linked again after it"),
            ("its program gone", {**current, "program_path": os.path.join(self.dir.name, "x")},
             [], "not used: the program it linked is gone"),
            ("turned off", current, ["--no-placement"], None),
        ]
        for name, fields, flags, said in cases:
            with self.subTest(name):
                self.spreads(moved, **fields)
                report, out, rows = self.both("-n", "6", fast, "--against", slow, *flags)
                self.assertEqual({r["within_placement"] for r in report["ratio"].values()},
                                 {None}, name)
                self.assertFalse(any("placement alone" in row for row in rows.values()), rows)
                if said:
                    self.assertIn(f"placement: {report['placement_report']} {said}", out)
                    self.assertTrue(report["placement_stale"].startswith(said[10:]))
                else:
                    self.assertNotIn("placement", out.split("A against B")[1])
                    self.assertNotIn("placement_report", report)

    def test_whose_layout_and_an_older_report_s_assumptions_are_named(self):
        fast, slow = self.program(FAST, "fast"), self.program(SLOW, "slow")
        later = (datetime.datetime.now(datetime.timezone.utc)
                 + datetime.timedelta(hours=1)).isoformat(timespec="seconds")
        current = {"revision": "unknown", "flags": "unknown", "date": later}
        # The same bytes as it linked: current, however long ago and whatever revision since.
        same = {"revision": "abc1234", "flags": "Debug", "date": "2020-01-01T00:00:00+00:00",
                "program_digest": placement_stats.digest(slow)}
        cases = [("B's", {"quicksort": (0.9, 0.01)}, {**current, "program_path": slow},
                  "report on B's layout (10 runs at each of 8 placements); "),
                 ("B's, the same bytes", {"quicksort": (0.9, 0.01)},
                  {**same, "program_path": slow},
                  "report on B's layout (10 runs at each of 8 placements); "),
                 ("older, spreads across alone", {"quicksort": None}, {},
                  "report on A's layout (10 runs at each of 8 placements; it names no revision "
                  "or date, so it is taken as current; it gives no verdict on noise, so no row "
                  "is set beside it); "),
                 ("none beyond noise", {"quicksort": (0.01, 0.1)}, current,
                  "; it found no phase moved beyond noise, so no row is marked")]
        for name, phases, fields, said in cases:
            with self.subTest(name):
                path = self.spreads(phases, **fields)
                result = self.run_tool("-n", "2", fast, "--against", slow)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(f"placement: {path}, tools/placement's ", result.stdout)
                self.assertIn(said, result.stdout)

    def test_a_report_named_must_be_one(self):
        fast = self.program(FAST, "fast")
        bad = os.path.join(self.dir.name, "bad.json")
        with open(bad, "w") as f:
            f.write("[]")
        # A report that does not say how many runs its spreads stand on cannot be weighed.
        runless = self.spreads({"merge": None}, "runless.json", runs=None)
        for args, word in ((["--placement", os.path.join(self.dir.name, "none")], "no report"),
                           (["--placement", bad], "not a report of tools/placement"),
                           (["--placement", runless], "runless.json is not a report"),
                           (["--placement", bad, "--no-placement"], "one or the other")):
            with self.subTest(word):
                result = self.run_tool("-n", "2", fast, "--against", fast, *args)
                self.assertOneLineError(result, word, status=2)
        with self.subTest("without a comparison"):
            result = self.run_tool("-n", "1", fast, "--placement", bad)
            self.assertOneLineError(result, "--placement is for a comparison", status=2)


class RatioTest(unittest.TestCase):
    """The estimate, the interval and the verdict on runs whose figures are fixed."""

    @classmethod
    def setUpClass(cls):
        cls.paired_ratio = staticmethod(paired_stats.paired_ratio)

    def test_verdicts(self):
        spread = [1.0, 1.1, 0.9, 1.05, 0.95, 1.02]
        cases = [
            ("equal runs", spread, spread, "not significant"),
            ("same spread, other order", spread, spread[::-1], "not significant"),
            ("half the time", [x / 2 for x in spread], spread, "faster"),
            ("twice the time", [x * 2 for x in spread], spread, "slower"),
            ("one pair of six the other way", [x * 0.9 for x in spread[:5]] + [1.1], spread,
             "not significant"),
        ]
        for name, a, b, verdict in cases:
            with self.subTest(name):
                r = self.paired_ratio(a, b)
                self.assertEqual(r["verdict"], verdict)
                self.assertLessEqual(r["low"], r["estimate"])
                self.assertLessEqual(r["estimate"], r["high"])
                self.assertIsNone(self.paired_ratio(a, b, verdict=False)["verdict"])

    def test_a_skewed_sample_gives_the_exact_estimate_and_interval(self):
        # Log ratios in hundredths, skewed so that the median of the pairwise averages (each with
        # itself too) stands apart from the median of the logs, their mean (which is also the
        # mean of the averages) and the median of the averages of distinct pairs alone. The ends
        # leave out cut(n) averages at each side: 1 at 6 pairs, 3 at 7, 4 at 8.
        cases = [
            # 21 averages, the 11th: 4.5, between 4 and 5; the logs' median 3.5, mean 5.67;
            # distinct pairs 5.
            ("6 pairs", [8, 1, 16, 3, 4, 2], 4.5, 1, 16, "slower"),
            # 28 averages, between the 14th and 15th: 7; median 4, mean 9; distinct pairs 8.
            ("7 pairs", [4, 32, 0, 16, 1, 8, 2], 7, 1, 20, "slower"),
            # 36 averages: -10.5; median -7, mean -16.9; distinct pairs -12.
            ("8 pairs", [-1, -3, -65, -9, -2, -17, -33, -5], -10.5, -37, -2, "faster"),
        ]
        for name, hundredths, estimate, low, high, verdict in cases:
            with self.subTest(name):
                # The pairs' speeds differ widely: only each pair's own ratio may count.
                b = [0.5 + k for k in range(len(hundredths))]
                a = [y * math.exp(h / 100) for y, h in zip(b, hundredths)]
                r = self.paired_ratio(a, b)
                self.assertAlmostEqual(math.log(r["estimate"]) * 100, estimate)
                self.assertAlmostEqual(math.log(r["low"]) * 100, low)
                self.assertAlmostEqual(math.log(r["high"]) * 100, high)
                self.assertEqual(r["verdict"], verdict)

    def test_pairs_are_taken_together(self):
        # Each pair slower than the one before, B always 2 % behind A: apart, the runs overlap;
        # in pairs, A is faster every time.
        b = [1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.2]
        r = self.paired_ratio([x * 0.98 for x in b], b)
        self.assertEqual(r["verdict"], "faster")
        self.assertAlmostEqual(r["estimate"], 0.98)
        self.assertLess(r["high"], 1)

    def test_below_six_pairs_a_ratio_but_no_interval(self):
        for a, b, estimate in (([1.0], [2.0], 0.5), ([1.0] * 5, [2.0] * 5, 0.5)):
            with self.subTest(pairs=len(a)):
                r = self.paired_ratio(a, b)
                self.assertEqual((r["low"], r["high"], r["verdict"]), (None, None, "too few runs"))
                self.assertAlmostEqual(r["estimate"], estimate)

    def test_no_ratio_of_a_phase_that_takes_no_time(self):
        for b in ([0.0, -0.01], [0.0, 0.0, 0.0], [0.1, 0.2, -0.1]):
            with self.subTest(b=b):
                r = self.paired_ratio([0.1] * len(b), b)
                self.assertEqual((r["estimate"], r["low"], r["verdict"]), (None, None, "n/a"))

    def test_an_interval_s_ends_show_on_which_side_of_one_they_lie(self):
        cases = [(0.98, "0.980"), (1.014, "1.014"), (1.0, "1.000"), (0.9996, "0.9996"),
                 (1.0004, "1.0004"), (0.99999, "0.99999"), (1.0000004, "1.0000004")]
        for value, shown in cases:
            with self.subTest(value):
                self.assertEqual(phase_times_report.interval_end(value), shown)


class BufferingTest(Fixture):
    def unflushed(self):
        """Stand-ins that write their labels the C library's way and never flush them."""
        found = []
        python = self.program("", "unflushed.py")
        with open(python, "w") as f:
            f.write(UNFLUSHED_PYTHON.format(python=sys.executable))
        found.append(("python", python))
        compiler = shutil.which("cc")
        if compiler:
            source = os.path.join(self.dir.name, "unflushed.c")
            with open(source, "w") as f:
                f.write(UNFLUSHED_C)
            subprocess.run([compiler, "-o", source[:-2], source], check=True)
            found.append(("c", source[:-2]))
        return found, compiler

    def test_a_program_that_never_flushes_is_timed_phase_by_phase(self):
        found, compiler = self.unflushed()
        for name, path in found:
            with self.subTest(name):
                # Through a pipe its labels come at once: the stand-in does buffer like C stdio.
                child = subprocess.Popen([path], stdout=subprocess.PIPE)
                first = child.stdout.read1()
                child.communicate()
                self.assertEqual(first.count(b"\n"), 3)
                report = self.report("-n", "1", path)
                seconds, seen = report["seconds"], report["samples"]
                self.assertGreater(seconds["insertion"]["min"], 0.05 - LATE, seen)
                self.assertGreater(seconds["quicksort"]["min"], 0.2 - LATE, seen)
                self.assertLess(seconds["quicksort"]["min"], 1.0, seen)
        if not compiler:
            self.skipTest("no C compiler: only the python stand-in was timed")

    def test_labels_that_come_together_are_refused(self):
        both = "'Tri Insertion: ' and 'Tri Rapide: ' at once"
        cases = [
            ("all in one write at the end",
             'sleep 0.1; printf "Tri Insertion: \\nTri Rapide: \\nTri Fusion: \\n"',
             "'Tri Insertion: ', 'Tri Rapide: ' and 'Tri Fusion: ' at once"),
            ("back to back at the end",
             'sleep 0.1; printf "Tri Insertion: \\n"; printf "Tri Rapide: \\n"; '
             'printf "Tri Fusion: \\n"', "at once"),
            # The writes that should come apart wait for the tool to read the one before.
            ("two in one write at the start",
             PUT + 'put "Tri Insertion: \\nTri Rapide: \\n"; sleep 0.1; put "Tri Fusion: \\n"; '
                   'sleep 0.05', both),
            ("two in one write later on",
             PUT + 'put "Tri Insertion: \\n"; sleep 0.05; put "Tri Rapide: \\nTri Fusion: \\n"; '
                   'sleep 0.1', "'Tri Rapide: ' and 'Tri Fusion: ' at once"),
        ]
        # Its labels wait for the tool to read each one: only a refusal of B's can stop a run.
        good = self.program(QUICK, "good")
        for name, body, message in cases:
            for side in ("program", "against"):
                with self.subTest(name, side=side):
                    bad = self.program(body, "bad")
                    args = [bad] if side == "program" else [good, "--against", bad]
                    who = bad if side == "program" else f"{bad} (B)"
                    result = self.run_tool("-n", "2", *args)
                    self.assertOneLineError(result, f"{who} on run 1 wrote ")
                    self.assertIn(message, result.stderr)

    def test_the_last_phase_ends_at_the_program_s_exit(self):
        # Something it started keeps its terminal open for seconds after it has exited.
        body = labels(0.05, 0.05, 0.1) + "; sleep 3 2>/dev/null & exit 0"
        started = time.monotonic()
        report = self.report("-n", "1", self.program(body))
        self.assertLess(time.monotonic() - started, 2.5)
        self.assertGreater(report["seconds"]["merge"]["min"], 0.1 - LATE, report["samples"])
        self.assertLess(report["seconds"]["merge"]["max"], 1.0, report["samples"])


class SignalTest(Fixture):
    def test_a_signal_ends_the_program_it_is_timing_then_the_tool(self):
        pids = os.path.join(self.dir.name, "pids")
        # The program runs a child of its own, as a shell's sleep is: both must end.
        body = f'printf "Tri Insertion: \\n"; sleep 60 & echo $$ $! > {pids}.new; ' \
               f'mv {pids}.new {pids}; wait'
        program = self.program(body)
        for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            name = signal.Signals(signum).name
            for args in ([program], [self.program(QUICK, "a"), "--against", program]):
                with self.subTest(name, against=len(args) > 1):
                    if os.path.exists(pids):
                        os.remove(pids)
                    tool = subprocess.Popen([sys.executable, TOOL, "-n", "2", *args],
                                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                            stdin=subprocess.DEVNULL, text=True)
                    deadline = time.monotonic() + 30
                    while not os.path.exists(pids) and time.monotonic() < deadline:
                        time.sleep(0.02)
                    tool.send_signal(signum)
                    out, err = tool.communicate(timeout=30)
                    self.assertEqual(tool.returncode, 128 + signum, err)
                    self.assertEqual(out, "")
                    self.assertEqual(err, f"phase-times: stopped by {name}\n")
                    with open(pids) as f:
                        left = [int(pid) for pid in f.read().split()]
                    deadline = time.monotonic() + 5
                    while any(alive(pid) for pid in left) and time.monotonic() < deadline:
                        time.sleep(0.02)
                    self.assertEqual([pid for pid in left if alive(pid)], [])

    def test_a_tool_killed_outright_takes_its_program_with_it(self):
        pids = os.path.join(self.dir.name, "pid")
        # The program becomes a sleep that writes nothing more, which no closed terminal ends.
        program = self.program(f'printf "Tri Insertion: \\n"; echo $$ > {pids}.new; '
                               f'mv {pids}.new {pids}; exec sleep 60')
        for args in ([program], [self.program(QUICK, "a"), "--against", program]):
            with self.subTest(against=len(args) > 1):
                if os.path.exists(pids):
                    os.remove(pids)
                tool = subprocess.Popen([sys.executable, TOOL, "-n", "2", *args],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        stdin=subprocess.DEVNULL)
                deadline = time.monotonic() + 30
                while not os.path.exists(pids) and time.monotonic() < deadline:
                    time.sleep(0.02)
                with open(pids) as f:
                    pid = int(f.read())
                tool.kill()
                tool.wait()
                deadline = time.monotonic() + 10
                while alive(pid) and time.monotonic() < deadline:
                    time.sleep(0.02)
                left = alive(pid)
                if left:
                    os.kill(pid, signal.SIGKILL)
                self.assertFalse(left, "the program outlived the tool")


class ErrorTest(Fixture):
    def test_broken_runs_stop_the_tool_without_a_table(self):
        # A program that cannot be started is a bad argument (2); a run that fails, 1.
        cases = [
            ("missing", None, "cannot run {who}: it does not exist", 2),
            ("not executable", "chmod", "cannot run {who}: it is not executable", 2),
            ("directory", "dir", "cannot run {who}: it is a directory", 2),
            ("exit status", QUICK + "; exit 3", "{who} on run 1 exited with status 3", 1),
            ("signal", 'printf "Tri Insertion: \\n"; kill -SEGV $$',
             "{who} on run 1 was killed by SIGSEGV", 1),
            ("extra line", QUICK + '; echo done',
             "{who} on run 1 printed 'done', expected no more output", 1),
            ("wrong label", 'printf "Tri Insertion:\\n"',
             "{who} on run 1 printed 'Tri Insertion:', expected 'Tri Insertion: '", 1),
            ("not text", 'printf "\\377\\n"', "{who} on run 1 printed '\ufffd', expected", 1),
            ("too few labels", 'printf "Tri Insertion: \\n"', "{who} on run 1 printed 1 of the 3",
             1),
            ("unterminated", QUICK + '; printf "Tri"',
             "{who} on run 1 left an unterminated line 'Tri'", 1),
        ]
        good = self.program(QUICK, "good")
        # Each kind of check once on the second program's side too: before the runs, the exit,
        # the output.
        against = {"missing", "exit status", "wrong label", "unterminated"}
        for name, body, message, status in cases:
            for side in ("program", "against") if name in against else ("program",):
                with self.subTest(name, side=side):
                    path = os.path.join(self.dir.name, "broken")
                    # What a failed case before left, so that it fails alone.
                    if os.path.isdir(path):
                        os.rmdir(path)
                    elif os.path.lexists(path):
                        os.remove(path)
                    if body == "dir":
                        os.makedirs(path, exist_ok=True)
                    elif body is not None:
                        self.program(QUICK if body == "chmod" else body, "broken")
                        if body == "chmod":
                            os.chmod(path, stat.S_IRUSR | stat.S_IWUSR)
                    args = [path] if side == "program" else [good, "--against", path]
                    who = path if side == "program" else f"{path} (B)"
                    self.assertOneLineError(self.run_tool("-n", "2", *args),
                                            message.format(who=who), status=status)

    def test_both_programs_are_checked_before_the_first_run(self):
        marker = os.path.join(self.dir.name, "ran")
        a = self.program(f"touch {marker}; " + QUICK, "a")
        missing = os.path.join(self.dir.name, "missing")
        # An odd count of pairs is rounded up with a note: the refusal comes alone all the same.
        for pairs in ("2", "1"):
            with self.subTest(pairs=pairs):
                self.assertOneLineError(self.run_tool("-n", pairs, a, "--against", missing),
                                        f"cannot run {missing} (B): it does not exist", status=2)
        self.assertFalse(os.path.exists(marker))

    def test_a_later_broken_run_discards_the_earlier_ones(self):
        marker = os.path.join(self.dir.name, "ran-once")
        body = f'if [ -e {marker} ]; then exit 4; fi; touch {marker}; ' + LABELS
        result = self.run_tool("-n", "3", self.program(body))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertIn("on run 2 exited with status 4", result.stderr)

    def test_a_bad_command_line_is_one_line_and_status_2(self):
        cases = [(("-n", "0"), "argument -n/--runs: must be at least 1"),
                 (("-n", "1001"), "argument -n/--runs: must be at most 1,000"),
                 (("-n", "9" * 26), "argument -n/--runs: must be at most 1,000"),
                 (("--bogus",), "unrecognized arguments: --bogus")]
        for words, message in cases:
            with self.subTest(words=words):
                result = self.run_tool(*words, self.program(LABELS))
                self.assertEqual((result.returncode, result.stdout), (2, ""))
                self.assertEqual(result.stderr, f"phase-times: {message} (see --help)\n")

    def test_the_most_runs_are_taken(self):
        # Taken, they start: the first run's failure ends them, with a run's status.
        for args in (["-n", "1000"], ["-n", "1000", "--against", self.program("exit 4", "b")]):
            with self.subTest(args=args):
                result = self.run_tool(*args, self.program("exit 4"))
                self.assertOneLineError(result, "on run 1 exited with status 4", status=1)

    def test_a_path_given_is_run_as_that_path_never_looked_up(self):
        self.program(QUICK, "sortbench")
        elsewhere = os.path.join(self.dir.name, "bin")
        os.makedirs(elsewhere)
        with open(os.path.join(elsewhere, "sortbench"), "w") as f:
            f.write("#!/bin/sh\nexit 7\n")
        os.chmod(os.path.join(elsewhere, "sortbench"), stat.S_IRWXU)
        env = dict(os.environ, PATH=elsewhere + os.pathsep + os.environ.get("PATH", ""))
        for given in ("./sortbench", "sortbench", "bin/../sortbench"):
            with self.subTest(given):
                result = self.run_tool("-n", "1", given, cwd=self.dir.name, env=env)
                self.assertEqual(result.returncode, 0, result.stderr)
        os.remove(os.path.join(self.dir.name, "sortbench"))
        self.assertOneLineError(self.run_tool("-n", "1", "sortbench", cwd=self.dir.name, env=env),
                                "cannot run sortbench: it does not exist", status=2)

    def test_unwritable_standard_output_ends_in_one_line(self):
        program = self.program(QUICK)
        cases = [("full", ">/dev/full", "No space left on device"),
                 ("closed", ">&-", "Bad file descriptor")]
        for name, redirect, reason in cases:
            for output in (["-n", "1", program], ["-n", "1", "--json", program], ["--help"]):
                with self.subTest(name, output=output[-2:]):
                    command = " ".join([sys.executable, TOOL, *output, redirect])
                    result = subprocess.run(["sh", "-c", command], capture_output=True, text=True,
                                            timeout=60)
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(result.stderr, f"phase-times: write error: {reason}\n")


if __name__ == "__main__":
    unittest.main()
