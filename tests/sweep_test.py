"""tools/sweep and its timer with the real programs: the quick grid end to end, set beside
sortbench-counts; the arrays the timer sorts; the picture; what both programs refuse; and lab
sorts that go wrong.

Run as sweep_test.py TIMER COUNTS [--e2e] [--wrong-sorts TIMER COUNTS]: the sweep's timer and
sortbench-counts; --e2e also runs the grids, which time the optimized build for seconds;
--wrong-sorts gives the two programs built with the tests' wrong lab sorts."""

import ctypes
import json
import os
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

from tool_fixture import TOOLS, Fixture

import sweep_run
from sweep_schema import check_report

TIMER, COUNTS = sys.argv[1:3]
del sys.argv[1:3]
E2E = "--e2e" in sys.argv
if E2E:
    sys.argv.remove("--e2e")
WRONG = None
if "--wrong-sorts" in sys.argv:
    at = sys.argv.index("--wrong-sorts")
    WRONG = sys.argv[at + 1:at + 3]
    del sys.argv[at:at + 3]
SWEEP = os.path.join(TOOLS, "sweep")
# The quick grid as --help and docs/sweep.md give it.
QUICK_SIZES = [1024, 2048, 4096, 8192]
VALUES = [1, 2, 10, 300, 10_000, 2 ** 31]
SORTS = ["quicksort", "merge", "insertion"]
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
                         ("quick", QUICK_SIZES, VALUES))
        timed = {(c["sort"], c["size"], c["values"]) for c in self.report["cells"]}
        left = {(c["sort"], c["size"], c["values"]) for c in self.report["left_out"]}
        grid = {(s, n, v) for s in SORTS for n in QUICK_SIZES for v in VALUES}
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
        # --quick asks for 0.02 s and three repetitions, or fewer past ten seconds.
        self.assertEqual((settings["min_time"], settings["min_repetitions"], settings["long"]),
                         (0.02, 3, 10.0))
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
        for sort in SORTS:
            self.assertIn(f"\n{sort}: comparisons ", table.stdout)

    @unittest.skipUnless(HAS_GNUPLOT, "gnuplot is not on PATH (Debian package: gnuplot-nox)")
    def test_the_picture_is_drawn_from_the_json(self):
        png = os.path.join(self.dir.name, "cost.png")
        drawn = run("--from", self.out, "--plot", png)
        self.assertEqual(drawn.returncode, 0, drawn.stderr)
        with open(png, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


# --- shapes -------------------------------------------------------------------------------------

@unittest.skipUnless(E2E, "the grids time the optimized build for seconds (--e2e)")
class ShapeGrid(unittest.TestCase):
    """The quick grid over two ordered shapes: every sort timed and counted on each."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.out = os.path.join(cls.dir.name, "sweep.json")
        cls.result = run("--quick", "--shapes", "ascending,pipe_organ", "--json", "--out", cls.out)
        if cls.result.returncode != 0:
            raise AssertionError(cls.result.stderr)
        cls.report = json.loads(cls.result.stdout)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_each_shape_has_its_cells_with_their_exact_counts(self):
        check_report(self, self.report)
        self.assertEqual(self.report["settings"]["shapes"], ["ascending", "pipe_organ"])
        cells = {(c["sort"], c["shape"], c["size"]): c for c in self.report["cells"]}
        self.assertEqual(set(cells), {(sort, shape, size) for sort in SORTS
                                      for shape in ("ascending", "pipe_organ")
                                      for size in QUICK_SIZES})
        for (sort, shape, size), c in cells.items():
            with self.subTest(sort=sort, shape=shape, size=size):
                self.assertIsNone(c["values"])
                for name, count in c["counts"].items():
                    self.assertEqual(c["model"][name], {"exact": count}, name)
                if (sort, shape) == ("quicksort", "ascending"):
                    self.assertEqual(c["counts"]["comparisons"], size * (size - 1) // 2)

    def test_the_table_names_each_cell_s_shape(self):
        rows = [line.split()[:2] for line in run("--from", self.out).stdout.splitlines()
                if line.startswith("2^")]
        self.assertEqual(rows, [[f"2^{k}", shape] for sort in SORTS for k in range(10, 14)
                                for shape in ("ascending", "pipe_organ")])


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
        # the limit, else when the 1,024-element run is timed. The 1,024-element cell has 3
        # and 6 times its time of a moment ago, for a load that comes meanwhile.
        t = self.insertion_run()
        for when, limit in (("planned", 3 * t), ("timed", 6 * t)):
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

    def test_lab_sorts_are_timed_and_counted_on_the_quicksort_cells_arrays(self):
        # The lab's Lomuto makes the library quicksort's comparisons and exchanges on the same
        # arrays, the ones the quicksort cell times: the cells' digests say they are.
        done = run("--sizes", "2^10,2^12", "--values", "2,300", "--sorts",
                   "quicksort,lomuto,one_buffer_merge", "--min-time", "0.02", "--json")
        self.assertEqual(done.returncode, 0, done.stderr)
        report = json.loads(done.stdout)
        check_report(self, report)
        self.assertEqual(report["settings"]["sorts"], ["quicksort", "lomuto", "one_buffer_merge"])
        cells = {(c["sort"], c["size"], c["values"]): c for c in report["cells"]}
        for size in (1024, 4096):
            for values in (2, 300):
                with self.subTest(size=size, values=values):
                    library = cells["quicksort", size, values]
                    lomuto = cells["lomuto", size, values]
                    self.assertEqual(lomuto["digest"], library["digest"])
                    for count in ("comparisons", "exchanges"):
                        self.assertEqual(lomuto["counts"][count], library["counts"][count])
                    self.assertEqual(lomuto["counts"]["local_copies"],
                                     library["counts"]["partitions"])
                    self.assertEqual(cells["one_buffer_merge", size, values]["counts"]
                                     ["allocations"], 1)
        table = run("--from", self.write(report))
        # Its fit's line; on these four cells, whether comparisons and exchanges are told apart
        # is for the cells' times to say.
        self.assertRegex(table.stdout, r"\nlab sort lomuto: .*; \d+ of 4 fitted cells within 10 %")

    def test_a_long_cell_shows_how_long_it_has_run(self):
        # A cell that runs for two intervals of the progress lines away from a terminal: the
        # counting runs beside it may take one of them with their own lines.
        pause = 2 * sweep_run.PROGRESS_EVERY
        stand_in = self.program(f"case \" $* \" in *' --size 65536 '*)\n  sleep {pause};;\n"
                                f"esac\nexec {TIMER} \"$@\"", name="timer")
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
        # A lab sort sorts the quicksort phase's arrays.
        cases = [("insertion", 1, 1, 1000, 300), ("quicksort", 7, 3, 500, 2),
                 ("merge", 4294967293, 3, 64, 2 ** 31), ("quicksort", 0, 1, 1, 1),
                 ("hoare", 7, 3, 500, 2)]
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
                phase = sort if sort in SORTS else "quicksort"
                self.assertEqual(cell["digest"], fnv(phase_arrays(phase, seed, arrays, size,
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
            (["quicksort", "--size", "100000000", "--arrays", "1000000"],
             "1000000 arrays of 100000000 elements need 1600001600 MB"),
            (["quicksort", "--size", "18446744073709551615"], "need more than"),
        ]
        for args, words in cases:
            with self.subTest(args=args):
                done = subprocess.run([TIMER, *args], capture_output=True, text=True)
                self.assertOneLineError(done, words, tool="sortbench-sweep-cell", status=2)

    @unittest.skipUnless(E2E, "a sanitizer's shadow memory does not fit the limit (--e2e: none)")
    def test_refuses_arrays_past_the_address_space_at_once(self):
        # 8 arrays of 2,000,000 elements, their sorted copies, the work area and a merge's
        # buffers: 18 times 16 MB, past a limit of 256 MiB that the machine's memory is not.
        def limit():
            resource.setrlimit(resource.RLIMIT_AS, (256 << 20, 256 << 20))
        done = subprocess.run([TIMER, "quicksort", "--size", "2000000", "--arrays", "8"],
                              capture_output=True, text=True, preexec_fn=limit)
        self.assertOneLineError(done, "8 arrays of 2000000 elements need 288 MB", "268 MB",
                                tool="sortbench-sweep-cell", status=2)


# --- the sweep's command line -------------------------------------------------------------------

# A grid that takes a moment, and only its estimate.
SMALL = ["--sizes", "2^10", "--values", "1", "--estimate"]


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
            ("a shape the programs lack", ["--shapes", "random,spiral", *SMALL],
             ["--shapes spiral: the counting program refuses it", "no shape 'spiral'"]),
            ("a shape's parameter out of range", ["--shapes", "sawtooth:0", *SMALL],
             ["--shapes sawtooth:0", "RUN"]),
            ("a shape named twice", ["--shapes", "ascending,random,ascending"],
             ["shape 'ascending' named twice"]),
            ("no name of a shape", ["--shapes", "Pipe Organ"], ["'Pipe Organ'", "NAME:PARAM"]),
            ("no shapes", ["--shapes", ","], ["--shapes: empty grid"]),
            # Were the name taken once, as it was, the small grid's estimate would be all.
            ("a sort named twice", ["--sorts", "insertion,insertion", *SMALL],
             ["--sorts", "sort 'insertion' named twice"]),
            ("a sort named again later", ["--sorts", "merge,insertion,merge", *SMALL],
             ["sort 'merge' named twice"]),
            ("a lab sort named twice", ["--sorts", "lomuto,quicksort,lomuto", *SMALL],
             ["sort 'lomuto' named twice"]),
            ("a lab sort the programs lack", ["--sorts", "lomuto,bubble"],
             ["--sorts: no sort 'bubble' in ", "its lab sorts (", "lomuto"]),
            ("a name no sort has", ["--sorts", "Bubble-Sort"], ["'Bubble-Sort'", "lab sort's"]),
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
            ("a timer that is a folder", ["--timer", os.path.dirname(TIMER), *SMALL],
             ["cannot run", "it is a directory"]),
            ("a counting program that is not there",
             ["--counts", os.path.join(os.path.dirname(COUNTS), "none"), *SMALL],
             ["cannot run", "does not exist"]),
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


# --- lab sorts that go wrong --------------------------------------------------------------------

@unittest.skipUnless(WRONG, "no programs with the wrong lab sorts given (--wrong-sorts)")
class WrongLabSorts(Fixture):
    def test_a_lab_sort_is_counted_before_it_is_timed(self):
        # The timer, on the optimized build, would find the first two's results wrong at best,
        # and dies of the third's stray; the counted run names each stray before it runs.
        outside = "indexed outside its array of 1024 elements: index"
        cases = [("writes_past_the_array", f"{outside} 1024"),
                 ("reads_before_the_array", f"{outside} -1"),
                 ("swallows_the_stop", f"{outside} 1025"),
                 ("overruns_its_scratch", "indexed outside its scratch row 1 of 1024 elements"),
                 ("keeps_a_static_buffer", "touched an element outside its array"),
                 ("exchange_sort", None)]
        log = os.path.join(self.dir.name, "timed")
        timer = self.program(f'echo "$1" >> {log}; exec {WRONG[0]} "$@"', name="timer")
        for sort, words in cases:
            with self.subTest(sort):
                if os.path.exists(log):
                    os.remove(log)
                done = subprocess.run([sys.executable, SWEEP, "--timer", timer, "--counts",
                                       WRONG[1], "--sorts", sort, "--sizes", "2^10", "--values",
                                       "1,300", "--quick"], capture_output=True, text=True,
                                      timeout=600, stdin=subprocess.DEVNULL)
                with open(log) as f:
                    timed = sort in f.read().split()
                if words is None:
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertTrue(timed)
                    continue
                self.assertOneLineError(done, f"lab sort '{sort}' {words}", tool="sweep",
                                        status=1)
                self.assertFalse(timed)


if __name__ == "__main__":
    unittest.main()
