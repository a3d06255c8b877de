"""tools/sweep and its timer: the quick grid end to end, set beside sortbench-counts; the arrays
the timer sorts; the fit on cells made from known costs; the JSON's one schema; the picture; and
what both programs refuse.

Run as sweep_test.py TIMER COUNTS [--e2e]: the sweep's timer and sortbench-counts; --e2e also
runs the grids, which time the optimized build for seconds."""

import ctypes
import json
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

from tool_fixture import TOOLS, Fixture, load_tool

TIMER, COUNTS = sys.argv[1:3]
del sys.argv[1:3]
E2E = "--e2e" in sys.argv
if E2E:
    sys.argv.remove("--e2e")
SWEEP = os.path.join(TOOLS, "sweep")
sweep = load_tool(SWEEP, "sweep")
HAS_GNUPLOT = shutil.which("gnuplot") is not None


def run(*args, env=None):
    return subprocess.run([sys.executable, SWEEP, "--timer", TIMER, "--counts", COUNTS, *args],
                          capture_output=True, text=True, timeout=600, env=env,
                          stdin=subprocess.DEVNULL)


def counts_of(seed, size, values, insertion):
    command = [COUNTS, "--seed", str(seed), "--size", str(size), "--values", str(values),
               "--json"] + (["--insertion"] if insertion else [])
    return json.loads(subprocess.run(command, capture_output=True, text=True,
                                     check=True).stdout)


# --- the JSON's schema --------------------------------------------------------------------------

NUMBER = (int, float)
NONE = type(None)


class Map:
    """An object whose keys are free and whose values all follow one schema."""

    def __init__(self, schema):
        self.schema = schema


COEFFICIENT = {"ns": NUMBER, "error_ns": NUMBER + (NONE,)}
FIT = {"operations": [str], "coefficients": Map(COEFFICIENT), "cells": int,
       "within_10_percent": int, "residual_min": NUMBER + (NONE,),
       "residual_max": NUMBER + (NONE,), "rms_relative": NUMBER + (NONE,)}
CELL = {
    "sort": str, "size": int, "values": int, "seed": int, "arrays": int, "seconds": NUMBER,
    "min_seconds": NUMBER, "quartile_seconds": [NUMBER], "max_seconds": NUMBER,
    "repetitions": int, "sorts_per_stretch": int, "timed_seconds": NUMBER,
    "clock_seconds": NUMBER, "clock_resolution_seconds": NUMBER, "digest": str,
    "counts": Map(NUMBER), "model": Map(Map(NUMBER)), "short": bool, "in_fit": bool,
    "fitted_seconds": NUMBER + (NONE,), "residual": NUMBER + (NONE,), "notes": [str],
}
REPORT = {
    "tool": str, "schema": int,
    "context": {
        "cpu": str, "timing_cpu": (int, NONE), "compiler": str, "flags": str,
        "build_type": str, "kernel": str, "revision": str, "date": str,
        "load_average": ([NUMBER], NONE), "duration_seconds": NUMBER, "clock_seconds": NUMBER,
        "clock_resolution_seconds": NUMBER,
        "caches": [{"level": int, "type": str, "size_bytes": int, "shared_cpu_list": str}],
    },
    "settings": {"grid": str, "sizes": [int], "values": [int], "sorts": [str], "seed": int,
                 "min_time": NUMBER, "min_repetitions": int, "long": NUMBER,
                 "insertion_limit": NUMBER, "short_share": NUMBER, "cpus": ([int], NONE)},
    "cells": [CELL],
    "left_out": [{"sort": str, "size": int, "values": int,
                  "estimated_seconds": NUMBER + (NONE,), "reason": str}],
    "fit": Map((FIT, NONE)),
}


def problems(value, schema, path="report"):
    """What in value does not follow schema: a dict has exactly its keys, a list's items follow
    its one schema, a tuple is any of its schemas, a type is that type (a bool is no number)."""
    if isinstance(schema, tuple):
        found = [problems(value, s, path) for s in schema]
        return [] if any(not f for f in found) else min(found, key=len)
    if isinstance(schema, Map):
        if not isinstance(value, dict):
            return [f"{path}: not an object"]
        return [p for k, v in value.items() for p in problems(v, schema.schema, f"{path}.{k}")]
    if isinstance(schema, dict):
        if not isinstance(value, dict):
            return [f"{path}: not an object"]
        if set(value) != set(schema):
            return [f"{path}: keys {sorted(set(value) ^ set(schema))} differ"]
        return [p for k in schema for p in problems(value[k], schema[k], f"{path}.{k}")]
    if isinstance(schema, list):
        if not isinstance(value, list):
            return [f"{path}: not a list"]
        return [p for i, v in enumerate(value) for p in problems(v, schema[0], f"{path}[{i}]")]
    if isinstance(value, bool) and schema is not bool:
        return [f"{path}: a boolean"]
    return [] if isinstance(value, schema) else [f"{path}: {type(value).__name__}, not {schema}"]


def check_report(test, report):
    test.assertEqual(problems(report, REPORT), [])
    test.assertEqual((report["tool"], report["schema"]), ("sweep", sweep.SCHEMA))
    for cell in report["cells"]:
        test.assertLessEqual(set(sweep.OPERATIONS[cell["sort"]]), set(cell["counts"]))
    for sort, f in report["fit"].items():
        if f is not None:
            test.assertEqual(f["operations"], sweep.OPERATIONS[sort])
            test.assertEqual(list(f["coefficients"]), sweep.OPERATIONS[sort])


# --- the quick grid -----------------------------------------------------------------------------

@unittest.skipUnless(E2E, "the grids time the optimized build for seconds (--e2e)")
class QuickGrid(unittest.TestCase):
    """One run of the quick grid, read every way the tests need."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.out = os.path.join(cls.dir.name, "sweep.json")
        cls.result = run("--quick", "--json", "--out", cls.out)
        if cls.result.returncode != 0:
            raise AssertionError(cls.result.stderr)
        cls.report = json.loads(cls.result.stdout)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_the_grid_is_whole(self):
        settings = self.report["settings"]
        self.assertEqual((settings["grid"], settings["sizes"], settings["values"]),
                         ("quick", sweep.QUICK_SIZES, sweep.VALUES))
        timed = {(c["sort"], c["size"], c["values"]) for c in self.report["cells"]}
        left = {(c["sort"], c["size"], c["values"]) for c in self.report["left_out"]}
        grid = {(s, n, v) for s in sweep.SORTS for n in sweep.QUICK_SIZES for v in sweep.VALUES}
        self.assertEqual(timed | left, grid)
        self.assertEqual(timed & left, set())
        # Quicksort and merge sort at every cell; only insertion sort may be left out.
        self.assertEqual({c[0] for c in left} - {"insertion"}, set())
        for c in self.report["left_out"]:
            self.assertIn("limit", c["reason"])

    def test_every_cell_counts_as_sortbench_counts_does(self):
        insertion = {(c["size"], c["values"]) for c in self.report["cells"]
                     if c["sort"] == "insertion"}
        runs = {(seed, c["size"], c["values"]) for c in self.report["cells"]
                for seed in range(c["seed"], c["seed"] + c["arrays"])}
        with ThreadPoolExecutor(4) as pool:
            docs = dict(zip(runs, pool.map(lambda r: counts_of(*r, r[1:] in insertion), runs)))
        for c in self.report["cells"]:
            with self.subTest(sort=c["sort"], size=c["size"], values=c["values"]):
                self.assertEqual(c["arrays"], max(1, 2 ** 18 // c["size"]))
                mine = [docs[seed, c["size"], c["values"]]
                        for seed in range(c["seed"], c["seed"] + c["arrays"])]
                phases = [d["phases"][c["sort"]] for d in mine]
                expected = {name: sum(p[name] for p in phases) / len(phases)
                            for name in phases[0] if name != "fill"}
                self.assertEqual(c["counts"], expected)
                for name, kinds in c["model"].items():
                    for kind, figure in kinds.items():
                        mean = sum(d["model"][c["sort"]][name][kind] for d in mine) / len(mine)
                        self.assertAlmostEqual(figure, mean, delta=1e-9 * abs(mean))

    def test_times_are_positive_and_repetitions_meet_the_minimum(self):
        settings = self.report["settings"]
        self.assertEqual((settings["min_time"], settings["min_repetitions"], settings["long"]),
                         sweep.QUICK_RULE)
        for c in self.report["cells"]:
            with self.subTest(sort=c["sort"], size=c["size"], values=c["values"]):
                q1, q3 = c["quartile_seconds"]
                self.assertGreater(c["min_seconds"], 0)
                self.assertTrue(c["min_seconds"] <= q1 <= c["seconds"] <= q3 <= c["max_seconds"])
                self.assertGreaterEqual(c["timed_seconds"], settings["min_time"])
                self.assertTrue(c["repetitions"] >= settings["min_repetitions"]
                                or c["timed_seconds"] >= settings["long"])
                # Every repetition sorts every array once: no less time than the fastest each.
                self.assertGreaterEqual(c["timed_seconds"] * (1 + 1e-6),
                                        c["repetitions"] * c["arrays"] * c["min_seconds"])

    def test_the_json_keeps_its_schema(self):
        check_report(self, self.report)
        with open(self.out) as f:
            self.assertEqual(json.load(f), self.report)
        for sort, f in self.report["fit"].items():
            fitted = [c for c in self.report["cells"] if c["sort"] == sort and c["in_fit"]]
            self.assertEqual(f["cells"], len(fitted))
            for c in fitted:
                self.assertAlmostEqual(c["residual"], c["seconds"] / c["fitted_seconds"])

    def test_a_kept_json_reads_back_the_same(self):
        again = run("--from", self.out, "--json")
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(json.loads(again.stdout), self.report)
        table = run("--from", self.out)
        self.assertEqual(table.returncode, 0, table.stderr)
        for sort in sweep.SORTS:
            self.assertIn(f"\n{sort}: comparisons ", table.stdout)

    @unittest.skipUnless(HAS_GNUPLOT, "gnuplot is not on PATH (Debian package: gnuplot-nox)")
    def test_the_picture_is_drawn_from_the_json(self):
        png = os.path.join(self.dir.name, "cost.png")
        drawn = run("--from", self.out, "--plot", png)
        self.assertEqual(drawn.returncode, 0, drawn.stderr)
        with open(png, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


# --- small grids --------------------------------------------------------------------------------

@unittest.skipUnless(E2E, "the grids time the optimized build for seconds (--e2e)")
class SmallGrids(Fixture):
    def insertion_run(self):
        """A run of insertion sort at 1,024 elements and 300 values, as the sweep times it."""
        done = subprocess.run([TIMER, "insertion", "--seed", "1", "--arrays", "256", "--size",
                               "1024", "--values", "300", "--min-time", "0.02"],
                              capture_output=True, text=True, check=True)
        return json.loads(done.stdout)["seconds"]

    def test_names_each_insertion_cell_it_leaves_out(self):
        # 4,096 elements take about 16 times as long as 1,024: left out up front past 4 times
        # the limit, else when the 1,024-element run is timed.
        t = self.insertion_run()
        for when, limit in (("planned", 2 * t), ("timed", 6 * t)):
            with self.subTest(when):
                done = run("--sizes", "2^10,2^12", "--values", "300", "--sorts", "insertion",
                           "--insertion-limit", repr(limit), "--json")
                self.assertEqual(done.returncode, 0, done.stderr)
                report = json.loads(done.stdout)
                check_report(self, report)
                self.assertEqual([c["size"] for c in report["cells"]], [1024])
                self.assertEqual(len(report["left_out"]), 1)
                left = report["left_out"][0]
                self.assertEqual((left["sort"], left["size"], left["values"]),
                                 ("insertion", 4096, 300))
                self.assertGreater(left["estimated_seconds"], limit)
                self.assertIn("extrapolated", left["reason"])
                self.assertIn(f"{limit:g} s limit", left["reason"])
                table = run("--from", self.write(report))
                self.assertIn("insertion at 4,096 elements, 300 values: a run expected",
                              table.stdout)

    def write(self, report):
        path = os.path.join(self.dir.name, "report.json")
        with open(path, "w") as f:
            json.dump(report, f)
        return path

    def test_a_long_cell_shows_how_long_it_has_run(self):
        # A cell that runs for two intervals of the progress lines away from a terminal: the
        # counting runs beside it may take one of them with their own lines.
        stand_in = self.program(f"case \" $* \" in *' --size 65536 '*)\n"
                                f"  sleep {2 * sweep.PROGRESS_EVERY};;\nesac\nexec {TIMER} \"$@\"",
                                name="timer")
        done = subprocess.run([sys.executable, SWEEP, "--timer", stand_in, "--counts", COUNTS,
                               "--sizes", "2^16", "--values", "300", "--sorts", "merge",
                               "--min-time", "0.02", "--json"], capture_output=True, text=True,
                              timeout=600)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertRegex(done.stderr, r"\] timing merge at 65,536 elements, 300 values, \d+ s so "
                                      r"far; about .* left\n")

    def test_a_failed_counting_run_stops_the_sweep_in_one_line(self):
        stand_in = self.program(f"case \" $* \" in *' --seed 3 '*' --json'*)\n"
                                f"  echo 'sortbench-counts: memory exhausted' >&2; exit 1;;\n"
                                f"esac\nexec {COUNTS} \"$@\"", name="counts")
        out = os.path.join(self.dir.name, "sweep.json")
        done = subprocess.run([sys.executable, SWEEP, "--timer", TIMER, "--counts", stand_in,
                               "--sizes", "2^16", "--values", "300", "--sorts", "merge",
                               "--out", out], capture_output=True, text=True, timeout=600)
        # The progress lines before it, one a step away from a terminal, then the one error.
        self.assertEqual((done.returncode, done.stdout), (1, ""))
        last = done.stderr.splitlines()[-1]
        self.assertTrue(last.startswith("sweep: ") and "--seed 3" in last, done.stderr)
        self.assertIn("failed: sortbench-counts: memory exhausted", last)
        self.assertEqual(done.stderr.count("failed"), 1, done.stderr)
        self.assertFalse(os.path.exists(out))


# --- the timer's arrays -------------------------------------------------------------------------

LIBC = ctypes.CDLL(None)


def phase_arrays(sort, seed, arrays, size, values):
    """The arrays of sort's phase in runs seeded seed to seed + arrays - 1, drawn here from the C
    library's rand() in the run's order: insertion's, quicksort's, then merge's."""
    order = ["insertion", "quicksort", "merge"]
    result = []
    for s in range(seed, seed + arrays):
        LIBC.srand(ctypes.c_uint(s))
        for phase in order:
            drawn = [-(LIBC.rand() % values) for _ in range(size)]
            if phase == sort:
                result.append(drawn)
    return result


def fnv(arrays):
    h = 14695981039346656037
    for array in arrays:
        for byte in b"".join(struct.pack("<q", x) for x in array):
            h = ((h ^ byte) * 1099511628211) % 2 ** 64
    return f"{h:016x}"


class Timer(Fixture):
    def test_sorts_the_arrays_of_its_phase(self):
        cases = [("insertion", 1, 1, 1000, 300), ("quicksort", 7, 3, 500, 2),
                 ("merge", 4294967293, 3, 64, 2 ** 31), ("quicksort", 0, 1, 1, 1)]
        for sort, seed, arrays, size, values in cases:
            with self.subTest(sort=sort, seed=seed):
                done = subprocess.run([TIMER, sort, "--seed", str(seed), "--arrays", str(arrays),
                                       "--size", str(size), "--values", str(values),
                                       "--min-time", "0.001", "--min-repetitions", "2"],
                                      capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr)
                cell = json.loads(done.stdout)
                self.assertEqual((cell["sort"], cell["seed"], cell["arrays"], cell["size"],
                                  cell["values"]), (sort, seed, arrays, size, values))
                self.assertEqual(cell["digest"], fnv(phase_arrays(sort, seed, arrays, size,
                                                                  values)))
                self.assertGreaterEqual(cell["repetitions"], 2)

    def test_takes_as_many_arrays_as_the_suite_by_default(self):
        for size, arrays in ((1024, 256), (3000, 87), (2 ** 18, 1), (2 ** 18 + 1, 1)):
            with self.subTest(size=size):
                done = subprocess.run([TIMER, "merge", "--seed", "1", "--size", str(size),
                                       "--min-time", "0.001", "--min-repetitions", "1"],
                                      capture_output=True, text=True)
                self.assertEqual(json.loads(done.stdout)["arrays"], arrays)

    def test_refuses_a_bad_command_line_in_one_line(self):
        cases = [
            ([], "name a sort"),
            (["bubble"], "unknown sort 'bubble'"),
            (["merge", "merge"], "unexpected argument"),
            (["merge", "--arrays", "0"], "--arrays"),
            (["merge", "--min-time", "0"], "--min-time"),
            (["merge", "--min-time", "1e9"], "--min-time"),
            (["merge", "--long", "fast"], "--long"),
            (["merge", "--min-repetitions", "0"], "--min-repetitions"),
            (["merge", "--values", "0"], "--values"),
            (["merge", "--size", "18446744073709551616"], "--size"),
            (["merge", "--seed", "4294967295", "--arrays", "2"], "past seed 4294967295"),
            (["merge", "--fast"], "unknown option '--fast'"),
        ]
        for args, words in cases:
            with self.subTest(args=args):
                done = subprocess.run([TIMER, *args], capture_output=True, text=True)
                self.assertOneLineError(done, words, tool="sortbench-sweep-cell", status=2)


# --- the sweep's command line -------------------------------------------------------------------

class CommandLine(Fixture):
    def test_refuses_a_bad_command_line_in_one_line(self):
        cases = [
            ("a size past the counting program's", ["--sizes", "18446744073709551616"],
             ["--sizes 18446744073709551616", "counting program refuses it", "--size"]),
            ("values 0", ["--values", "0"], ["--values", "at least 1"]),
            ("more values than rand draws", ["--values", "2147483649"],
             ["--values 2147483649", "2147483648"]),
            ("no sizes", ["--sizes", ""], ["--sizes: empty grid"]),
            ("no values", ["--values", ","], ["--values: empty grid"]),
            ("no sorts", ["--sorts", ""], ["--sorts: empty grid"]),
            ("an unknown sort", ["--sorts", "quicksort,bubble"], ["bubble"]),
            ("a size with a unit", ["--sizes", "10k"], ["'10k'"]),
            ("an unknown option", ["--fast"], ["--fast"]),
            ("a stray word", ["grid"], ["grid"]),
            ("no minimum time", ["--min-time", "0"], ["--min-time"]),
            ("no repetitions", ["--min-repetitions", "0"], ["--min-repetitions"]),
            ("a CPU twice", ["--cpus", "8,8"], ["--cpus"]),
            ("seeds past the last", ["--seed", "4294967295"], ["--seed", "4294967040"]),
            ("a CPU this process may not run on",
             ["--cpus", str(max(os.sched_getaffinity(0)) + 1), "--estimate"],
             ["--cpus", f"CPU {max(os.sched_getaffinity(0)) + 1}", "may run on"]),
            ("a grid with a kept sweep", ["--from", "kept.json", "--quick"],
             ["--quick", "--from reads a kept sweep"]),
            ("timing with a kept sweep",
             ["--from", "kept.json", "--cpus", str(min(os.sched_getaffinity(0)))],
             ["--cpus", "--from"]),
        ]
        for name, args, words in cases:
            with self.subTest(name):
                self.assertOneLineError(run(*args), *words, tool="sweep", status=2)

    def test_says_which_package_brings_gnuplot_before_anything_runs(self):
        with tempfile.TemporaryDirectory() as empty:
            out = os.path.join(empty, "sweep.json")
            # A PATH holding no programs at all; the tool itself runs on this interpreter.
            done = run("--quick", "--out", out, "--plot", os.path.join(empty, "cost.png"),
                       env=dict(os.environ, PATH=empty))
            self.assertOneLineError(done, "gnuplot not found", "gnuplot-nox", tool="sweep",
                                    status=1)
            self.assertFalse(os.path.exists(out))

    def test_refuses_what_is_not_a_sweeps_json(self):
        with tempfile.TemporaryDirectory() as d:
            cases = [("missing", None), ("not JSON", "Tri Rapide: \n"),
                     ("another tool's", json.dumps({"benchmarks": []})),
                     ("another schema", json.dumps({"tool": "sweep", "schema": 0})),
                     ("a cell without its figures",
                      json.dumps({"tool": "sweep", "schema": sweep.SCHEMA,
                                  "settings": {"sorts": ["merge"]},
                                  "cells": [{"sort": "merge"}]}))]
            for name, text in cases:
                with self.subTest(name):
                    path = os.path.join(d, "report.json")
                    if text is not None:
                        with open(path, "w") as f:
                            f.write(text)
                    self.assertOneLineError(run("--from", path), "cannot read", tool="sweep",
                                            status=1)
                    if text is not None:
                        os.remove(path)


# --- the fit ------------------------------------------------------------------------------------

def synthetic(ops, costs_ns, noise, seed):
    """Cells over the full grid's sizes and value counts with counts shaped like each sort's,
    and times made from them and the costs, each off by a relative normal error of sd noise."""
    rng = random.Random(seed)
    rows = []
    for n in sweep.FULL_SIZES:
        for v in sweep.VALUES:
            share = 1 / (1 + math.log(v))  # the share of a sort's work that grows with ties
            if ops[0] == "comparisons" and ops[1] == "exchanges":
                c = n * (share * n / 64 + 2 * math.log(n))
                counts = [c, c * (0.5 + 0.5 * share), n * (1 - 0.3 * share)]
            elif ops[1] == "copies":
                counts = [n * math.log2(n) * (0.6 + 0.4 * (1 - share)), n * math.log2(n) * 1.1,
                          2 * (n - 1)]
            else:
                s = 0 if v == 1 else n * n / 4 * (1 - 1 / v) / 64
                counts = [s + n, s]
            seconds = sum(k * x for k, x in zip(costs_ns, counts)) * 1e-9
            rows.append({"seconds": seconds * (1 + rng.gauss(0, noise)),
                         "counts": dict(zip(ops, counts))})
    return rows


FIT_CASES = [
    ("quicksort", ["comparisons", "exchanges", "partitions"], [0.45, 0.12, 30.0]),
    ("merge", ["comparisons", "copies", "allocations"], [3.0, 0.4, 18.0]),
    ("insertion", ["comparisons", "shifts"], [0.9, 0.3]),
]


class Estimate(unittest.TestCase):
    def test_a_duration_reads_at_any_length(self):
        # A grid of sizes far past memory is estimated in years, not in a 20-digit count of hours.
        cases = [(30, "30 s"), (600, "10 min"), (7200, "2.0 h"), (3 * 86400, "3 days"),
                 (1e15, "3.2e+07 years")]
        for seconds, text in cases:
            with self.subTest(seconds=seconds):
                self.assertEqual(sweep.duration(seconds), text)


class Fit(unittest.TestCase):
    def test_exact_times_give_back_the_costs(self):
        for name, ops, costs in FIT_CASES:
            with self.subTest(name):
                fitted = sweep.fit(synthetic(ops, costs, 0, 1), ops)
                for op, cost in zip(ops, costs):
                    self.assertAlmostEqual(fitted[op]["ns"], cost, delta=1e-9 * cost)
                    self.assertLess(fitted[op]["error_ns"], 1e-6 * cost)

    def test_noisy_times_give_the_costs_within_the_stated_error(self):
        for name, ops, costs in FIT_CASES:
            with self.subTest(name):
                fitted = sweep.fit(synthetic(ops, costs, 0.03, 7), ops)
                for op, cost in zip(ops, costs):
                    self.assertLessEqual(abs(fitted[op]["ns"] - cost), fitted[op]["error_ns"])

    def test_the_stated_error_covers_the_cost_about_95_times_in_100(self):
        # Simulated: 200 noisy grids of each sort, every coefficient pooled.
        covered = total = 0
        for name, ops, costs in FIT_CASES:
            for seed in range(200):
                fitted = sweep.fit(synthetic(ops, costs, 0.03, 1000 + seed), ops)
                for op, cost in zip(ops, costs):
                    total += 1
                    covered += abs(fitted[op]["ns"] - cost) <= fitted[op]["error_ns"]
        self.assertTrue(0.91 <= covered / total <= 0.99, covered / total)

    def test_a_cost_is_never_negative(self):
        # Exchanges cost nothing here: free, noise would give them a negative cost about half
        # the time; the fit holds them at 0 and fits the others without them.
        ops, costs = FIT_CASES[0][1], [0.45, 0.0, 30.0]
        at_bound = 0
        for seed in range(40):
            fitted = sweep.fit(synthetic(ops, costs, 0.03, seed), ops)
            for op, cost in zip(ops, costs):
                self.assertGreaterEqual(fitted[op]["ns"], 0)
                if fitted[op]["error_ns"] is not None:
                    # Twice the stated error: about 4 standard errors.
                    self.assertLessEqual(abs(fitted[op]["ns"] - cost),
                                         2 * fitted[op]["error_ns"] + 1e-3)
            if fitted["exchanges"]["ns"] == 0:
                at_bound += 1
                self.assertIsNone(fitted["exchanges"]["error_ns"])
        self.assertTrue(5 <= at_bound <= 35, at_bound)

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
                judged = sweep.judge(c)
                self.assertEqual((judged["short"], judged["in_fit"]), (short, not short))
                self.assertEqual(any("1 %" in n for n in judged["notes"]), short)
                self.assertEqual(any("one repetition" in n for n in judged["notes"]),
                                 c["repetitions"] == 1)


if __name__ == "__main__":
    unittest.main()
