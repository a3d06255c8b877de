"""tools/sweep with stand-ins for its two programs, which answer at once or wait to be ended: a
whole sweep and its report, its estimates, what ends its programs, the files it reads and
writes; and its parts on their own: the plan's repetitions, a short cell, the programs' ending.
"""

import json
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import time
import unittest
from types import SimpleNamespace

from tool_fixture import TOOLS, Fixture, alive, load_tool, wait_for

import sweep_plan
import sweep_report
import sweep_run
from sweep_schema import check_report
from tool_processes import Signals

SWEEP = os.path.join(TOOLS, "sweep")
KEPT = os.path.join(TOOLS, "..", "docs", "sweep.json")
# What the stand-in timer prints of a cell, every time in it $s seconds.
TIMING = json.dumps({
    "arrays": 1, "seconds": "$s", "min_seconds": "$s", "quartile_seconds": ["$s", "$s"],
    "max_seconds": "$s", "repetitions": 5, "sorts_per_stretch": 1, "timed_seconds": 1.0,
    "clock_seconds": 3e-8, "clock_resolution_seconds": 1e-9, "digest": "0",
    "compiler": "stand-in", "flags": "-O0", "build_type": "None"}).replace('"$s"', "$s")
COUNTED = json.dumps({
    "phases": {"insertion": {"fill": 9, "comparisons": 40, "shifts": 30},
               "quicksort": {"comparisons": 50, "exchanges": 20, "partitions": 7},
               "merge": {"comparisons": 45, "copies": 90, "allocations": 3}},
    "model": {"insertion": {"comparisons": {"expected": 40}, "shifts": {"expected": 30}},
              "quicksort": {"comparisons": {"expected": 50}, "exchanges": {"expected": 20},
                            "partitions": {"expected": 7}},
              "merge": {"comparisons": {"expected": 45}, "copies": {"expected": 90},
                        "allocations": {"expected": 3}}}})
# A time per sort, insertion sort's its own, and what a timed cell runs (not the estimate's brief
# runs, which ask for one repetition) before it prints.
TIMER = """s=0.001
case " $* " in *" insertion "*) s={insertion};; *" quicksort "*) s={quicksort};; esac
case " $* " in *" --min-repetitions 1 "*) ;; *) {cell};; esac
cat <<EOF
{timing}
EOF"""
# What it prints with --model-only too, whose figures are no exact ones: every draw is counted.
COUNTS = """case " $* " in *" --help "*) exit 0;; esac
case " $* " in *" --model-only "*) ;; *) {run};; esac
cat <<'EOF'
{counted}
EOF"""


# A counting program whose figures at 1 value are exact, as sortbench-counts' are, and which
# logs every run it makes otherwise.
EXACT_AT_ONE = """case " $* " in *" --help "*) exit 0;; esac
case " $* " in
  *" --values 1 "*" --model-only "*) echo '{exact}'; exit 0;;
  *" --model-only "*) ;;
  *) echo "$*" >> {log};;
esac
cat <<'EOF'
{counted}
EOF"""


class StandIns(Fixture):
    def stand_ins(self, insertion="0.001", cell=":", run=":", quicksort="0.001"):
        timer = self.program(TIMER.format(insertion=insertion, quicksort=quicksort, cell=cell,
                                          timing=TIMING),
                             name="timer")
        counts = self.program(COUNTS.format(run=run, counted=COUNTED), name="counts")
        return ["--timer", timer, "--counts", counts]

    def sweep(self, *args, stand_ins=None, **kwargs):
        kwargs.setdefault("timeout", 120)
        return subprocess.run([sys.executable, SWEEP, *(stand_ins or self.stand_ins()), *args],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL,
                              **kwargs)

    def pids(self, name):
        try:
            with open(os.path.join(self.dir.name, name)) as f:
                return [int(line) for line in f]
        except FileNotFoundError:
            return []


# --- a whole sweep ------------------------------------------------------------------------------

class Runs(StandIns):
    def test_a_sweep_reports_in_its_schema_and_names_one_value_so(self):
        done = self.sweep("--sizes", "2^18", "--values", "1", "--sorts", "merge,insertion",
                          "--json")
        self.assertEqual(done.returncode, 0, done.stderr)
        report = json.loads(done.stdout)
        check_report(self, report)
        self.assertEqual([(c["sort"], c["size"], c["values"]) for c in report["cells"]],
                         [("merge", 2 ** 18, 1), ("insertion", 2 ** 18, 1)])
        # Each cell's timer run, as wait4 gives what it used.
        for cell in report["cells"]:
            self.assertGreater(cell["resources"]["max_rss_kib"], 0)
            self.assertGreaterEqual(cell["resources"]["user_s"], 0)
        self.assertIn("2 cells to time, 1 counting run, ", done.stderr)
        self.assertIn(" 262,144 elements, 1 value", done.stderr)
        self.assertNotIn("1 values", done.stderr)

    def test_counts_are_the_models_exact_figures_where_it_gives_them(self):
        # The stand-in's figures at 1 value are exact, as the counting program's are; every
        # run it makes otherwise is logged.
        log = os.path.join(self.dir.name, "counted")
        exact = {"phases": {}, "model": {
            "insertion": {"fill": {"exact": 9}},
            "quicksort": {"comparisons": {"exact": 60}, "exchanges": {"exact": 70},
                          "partitions": {"exact": 8}, "stack_depth": {"exact": 2}},
            "merge": {"comparisons": {"exact": 35}, "copies": {"exact": 80},
                      "allocations": {"exact": 4}}}}
        timer = self.stand_ins()[1]
        counts = self.program(EXACT_AT_ONE.format(exact=json.dumps(exact), log=log,
                                                  counted=COUNTED), name="counts")
        done = self.sweep("--sizes", "2^10,2^18", "--values", "1,300", "--sorts",
                          "quicksort,merge", "--json", stand_ins=["--timer", timer,
                                                                  "--counts", counts])
        self.assertEqual(done.returncode, 0, done.stderr)
        report = json.loads(done.stdout)
        check_report(self, report)
        for cell in report["cells"]:
            with self.subTest(sort=cell["sort"], size=cell["size"], values=cell["values"]):
                one = cell["values"] == 1
                self.assertEqual(cell["counts_from"], "model" if one else "run")
                self.assertEqual(any("the model's exact figures" in n for n in cell["notes"]),
                                 one)
                want = {"quicksort": (60, 70, 8), "merge": (35, 80, 4)} if one else \
                    {"quicksort": (50, 20, 7), "merge": (45, 90, 3)}
                ops = sweep_plan.OPERATIONS[cell["sort"]]
                self.assertEqual(tuple(cell["counts"][op] for op in ops), want[cell["sort"]])
        with open(log) as f:
            counted = f.read().splitlines()
        # One counting run a seed at 300 values (256 arrays at 2^10, one at 2^18), none at 1.
        self.assertEqual(len(counted), 257, counted[:3])
        self.assertFalse([c for c in counted if " --values 1 " in c + " "], counted[:3])
        self.assertIn("257 counting runs and the model's exact figures at 2 sizes (1 value), ",
                      done.stderr)

    def test_a_fit_from_no_more_cells_than_costs_says_it_tells_them_apart_from_nothing(self):
        for sizes, few in (("2^18", True), ("2^18,2^19,2^20,2^21", False)):
            with self.subTest(sizes):
                done = self.sweep("--sizes", sizes, "--values", "1", "--sorts", "merge")
                self.assertEqual(done.returncode, 0, done.stderr)
                line = next(x for x in done.stdout.splitlines() if x.startswith("merge: "))
                self.assertEqual("too few to tell them apart" in line, few, line)

    def test_a_sweep_whose_every_cell_comes_over_the_limit_says_so(self):
        # 0.01 s at 1,024 elements: planned, under 4 times the 0.005 s limit, then left out
        # when its turn comes, over the limit itself; nothing is left to report. Quicksort is
        # capped so at 1 value.
        for sort, values in (("insertion", "300"), ("quicksort", "1")):
            with self.subTest(sort):
                done = self.sweep("--sizes", "2^10", "--values", values, "--sorts", sort,
                                  f"--{sort}-limit", "0.005", "--json",
                                  stand_ins=self.stand_ins(**{sort: "0.01"}))
                self.assertEqual((done.returncode, done.stdout), (1, ""), done.stderr)
                self.assertRegex(done.stderr.splitlines()[-1], "^sweep: nothing timed: ")
                self.assertNotIn("Traceback", done.stderr)

    def test_programs_are_found_beside_the_tool_wherever_it_runs(self):
        here = os.getcwd()
        self.addCleanup(os.chdir, here)
        os.chdir(self.dir.name)
        args = load_tool(SWEEP, "sweep").parse(["--estimate"])
        root = os.path.normpath(os.path.join(TOOLS, ".."))
        for given, path in ((args.timer, "build/sweep/sortbench-sweep-cell"),
                            (args.counts, "build/counts/sortbench-counts")):
            self.assertEqual(os.path.abspath(given), os.path.join(root, path))


class Estimates(StandIns):
    def plan(self, *args, **stand_ins):
        done = self.sweep("--estimate", *args, stand_ins=self.stand_ins(**stand_ins))
        self.assertEqual((done.returncode, done.stdout), (0, ""), done.stderr)
        return done.stderr

    def test_the_grids_hold_their_sizes_and_value_counts(self):
        # Sizes as --help gives them, by 1, 2, 10, 300, 10,000 and 2^31 values; a cell takes
        # the arrays of 2^18 elements' worth of seeds, one a size from 2^18 up.
        quick = [2 ** k for k in range(10, 14)]
        full = [2 ** k for k in range(10, 22)] + [2_000_000]
        for name, args, sizes in (("quick", ["--quick"], quick), ("full", [], full)):
            with self.subTest(name):
                said = self.plan(*args)
                found = re.search(r"([\d,]+) cells? to time, ([\d,]+) counting runs?, ([\d,]+) "
                                  "cells? left out", said)
                cells, runs, left = (int(g.replace(",", "")) for g in found.groups())
                self.assertEqual(cells + left, 3 * 6 * len(sizes))
                self.assertEqual(runs, 6 * sum(max(1, 2 ** 18 // n) for n in sizes))

    def test_the_plan_names_one_limit_for_insertion_sort(self):
        # 0.01 s at 1,024 elements: 8,192 elements and 300 values take 64 times as long, over 4
        # times the limit; with 1 value insertion sort only compares, 8 times as long.
        said = self.plan("--sizes", "2^10,2^13", "--values", "1,300", "--sorts", "insertion",
                         "--insertion-limit", "0.1", insertion="0.01")
        self.assertIn("1 cell left out as expected over insertion's 0.1 s limit by", said)
        self.assertRegex(said, "left out: insertion at 8,192 elements, 300 values: a run "
                               r"expected to take about 0\.6\d* s, over the 0\.1 s limit")
        self.assertEqual(set(re.findall(r"(\S+) s limit", said)), {"0.1"})
        self.assertEqual(said.count("left out: "), 1, said)

    def test_quicksort_is_capped_where_it_is_quadratic_only(self):
        # 0.001 s at 1,024 elements: at 16,384 about 256 times as long at 1, 2 and 10 values
        # (n^2 / 2V), 0.26 s, and 20 times on full_range's distinct values (n log n), each over
        # 4 times the 0.001 s limit; quicksort is capped at 1 and 2 values and on all_equal,
        # not at 10 values nor on full_range.
        said = self.plan("--sizes", "2^10,2^14", "--values", "1,2,10", "--shapes",
                         "random,all_equal,full_range", "--sorts", "quicksort,merge",
                         "--quicksort-limit", "0.001")
        left = re.findall(r"left out: (\w+) at 16,384 elements, ([^:]+): a run expected to take "
                          r"about ([\d.]+) s, over the 0\.001 s limit", said)
        self.assertEqual([(sort, draw) for sort, draw, _ in left],
                         [("quicksort", "1 value"), ("quicksort", "2 values"),
                          ("quicksort", "shape all_equal")], said)
        self.assertTrue(all(0.2 < float(s) < 0.3 for _, _, s in left), left)
        self.assertIn("3 cells left out as expected over quicksort's 0.001 s limit by 4 times",
                      said)
        self.assertEqual(said.count("left out: "), 3, said)


class Plan(unittest.TestCase):
    def test_the_repetitions_follow_the_rule(self):
        # 256 arrays of 1,024 elements at 0.01 s a sort: 2.56 s a repetition.
        cases = [((0.001, 1, 10.0), 1), ((0.001, 3, 10.0), 3),
                 ((0.001, 5, 10.0), 4),  # the fourth passes 10 s
                 ((30.0, 1, 10.0), 12),  # 30 s of them
                 ((0.001, 5, 1.0), 1)]
        for rule, repetitions in cases:
            with self.subTest(rule=rule):
                args = SimpleNamespace(sizes=[1024], values=[300], shapes=["random"], draws=[300],
                                       sorts=["merge"], seed=1,
                                       min_time=rule[0], min_repetitions=rule[1], long=rule[2],
                                       insertion_limit=1.0, quicksort_limit=1.0)
                calibration = {(s, 300): 0.01 for s in sweep_plan.SORTS}
                cell, = sweep_plan.Plan(args, calibration).cells
                self.assertEqual(cell["repetitions"], repetitions)
                self.assertGreater(cell["wall"], 2.56 * repetitions)
                self.assertLess(cell["wall"], 2.6 * repetitions + 0.1)

    def test_a_duration_reads_at_any_length(self):
        # A grid of sizes far past memory is estimated in years, not in a 20-digit count of hours.
        cases = [(30, "30 s"), (600, "10 min"), (7200, "2.0 h"), (3 * 86400, "3 days"),
                 (1e15, "3.2e+07 years")]
        for seconds, text in cases:
            with self.subTest(seconds=seconds):
                self.assertEqual(sweep_plan.duration(seconds), text)

    def test_marks_a_cell_too_short_to_time_to_one_percent(self):
        def cell(seconds, per_stretch, clock, repetitions=9):
            return {"seconds": seconds, "sorts_per_stretch": per_stretch, "clock_seconds": clock,
                    "clock_resolution_seconds": 1e-9, "repetitions": repetitions}
        cases = [("a stretch 100 times the clock", cell(3.1e-6, 1, 30e-9), False),
                 ("just under that", cell(3.0e-6, 1, 30e-9), True),
                 ("four sorts to a stretch", cell(0.8e-6, 4, 30e-9), False),
                 ("one repetition", cell(2.0, 1, 30e-9, 1), False)]
        for name, c, short in cases:
            with self.subTest(name):
                judged = sweep_report.judge(c)
                self.assertEqual((judged["short"], judged["in_fit"]), (short, not short))
                self.assertEqual(any("1 %" in n for n in judged["notes"]), short)
                self.assertEqual(any("one repetition" in n for n in judged["notes"]),
                                 c["repetitions"] == 1)

    def test_a_short_cell_is_left_out_of_the_fit(self):
        with open(KEPT) as f:
            report = json.load(f)
        cells = [c for c in report["cells"] if c["sort"] == "insertion"]
        fitted = sweep_report.derive(dict(report, cells=cells))["fit"]["insertion"]
        # One cell too short, made far off the others: with it or without it, the same fit.
        short = next(c for c in cells if c["short"])
        short["counts"]["comparisons"] *= 1000
        again = sweep_report.derive(dict(report, cells=cells))["fit"]["insertion"]
        self.assertEqual(again["coefficients"], fitted["coefficients"])
        self.assertEqual(again["cells"], sum(1 for c in cells if not c["short"]))

    def test_a_cost_not_told_apart_is_named_with_no_figure(self):
        def cost(ns, counted=True, apart=True):
            return {"ns": ns, "error_ns": None, "counted": counted, "told_apart": apart}
        fit = {"cells": 20, "within_10_percent": 18, "coefficients": {
            "comparisons": cost(7.19, apart=False), "exchanges": cost(0.0, apart=False),
            "writes": cost(0.0, counted=False, apart=False), "partitions": cost(0.0),
            "local_copies": cost(30.0)}}
        self.assertEqual(sweep_report.fit_line("exchange_sort", fit),
                         "lab sort exchange_sort: partitions 0 ns, local_copies 30 ns; cannot "
                         "tell apart comparisons and exchanges, whose counts grow together; "
                         "none made: writes; 18 of 20 fitted cells within 10 %")
        # A cost held at the bound that the counts tell apart keeps its 0, as the kept sweep's
        # quicksort exchanges do.
        line = sweep_report.fit_line("quicksort", sweep_report.derive(kept())["fit"]["quicksort"])
        self.assertIn(", exchanges 0 ns, ", line)
        self.assertNotIn("cannot tell apart", line)


# --- its programs' end --------------------------------------------------------------------------

class TooLong(Exception):
    pass


def deadline(test, seconds):
    """Makes the test fail after seconds, rather than hang, when the programs it reads never end."""
    def expired(_signum, _frame):
        raise TooLong(f"still running after {seconds} s")
    previous = signal.signal(signal.SIGALRM, expired)
    signal.alarm(seconds)
    test.addCleanup(signal.signal, signal.SIGALRM, previous)
    test.addCleanup(signal.alarm, 0)


def allowed(pid):
    """The CPUs a process may run on."""
    return os.sched_getaffinity(pid)


class Ending(StandIns):
    def started(self, *args):
        """A sweep whose timed cell and counting runs wait to be ended, once all have started;
        with the pid of each."""
        pid = f"echo $$ >> {self.dir.name}/{{}}; exec sleep 60"
        stand_ins = self.stand_ins(cell=pid.format("timer.pid"), run=pid.format("counts.pid"))
        sweep = subprocess.Popen([sys.executable, SWEEP, *stand_ins, "--sizes", "2^10",
                                  "--values", "300", "--sorts", "merge", *args],
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.end, sweep)
        counting = sweep_plan.counting_runs([int(c) for c in args[1].split(",")] if args
                                            else None)
        self.assertTrue(wait_for(lambda: len(self.pids("timer.pid")) == 1 and
                                 len(self.pids("counts.pid")) == counting, 20))
        return sweep, self.pids("timer.pid") + self.pids("counts.pid")

    def end(self, sweep):
        for pid in [sweep.pid] + self.pids("timer.pid") + self.pids("counts.pid"):
            if alive(pid):
                os.kill(pid, signal.SIGKILL)
        sweep.wait()
        sweep.stderr.close()

    def test_its_programs_die_with_it_however_it_ends(self):
        cpus = sorted(os.sched_getaffinity(0))
        placements = [("unpinned", [])]
        if len(cpus) >= 3:
            # Two counting runs at once, each on a CPU of its own.
            placements.append(("pinned", ["--cpus", ",".join(map(str, cpus[-3:]))]))
        for (where, args), signum in [(p, s) for p in placements
                                      for s in (signal.SIGKILL, signal.SIGTERM)]:
            with self.subTest(where=where, signal=signum.name):
                sweep, children = self.started(*args)
                if args:
                    # The timing on the first CPU, a counting run on each of the others.
                    self.assertEqual(sorted(sorted(allowed(p)) for p in children),
                                     [[c] for c in cpus[-3:]])
                    self.assertEqual(allowed(children[0]), {cpus[-3]})
                os.kill(sweep.pid, signum)
                sweep.wait(10)
                self.assertTrue(wait_for(lambda: not any(map(alive, children)), 1.0),
                                [p for p in children if alive(p)])
                if signum == signal.SIGTERM:
                    self.assertEqual(sweep.returncode, 128 + signum)
                    self.assertEqual(sweep.stderr.read().splitlines()[-1],
                                     f"sweep: stopped by signal {signum.value}")
                for name in ("timer.pid", "counts.pid"):
                    os.remove(os.path.join(self.dir.name, name))

    def test_a_failed_counting_run_ends_the_cell_being_timed(self):
        stand_ins = self.stand_ins(cell=f"echo $$ > {self.dir.name}/timer.pid; exec sleep 60",
                                   run="echo 'counts: no room' >&2; exit 1")
        started = time.monotonic()
        done = self.sweep("--sizes", "2^10", "--values", "300", "--sorts", "merge",
                          stand_ins=stand_ins)
        self.assertLess(time.monotonic() - started, 30)
        self.assertEqual(done.returncode, 1)
        self.assertIn("failed: counts: no room", done.stderr.splitlines()[-1])
        self.assertFalse(any(map(alive, self.pids("timer.pid"))))

    def test_ending_the_programs_ends_what_they_started(self):
        deadline(self, 30)
        signals = Signals()
        self.addCleanup(Signals.restore)
        children = sweep_run.Children(signals)
        grandchild = os.path.join(self.dir.name, "grandchild.pid")
        parent = children.start([self.program(f"sleep 60 &\necho $! > {grandchild}\nwait")])
        other = children.start(["sleep", "60"])
        self.assertTrue(wait_for(lambda: self.pids("grandchild.pid"), 10))
        children.end()
        self.assertEqual(children.running, set())
        for pid in [parent.popen.pid, other.popen.pid] + self.pids("grandchild.pid"):
            self.assertFalse(alive(pid), pid)

    def test_a_program_is_read_whole_on_both_streams(self):
        deadline(self, 30)
        signals = Signals()
        self.addCleanup(Signals.restore)
        chatty = self.program("head -c 1000000 /dev/zero | tr '\\0' x\necho said >&2\n"
                              "head -c 100000 /dev/zero | tr '\\0' y >&2\nexit 3")
        children = sweep_run.Children(signals)
        self.addCleanup(children.close)
        status, out, err = children.run([chatty])
        self.assertEqual((status, out), (3, "x" * 1_000_000))
        self.assertEqual(err, "said\n" + "y" * 100_000)


# --- the files it reads and writes --------------------------------------------------------------

def kept():
    with open(KEPT) as f:
        return json.load(f)


def without(report, *path):
    """The report less the key at path."""
    *inner, last = path
    where = report
    for key in inner:
        where = where[key]
    del where[last]
    return report


def replaced(report, value, *path):
    *inner, last = path
    where = report
    for key in inner:
        where = where[key]
    where[last] = value
    return report


def lab_cell(report, sort):
    """The report with its first cell made a lab sort's, counts and all."""
    cell = report["cells"][0]
    cell["sort"] = sort
    cell["counts"] = {op: 1 for op in sweep_plan.LAB_OPERATIONS}
    return report


class KeptReports(StandIns):
    def test_refuses_what_is_not_a_sweeps_json_in_one_line(self):
        cases = [
            ("missing", None),
            ("not JSON", "Tri Rapide: \n", "not JSON (line 1, column 1: expecting value)"),
            ("not text", b"\x7fELF\xd0\xff", "not JSON, not even text (byte 4 is not UTF-8)"),
            ("nested past reading", "[" * 100_000, "not JSON (nested too deep)"),
            ("another tool's", json.dumps({"benchmarks": []})),
            ("another schema", json.dumps({"tool": "sweep", "schema": 0})),
            ("no context", json.dumps({"tool": "sweep", "schema": 1,
                                       "settings": {"sorts": ["merge"]}, "cells": []})),
            ("an unknown sort", replaced(kept(), ["merge", "Bubble Sort"], "settings", "sorts")),
            ("no sorts", replaced(kept(), [], "settings", "sorts")),
            ("a sort twice", replaced(kept(), ["merge", "merge"], "settings", "sorts")),
            ("a cell without its figures", replaced(kept(), [{"sort": "merge"}], "cells")),
            ("a cell of an unknown sort", replaced(kept(), "Bubble", "cells", 0, "sort")),
            ("a cell of a sort not swept", lab_cell(kept(), "bubble")),
            ("a cell left out of a sort not swept", replaced(kept(), "hoare", "left_out", 0,
                                                             "sort")),
            ("a time as text", replaced(kept(), "1 s", "cells", 0, "seconds")),
            ("a time of 0", replaced(kept(), 0, "cells", 0, "seconds")),
            ("a count short", without(kept(), "cells", 0, "counts", "partitions")),
            ("a negative count", replaced(kept(), -1, "cells", 0, "counts", "exchanges")),
            ("a count past any float", replaced(kept(), 10 ** 400, "cells", 0, "counts",
                                                "comparisons")),
            ("quartiles of one", replaced(kept(), [1.0], "cells", 0, "quartile_seconds")),
            ("a cache without its size", without(kept(), "context", "caches", 0, "size_bytes")),
            ("no clock", without(kept(), "context", "clock_seconds")),
            ("a reason left out", without(kept(), "left_out", 0, "reason")),
            ("no list of cells", replaced(kept(), {}, "cells")),
            ("a shape that is no name", replaced(kept(), "Pipe Organ", "cells", 0, "shape"),
             "report.cells[0].shape is not a shape's name"),
            ("a shape with a value count", replaced(kept(), "ascending", "cells", 0, "shape"),
             "report.cells[0].values is not null, for the shape ascending"),
            ("random without its value count", replaced(kept(), None, "cells", 0, "values"),
             "report.cells[0].values is not a whole number from 1 up"),
        ]
        path = os.path.join(self.dir.name, "report.json")
        for name, report, *words in cases:
            with self.subTest(name):
                if report is not None:
                    with open(path, "wb") as f:
                        text = report if isinstance(report, (str, bytes)) else json.dumps(report)
                        f.write(text if isinstance(text, bytes) else text.encode())
                done = self.sweep("--from", path)
                self.assertOneLineError(done, "cannot read", *words, tool="sweep", status=2)
                self.assertNotIn("Traceback", done.stderr)
        with self.subTest("NaN"):
            text = json.dumps(kept()).replace('"seconds": ', '"seconds": NaN, "x": ', 1)
            with open(path, "w") as f:
                f.write(text)
            self.assertOneLineError(self.sweep("--from", path), "cannot read", "not a number",
                                    tool="sweep", status=2)
        with self.subTest("the kept report itself"):
            done = self.sweep("--from", KEPT)
            self.assertEqual(done.returncode, 0, done.stderr)

    def test_a_report_from_before_the_shapes_reads_as_the_random_shape_s(self):
        done = self.sweep("--from", KEPT, "--json")
        self.assertEqual(done.returncode, 0, done.stderr)
        report = json.loads(done.stdout)
        old = kept()
        self.assertEqual((old["schema"], report["schema"]), (1, 2))
        self.assertEqual(report["settings"]["shapes"], ["random"])
        self.assertEqual(len(report["cells"]), len(old["cells"]))
        for cell, before in zip(report["cells"], old["cells"]):
            self.assertEqual((cell["shape"], cell["values"]), ("random", before["values"]))
        self.assertTrue(all(c["shape"] == "random" for c in report["left_out"]))
        # Kept again in the new schema, it reads back the same.
        path = os.path.join(self.dir.name, "again.json")
        with open(path, "w") as f:
            json.dump(report, f)
        self.assertEqual(self.sweep("--from", path).stdout, self.sweep("--from", KEPT).stdout)

    def test_a_matrix_sets_each_input_beside_each_sort(self):
        done = self.sweep("--from", KEPT, "--matrix", "2^10")
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        self.assertEqual(lines[:2], ["| input | quicksort | merge | insertion |",
                                     "| --- | ---: | ---: | ---: |"])
        cells = {(c["sort"], c["values"]): c for c in kept()["cells"] if c["size"] == 1024}
        rows = [line.strip("| ").split(" | ") for line in lines[2:]]
        self.assertEqual([r[0] for r in rows], ["1", "2", "10", "300", "10,000", "2^31"])
        for row, values in zip(rows, (1, 2, 10, 300, 10_000, 2 ** 31)):
            for sort, entry in zip(("quicksort", "merge", "insertion"), row[1:]):
                comparisons = round(cells[sort, values]["counts"]["comparisons"])
                self.assertTrue(entry.startswith(f"{comparisons:,} / "), entry)
        self.assertOneLineError(self.sweep("--from", KEPT, "--matrix", "3"),
                                "--matrix 3: no cell of 3 elements", tool="sweep", status=2)

    def test_the_shapes_lesson_is_its_kept_sweep_s_matrix(self):
        docs = os.path.join(TOOLS, "..", "docs")
        with open(os.path.join(docs, "shapes.md")) as f:
            page = f.read()
        start = page.index("| input |")
        table = page[start:page.index("\n\n", start) + 1]
        done = self.sweep("--from", os.path.join(docs, "shapes.json"), "--matrix", "2^16")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(table, done.stdout)

    def test_a_failed_write_leaves_what_was_there(self):
        # A file size limit of 10 KiB: the report is 200, the picture more than 10.
        def limited():
            resource.setrlimit(resource.RLIMIT_FSIZE, (10_240, 10_240))
        outputs = [("--out", "sweep.json")]
        if shutil.which("gnuplot") is not None:
            outputs.append(("--plot", "cost.png"))
        for (option, name), before in [(o, b) for o in outputs for b in (None, "kept\n")]:
            with self.subTest(option=option, before=before):
                out = os.path.join(self.dir.name, "out", name)
                os.makedirs(os.path.dirname(out), exist_ok=True)
                if before is not None:
                    with open(out, "w") as f:
                        f.write(before)
                done = self.sweep("--from", KEPT, option, out, preexec_fn=limited)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertEqual(os.listdir(os.path.dirname(out)),
                                 [] if before is None else [name])
                if before is not None:
                    with open(out) as f:
                        self.assertEqual(f.read(), before)
                    os.remove(out)


if __name__ == "__main__":
    unittest.main()
