"""tools/phase-times' options beyond the plain timing, against stand-in programs: any program's
labels, warm-ups and a command before each run, each run's resources, each pair's ratios, the
warnings of outliers and two modes, pairs added until the intervals are narrow, and the layout
shuffled for every pair."""

import json
import os
import re
import shlex
import stat
import sys
import unittest

from placement_tool_test import COMPILER
from tool_fixture import LATE, PUT, QUICK, Fixture, labels

# Found on the path tool_fixture gives the tools.
import paired_stats
import phase_times_report
import phase_times_results
import phase_times_run
import run_resources

# Two labels, with other output between them that a program of one's own may well print.
TWO = PUT + 'put "A: \\n"; sleep 0.05; echo "working"; put "B: \\n"; sleep 0.1'
RESOURCE_KEYS = {"user_s", "system_s", "max_rss_kib", "voluntary_switches",
                 "involuntary_switches", "minor_faults", "major_faults", "migrations",
                 "waited_s", "phases"}


class LabelsTest(Fixture):
    def test_a_script_that_prints_two_labels_is_timed_phase_by_phase(self):
        script = self.program(TWO, "two")
        report = self.report("--labels", "A: ,B: ", "-n", "2", script)
        self.assertEqual((report["labels"], report["phases"]), (["A: ", "B: "], ["A", "B"]))
        seconds, seen = report["seconds"], report["samples"]
        self.assertEqual(list(seconds), ["A", "B", "total"])
        self.assertGreaterEqual(seconds["A"]["min"], 0.05 - LATE, seen)
        self.assertGreaterEqual(seconds["B"]["min"], 0.1 - LATE, seen)
        self.assertEqual(report["net_of_fill"], {})
        text = self.run_tool("--labels", "A: ,B: ", "-n", "1", script).stdout
        self.assertEqual([line.split()[0] for line in text.splitlines()[3:6]],
                         ["A", "B", "total"])
        self.assertNotIn("* estimate", text)

    def test_a_label_begins_its_phase_as_it_arrives_not_as_its_line_ends(self):
        # A program of one's own may print its result on its label's line: "A: 3 items".
        body = PUT + ('put "A: "; sleep 0.3; put "3 items\\n"; put "B: "; sleep 0.1; '
                      'put "done\\n"')
        seconds = self.report("--labels", "A: ,B: ", "-n", "2", self.program(body))["seconds"]
        self.assertGreaterEqual(seconds["A"]["min"], 0.3 - LATE, seconds)
        self.assertLess(seconds["B"]["max"], 0.3, seconds)

    def test_two_labelled_programs_are_compared_row_by_row(self):
        fast = self.program(TWO, "fast")
        slow = self.program(TWO.replace("sleep 0.1", "sleep 0.3"), "slow")
        report = self.report("--labels", "A: ,B: ", "-n", "2", fast, "--against", slow)
        self.assertEqual(list(report["ratio"]), ["A", "B", "total"])
        self.assertLess(report["ratio"]["B"]["estimate"], 0.6, report["ratio"])
        self.assertEqual(report["ratio_net_of_fill"], {})

    def test_a_label_missing_or_out_of_place_stops_it(self):
        cases = [("missing", PUT + 'put "A: \\n"; sleep 0.05', "printed 1 of the 2 labels"),
                 ("out of order", PUT + 'put "B: \\n"; sleep 0.05; put "A: \\n"; sleep 0.05',
                  "printed 1 of the 2 labels")]
        for name, body, message in cases:
            with self.subTest(name):
                result = self.run_tool("--labels", "A: ,B: ", "-n", "1", self.program(body))
                self.assertOneLineError(result, message, status=1)

    def test_labels_that_name_no_phase_or_one_twice_are_refused(self):
        program = self.program(TWO)
        for given, word in (("A: ,", "an empty label"), (" : ,B: ", "names no phase"),
                            ("A: ,A: ", "two phases of one name"),
                            ("total: ,B: ", "one called total")):
            with self.subTest(given):
                result = self.run_tool("--labels", given, "-n", "1", program)
                self.assertOneLineError(result, "--labels", word, status=2)


class WarmupPrepareTest(Fixture):
    def test_warm_ups_and_a_command_before_every_run(self):
        log = os.path.join(self.dir.name, "log")
        a = self.program(f"echo a >> {log}; " + QUICK, "a")
        b = self.program(f"echo b >> {log}; " + QUICK, "b")
        report = self.report("-n", "2", "--warmup", "2", "--prepare", f"echo prep >> {log}",
                             a, "--against", b)
        with open(log) as f:
            seen = f.read().split()
        # Two warm-ups of each, then the pairs in alternating order, each run prepared.
        runs = ["a", "b", "a", "b", "a", "b", "b", "a"]
        self.assertEqual(seen, [word for run in runs for word in ("prep", run)])
        self.assertEqual((report["warmup"], report["runs"]), (2, 2))
        self.assertEqual(len(report["samples"]["total"]), 2)

    def test_a_command_that_fails_stops_the_runs(self):
        program = self.program(QUICK)
        for args, where in ((["--warmup", "1"], f"before {program}'s warm-up 1"),
                            ([], f"before {program}'s run 1")):
            with self.subTest(where):
                result = self.run_tool("-n", "1", "--prepare", "exit 3", *args, program)
                self.assertOneLineError(result, "--prepare 'exit 3' exited with status 3",
                                        where, status=1)


class ResourcesTest(Fixture):
    def test_every_run_carries_its_resources_and_the_text_sums_them_up(self):
        a, b = self.program(QUICK, "a"), self.program(QUICK, "b")
        report = self.report("-n", "2", a, "--against", b)
        # Where this process can open the counter and read its own run delay, so can the runs.
        fd, _ = run_resources.perf_event_open()
        if fd is not None:
            os.close(fd)
        counted, delayed = fd is not None, os.path.exists("/proc/self/schedstat")
        for side in (report, report["against"]):
            self.assertEqual(len(side["resources"]), 2)
            for run in side["resources"]:
                self.assertLessEqual(RESOURCE_KEYS, set(run))
                self.assertEqual(set(run["phases"]), {"insertion", "quicksort", "merge",
                                                      "total"})
                self.assertGreater(run["max_rss_kib"], 0)
                self.assertGreaterEqual(run["voluntary_switches"], 1, "the stand-ins sleep")
                if run["migrations"] is None:
                    self.assertFalse(counted, run)
                    self.assertTrue(run["migrations_why"])
                else:
                    self.assertGreaterEqual(run["migrations"], 0)
                self.assertEqual(run["waited_s"] is not None, delayed, run)
            self.assertEqual(side["resources_sum"]["max_rss_kib"],
                             max(r["max_rss_kib"] for r in side["resources"]))
            self.assertEqual(side["resources_sources"]["usage"], "wait4")
            self.assertEqual(len(side["disturbed"]), 2)
        text = self.run_tool("-n", "1", a).stdout
        self.assertRegex(text, r"resources over 1 run: user \d+\.\d\d s, system \d+\.\d\d s, "
                               r"peak memory \d+\.\d MiB, [\d,]+ voluntary and [\d,]+ "
                               r"involuntary context switches, ([\d,]+|n/a) CPU migrations")

    def test_a_verdict_says_how_many_of_its_runs_were_disturbed(self):
        def run(seconds, waited):
            phases = {row: {"waited_s": waited if row == "merge" else 0.0, "migrations": 0,
                            "tool_s": 0.0} for row in ("insertion", "quicksort", "merge",
                                                       "total")}
            return {"insertion": 0.02, "quicksort": 1.0, "merge": seconds, "total": 1.1,
                    "resources": {"phases": phases, "max_rss_kib": 1}}
        labels = phase_times_run.SORTBENCH
        runs_a = [run(0.1, 0.01 if k == 2 else 0.0) for k in range(6)]
        runs_b = [run(0.2, 0.01 if k in (0, 5) else 0.0) for k in range(6)]
        for runs in (runs_a, runs_b):
            phase_times_results.with_net_of_fill(runs, labels)
        summaries = [{"disturbed": [run_resources.disturbed(r["resources"], r) for r in runs]}
                     for runs in (runs_a, runs_b)]
        ratio, _ = phase_times_results.compare(runs_a, runs_b, labels, paired_stats.LEVEL,
                                               summaries)
        self.assertEqual({k: r["disturbed_runs"] for k, r in ratio.items()},
                         {"insertion": 0, "quicksort": 0, "merge": 3, "total": 0})
        self.assertEqual(phase_times_report.verdict_words(ratio["merge"], None),
                         "faster (3 disturbed runs)")
        self.assertEqual(phase_times_report.verdict_words(ratio["total"], None),
                         "not significant")


class PairsAndWarningsTest(Fixture):
    def test_pairs_prints_each_pair_s_order_and_ratios(self):
        a, b = self.program(QUICK, "a"), self.program(labels(0.04, 0.08, 0.04), "b")
        result = self.run_tool("-n", "4", "--pairs", a, "--against", b)
        self.assertEqual(result.returncode, 0, result.stderr)
        part = result.stdout.split("each pair's ratio A/B")[1].splitlines()
        self.assertEqual(part[1].split(), ["pair", "order", "insertion", "quicksort", "merge",
                                           "total"])
        rows = [line.split() for line in part[2:6]]
        self.assertEqual([r[:3] for r in rows], [["1", "A", "B"], ["2", "B", "A"],
                                                 ["3", "A", "B"], ["4", "B", "A"]])
        # A's quicksort phase sleeps half of B's: each pair's ratio is under 1 however loaded
        # the machine, if not near 0.5.
        for r in rows:
            self.assertLess(float(r[4].rstrip("*")), 1.0, r)
        report = self.report("-n", "2", a, "--against", b)
        self.assertEqual([p["order"] for p in report["pairs"]], ["AB", "BA"])
        self.assertEqual(set(report["pairs"][0]["ratios"]), {"insertion", "quicksort", "merge",
                                                             "total"})
        self.assertOneLineError(self.run_tool("--pairs", a), "--pairs is for a comparison",
                                status=2)

    def test_an_outlier_and_two_modes_are_warned_of_with_the_test_named(self):
        count = os.path.join(self.dir.name, "count")
        # The 4th run's quicksort phase twelve times as long, to stand out however a loaded
        # machine spreads the others; the merge phase 50 or 150 ms by turns.
        body = (f'n=$(cat {count} 2>/dev/null || echo 0); n=$((n + 1)); echo $n > {count}\n'
                'q=0.05; [ $n -eq 4 ] && q=0.6\nm=0.05; [ $((n % 2)) -eq 0 ] && m=0.15\n'
                + PUT + 'put "Tri Insertion: \\n"; sleep 0.05; put "Tri Rapide: \\n"; sleep $q; '
                        'put "Tri Fusion: \\n"; sleep $m')
        result = self.run_tool("-n", "6", self.program(body))
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        # Runs of sleeps are alike to a millisecond, so that a loaded machine's jitter can make
        # another outlier beside the 4th run: the 4th must be among them.
        self.assertTrue(any(re.match(r"warning: its quicksort: outliers? beyond the modified "
                                     r"z-score 10\.1: (run \d+ \([^)]*\), )*run 4 \(", line)
                            for line in lines), lines)
        self.assertTrue(any(re.match(r"warning: its merge: two modes \(Hartigan's dip 0\.\d+, "
                                     r"p (= 0\.0\d\d|< 0\.001)\)", line) for line in lines),
                        lines)
        self.assertIn(phase_times_report.CHECKS_NOTE, lines)
        report = self.report("-n", "6", self.program(body.replace(count, count + "2")))
        kinds = {(w["row"], w["kind"]) for w in report["warnings"]}
        self.assertLessEqual({("quicksort", "outliers"), ("merge", "two modes")}, kinds)


class UntilTest(Fixture):
    def test_pairs_are_added_until_every_interval_is_narrow_enough_or_a_limit(self):
        a = self.program(QUICK, "a")
        b = self.program(labels(0.04, 0.08, 0.04), "b")
        every = "every interval of insertion, quicksort, merge, total within it"
        cases = [(["--until", "40"], "narrow", 8, every),
                 (["--until", "0.01", "--max-pairs", "9", "--rows", "quicksort"], "pairs", 10,
                  "its limit of pairs, with quicksort ±"),
                 (["--until", "0.01", "--max-time", "0.1"], "time", 8, "its limit of time")]
        for args, stopped, pairs, said in cases:
            with self.subTest(stopped):
                report = self.report(*args, a, "--against", b)
                until = report["until"]
                self.assertEqual((until["stopped"], report["runs"], report["level"]),
                                 (stopped, pairs, paired_stats.UNTIL_LEVEL))
                self.assertEqual([p["order"] for p in report["pairs"]], ["AB", "BA"] * (pairs // 2))
                self.assertIsNone(report["false_call_rate"])
                if stopped == "narrow":
                    self.assertTrue(all(w <= 0.4 for w in until["half_widths"].values()), until)
                text = self.run_tool(*args, a, "--against", b).stdout
                self.assertIn("97 % interval", text)
                self.assertIn(f"stopped at {pairs} pairs, {said}", text)
                self.assertIn("within 5 % (found by simulation)", text)

    def test_what_until_cannot_work_with_is_refused(self):
        a = self.program(QUICK, "a")
        cases = [(["--until", "1", a], "--until is for a comparison"),
                 (["--rows", "merge", a, "--against", a], "--rows is for --until"),
                 (["--max-pairs", "8", a, "--against", a], "--max-pairs is for --until"),
                 (["--until", "1", "--rows", "sorting", a, "--against", a], "no row 'sorting'"),
                 (["--until", "0", a, "--against", a], "--until: invalid percentage"),
                 (["--until", "100", a, "--against", a], "--until: invalid percentage"),
                 (["--until", "1", "--max-time", "soon", a, "--against", a],
                  "--max-time: invalid duration")]
        for args, word in cases:
            with self.subTest(args=args[:2]):
                self.assertOneLineError(self.run_tool(*args), word, status=2)


class ShuffleLayoutTest(Fixture):
    def build(self, name):
        """A build folder holding a program and the link command that made it, through a
        stand-in compiler that notes each command and copies the stand-in program out."""
        build = os.path.join(self.dir.name, name)
        os.makedirs(os.path.join(build, "CMakeFiles", "sortbench.dir"))
        cxx = os.path.join(self.dir.name, "c++")
        with open(cxx, "w") as f:
            f.write(COMPILER)
        os.chmod(cxx, stat.S_IRWXU)
        with open(os.path.join(build, "CMakeFiles", "sortbench.dir", "link.txt"), "w") as f:
            f.write(f"{cxx} -O3 main.o -o sortbench libsortbench.a\n")
        program = os.path.join(build, "sortbench")
        os.rename(self.program(QUICK, f"standin-{name}"), program)
        return program

    def test_each_pair_runs_both_programs_linked_again_behind_fresh_paddings(self):
        a, b = self.build("a"), self.build("b")
        log, tmp = os.path.join(self.dir.name, "log"), os.path.join(self.dir.name, "tmp")
        os.makedirs(tmp)
        env = dict(os.environ, LOG=log, PROGRAM=self.program(QUICK, "linked"), TMPDIR=tmp)
        result = self.run_tool("--json", "--shuffle-layout", "-n", "3", a, "--against", b,
                               env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        report = json.loads(result.stdout)
        with open(log) as f:
            links = [shlex.split(line) for line in f if " -c " not in line]
        self.assertEqual(len(links), 8)
        paddings = [p["paddings"] for p in report["pairs"]]
        self.assertEqual(len(paddings), 4, "3 pairs rounded up")
        # Drawn for each program and each pair: 4 pairs from 4,096 paddings never repeat so.
        self.assertGreater(len({p for pair in paddings for p in pair}), 4, paddings)
        for number, (link_a, link_b) in enumerate(zip(links[::2], links[1::2]), 1):
            for side, link, padding in (("A", link_a, paddings[number - 1][0]),
                                        ("B", link_b, paddings[number - 1][1])):
                self.assertEqual(os.path.basename(link[0]), f"pad{padding}.o")
                self.assertEqual(os.path.basename(link[link.index("-o") + 1]),
                                 f"{side}-{number}")
                self.assertEqual((padding % 16, padding < 65536), (0, True))
        self.assertEqual(report["layout"]["shuffled"], True)
        self.assertIsInstance(report["layout"]["seed"], int)
        # Nothing of the links is left.
        self.assertEqual(os.listdir(tmp), [])
        text = self.run_tool("--shuffle-layout", "-n", "2", a, "--against", b, env=env).stdout
        self.assertIn("layout: each program of each pair linked again from its build's objects",
                      text)
        self.assertNotIn("placement alone", text)

    def test_a_program_outside_a_build_is_refused(self):
        a, loose = self.build("a"), self.program(QUICK, "loose")
        for args in ([a, "--against", loose], [loose, "--against", a], [a]):
            with self.subTest(args=args):
                result = self.run_tool("--shuffle-layout", "-n", "2", *args)
                self.assertOneLineError(result, status=2)
                self.assertRegex(result.stderr, "is not a program of a CMake build|is for a "
                                                "comparison")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
