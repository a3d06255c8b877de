"""The sweep's grid and plan: the sorts, sizes and inputs, the rules of the repetitions, the
commands that time and count one cell, and what each cell is expected to take.

A cell's input, its draw, is a value count (a whole number) for the run's own draw, the shape
random, or the name of another shape (NAME or NAME:PARAM, as the programs' --shape takes it),
which draws from no value count."""

import math
import re

SORTS = ["quicksort", "merge", "insertion"]
# What each sort's time is fitted against, named as sortbench-counts --json names the counts.
OPERATIONS = {
    "quicksort": ["comparisons", "exchanges", "partitions"],
    "merge": ["comparisons", "copies", "allocations"],
    "insertion": ["comparisons", "shifts"],
}
# A lab sort's, which sortbench-counts --lab gives every lab sort alike: all but its peak.
LAB_OPERATIONS = ["comparisons", "exchanges", "writes", "scratch_in", "scratch_out",
                  "local_copies", "allocations"]
# How a lab sort may be named, as the programs register it.
LAB_NAME = re.compile(r"[a-z][a-z0-9_]*")
# How a shape is named: NAME or NAME:PARAM; which the programs take is theirs to say.
SHAPE_NAME = re.compile(r"[a-z][a-z0-9_]*(:[0-9]+)?")
# The shapes, past random, on which insertion sort shifts a number of elements that grows as
# n^2 rather than n: the estimates scale them so.
QUADRATIC_INSERTION = {"descending", "pipe_organ", "median_of_3_killer", "percent_random",
                       "full_range"}
# A lab sort's counted run takes about this many times its timed one (sortbench-counts --lab
# against sortbench-sweep-cell at 2,000,000 elements and 300 values, to a factor of two).
LAB_COUNTING = 10
FULL_SIZES = sorted([2 ** k for k in range(10, 22)] + [2_000_000])
QUICK_SIZES = [2 ** k for k in range(10, 14)]
VALUES = [1, 2, 10, 300, 10_000, 2 ** 31]
# The repetitions' rule of each grid: (minimum time, minimum repetitions, enough seconds).
FULL_RULE = (1.0, 5, 10.0)
QUICK_RULE = (0.02, 3, 10.0)
# The brief runs that every estimate starts from.
CALIBRATION_RULE = (0.02, 1, 1.0)
# Every estimate scales a run of this many elements (or the grid's smallest size, if smaller).
CALIBRATION_SIZE = 1024
# A cell sorts in turn the arrays of this many elements' worth of seeds, from --seed up, as the
# benchmark suite does: timing one small array over and over would let the branch predictor
# learn it (quicksort of 1,024 elements over 2^31 values runs 3.5 times as fast on one array as
# on 256 taken in turn).
ARRAY_ELEMENTS = 2 ** 18
# Insertion cells are counted where a run is expected under this many times the limit, so that
# the timing can still take them when the runs before come out faster than expected.
INSERTION_MARGIN = 4
# Quicksort's comparisons among equal values grow as n^2 / 2V: up to this many values (and on
# the shapes it sorts in n^2 / 2, all but full_range's distinct values) its runs are quadratic,
# minutes at 2^21 elements, and its cells are capped as insertion sort's are.
QUADRATIC_VALUES = 2


class Failure(Exception):
    """What stops the sweep: one line, and the exit status."""

    def __init__(self, message, status=1):
        super().__init__(message)
        self.status = status


def is_lab(sort):
    """Whether a sort of the grid is a lab sort, built into the programs, not the library's."""
    return sort not in SORTS


def operations(sort):
    """What a sort's time is fitted against."""
    return LAB_OPERATIONS if is_lab(sort) else OPERATIONS[sort]


def is_shape(draw):
    """Whether a cell's draw is a shape's name rather than the run's draw of a value count."""
    return isinstance(draw, str)


def draws(shapes, values):
    """A grid's draws in order: the value counts of random when the shapes hold it, then the
    other shapes."""
    return (list(values) if "random" in shapes else []) + [s for s in shapes if s != "random"]


def draw_options(draw):
    """What the programs are told of a cell's arrays."""
    return ["--shape", draw] if is_shape(draw) else ["--values", str(draw)]


def capped(sort, draw):
    """Whether a sort's cells on a draw are timed only where a run is expected under the
    sort's limit: insertion sort's on every draw, quicksort's where it is quadratic."""
    if sort == "insertion":
        return True
    if sort != "quicksort":
        return False
    return draw != "full_range" if is_shape(draw) else draw <= QUADRATIC_VALUES


def arrays_for(size):
    """How many arrays, of seeds [seed, seed + k), a cell of size elements sorts."""
    return max(1, ARRAY_ELEMENTS // size)


def timer_command(args, sort, size, values, rule=None):
    """The timer's command line for one cell, under rule or the sweep's own."""
    min_time, min_repetitions, enough = rule or (args.min_time, args.min_repetitions, args.long)
    return [args.timer, sort, "--seed", str(args.seed), "--arrays", str(arrays_for(size)),
            "--size", str(size), *draw_options(values), "--min-time", repr(min_time),
            "--min-repetitions", str(min_repetitions), "--long", repr(enough)]


def counts_command(args, seed, size, values, insertion, model_only=False):
    """The counting program's command line for one of a cell's arrays: the library's sorts, and
    the grid's lab sorts on the quicksort phase's array, which the timer sorts too; or, with
    model_only, the model's figures for them alone, nothing sorted."""
    command = [args.counts, "--seed", str(seed), "--size", str(size), *draw_options(values),
               "--json"]
    lab = [sort for sort in args.sorts if is_lab(sort)]
    if model_only:
        command.append("--model-only")
    elif lab:
        command += ["--lab", ",".join(lab)]
    return command + ["--insertion"] if insertion else command


def counting_runs(cpus):
    """How many counting runs go at once: one on each CPU after the timing's, or one beside it
    unpinned; none beside it on a single CPU, where the counting waits for the timing."""
    return 1 if not cpus else len(cpus) - 1


# --- estimates ----------------------------------------------------------------------------------

def harmonic(m):
    """H(m), near enough for an estimate."""
    return 0.0 if m < 1 else math.log(m) + 0.5772156649 + 1 / (2 * m)


def work(sort, n, values):
    """A rough expectation of a sort's operations, only to scale a timed run to another size:
    quicksort's comparisons (pairs of equal values, then those a pivot splits), the merge's
    n log2 n, insertion's shifts and comparisons; a lab sort's n log2 n, as nothing more is
    known of it."""
    if is_lab(sort):
        return n * max(math.log2(n), 1)
    if is_shape(values):
        return shape_work(sort, n, values)
    if sort == "quicksort":
        if values >= n:
            return max(2 * (n + 1) * harmonic(n) - 4 * n, n)
        return n * (n / values - 1) / 2 + 2 * n * max(harmonic(values - 1) - 1 + 1 / values, 0) + n
    if sort == "merge":
        return n * max(math.log2(n), 1)
    return n * (n - 1) / 4 * (1 - 1 / values) + n


def shape_work(sort, n, shape):
    """The same for a shape: the quicksort's n^2 / 2 on all but full_range's distinct values,
    which make the pairs of a random order; insertion's n, or n^2 / 4 where its keys travel."""
    name = shape.split(":")[0]
    if sort == "quicksort":
        return work(sort, n, 2 ** 31) if name == "full_range" else n * n / 2
    if sort == "merge":
        return n * max(math.log2(n), 1)
    return n * n / 4 + n if name in QUADRATIC_INSERTION else 2 * n


def repetitions_for(run, rule):
    """How many repetitions the timer takes of a run of that many seconds: enough to reach the
    minimum time, and the minimum count unless they reach the long time first."""
    min_time, min_repetitions, enough = rule
    run = max(run, 1e-9)
    return max(math.ceil(min_time / run), min(min_repetitions, math.ceil(enough / run)))


def calibration_size(args):
    return min(CALIBRATION_SIZE, args.sizes[0])


class Plan:
    """Every cell to time, the counting runs behind them, and what each is expected to take.

    Each estimate scales the latest run timed of that sort and value count by the expected
    operations. A capped cell (insertion sort's, quicksort's where it is quadratic) is planned
    where a run is expected under INSERTION_MARGIN times its sort's limit, and timed only if,
    once the runs before it are timed, it is still expected under the limit itself. On a draw
    in exact, whose counts the model gives exactly, the counts are its figures, asked once a
    size, in place of a counting run per array."""

    def __init__(self, args, calibration, exact=frozenset()):
        self.rule = (args.min_time, args.min_repetitions, args.long)
        self.limits = {"insertion": args.insertion_limit, "quicksort": args.quicksort_limit}
        self.capping = [sort for sort in self.limits if sort in args.sorts]
        self.lab = [sort for sort in args.sorts if is_lab(sort)]
        self.base = calibration_size(args)
        self.known = {key: (self.base, run) for key, run in calibration.items()}
        self.exact = [draw for draw in args.draws if draw in exact]
        self.cells, self.left_out = [], []
        insertion = set()
        for size in args.sizes:
            for values in args.draws:
                for sort in args.sorts:
                    run = self.expected_run(sort, size, values)
                    if capped(sort, values) and run > INSERTION_MARGIN * self.limits[sort]:
                        self.leave_out(sort, size, values, run)
                        continue
                    if sort == "insertion":
                        insertion.add((size, values))
                    self.cells.append(self.cell(sort, size, values, run))
        self.counts = [job for size in args.sizes for values in args.draws
                       for job in self.counting(args.seed, size, values,
                                                (size, values) in insertion)]

    def cell(self, sort, size, values, run):
        """A cell to time, with the wall time it should take: its repetitions, the copies made
        outside the timed stretches, and the program's start."""
        k = arrays_for(size)
        repetitions = repetitions_for(k * run, self.rule)
        timed = repetitions * k * (run + 3e-9 * size)
        return {"sort": sort, "size": size, "values": values, "repetitions": repetitions,
                "wall": timed + 3e-8 * k * size + 0.01}

    def counting(self, seed, size, values, with_insertion):
        """The counting runs of one size and value count, one per array; or the one run that
        asks the model for its exact figures."""
        if values in self.exact:
            return [{"size": size, "values": values, "seed": seed, "insertion": with_insertion,
                     "model": True, "wall": 3e-8 * size + 0.01}]
        cost = sum(1.2 * self.expected_run(s, size, values)
                   for s in SORTS if s != "insertion" or with_insertion)
        cost += sum(LAB_COUNTING * self.expected_run(s, size, values) for s in self.lab)
        return [{"size": size, "values": values, "seed": s, "insertion": with_insertion,
                 "wall": cost + 1e-7 * size + 0.003}
                for s in range(seed, seed + arrays_for(size))]

    def expected_run(self, sort, size, values):
        base, run = self.known[sort, values]
        return run * work(sort, size, values) / work(sort, base, values)

    def timed(self, sort, size, values, run):
        """Takes a cell's run as the base of the estimates that follow."""
        self.known[sort, values] = (size, run)

    def too_long(self, sort, size, values):
        """Whether a capped cell is now expected over its sort's limit; if so, leaves it out."""
        run = self.expected_run(sort, size, values)
        if not capped(sort, values) or run <= self.limits[sort]:
            return False
        self.leave_out(sort, size, values, run)
        return True

    def leave_out(self, sort, size, values, run):
        base = self.known[sort, values][0]
        self.left_out.append({
            "sort": sort, "size": size, "values": values, "estimated_seconds": run,
            "reason": f"a run expected to take about {run:.3g} s, over the "
                      f"{self.limits[sort]:g} s limit (extrapolated from the run at {base:,} "
                      "elements by the expected operations)"})

    def summary(self, jobs):
        """The plan in one line: what it holds and how long it should take."""
        timing = sum(c["wall"] for c in self.cells)
        counting = sum(c["wall"] for c in self.counts)
        if jobs:
            wall = max(timing, counting / jobs, max(c["wall"] for c in self.counts))
            how = f"{plural(jobs, 'counting run')} beside the timing"
        else:
            wall, how = timing + counting, "counting after the timing"
        left_out = ""
        if self.capping:
            limits = " and ".join(f"{sort}'s {self.limits[sort]:g} s" for sort in self.capping)
            limits += " limits" if len(self.capping) > 1 else " limit"
            left_out = (f"{plural(len(self.left_out), 'cell')} left out as expected over "
                        f"{limits} by {INSERTION_MARGIN} times or more (others will be if the "
                        "runs before them put theirs over it), ")
        counted = sum(not job.get("model") for job in self.counts)
        from_model = ""
        if self.exact:
            asked = plural(len(self.counts) - counted, "size")
            from_model = (f" and the model's exact figures at {asked} ("
                          f"{', '.join(values_text(draw) for draw in self.exact)})")
        return (f"{plural(len(self.cells), 'cell')} to time, "
                f"{plural(counted, 'counting run')}{from_model}, {left_out}estimated "
                f"{duration(timing)} of timing and {duration(counting)} of counting, about "
                f"{duration(wall)} with "
                f"{how} (from {self.base:,}-element runs scaled by the expected operations)")


# --- words --------------------------------------------------------------------------------------

def plural(count, what):
    return f"{count:,} {what}{'' if count == 1 else 's'}"


def grouped(n):
    return f"{n:,}"


def size_name(n):
    """A power of two as 2^k, any other size in digits."""
    return f"2^{n.bit_length() - 1}" if n & (n - 1) == 0 else grouped(n)


def values_name(v):
    """A draw as the table's column names it: a value count, or the shape."""
    if is_shape(v):
        return v
    return size_name(v) if v > 10_000 else grouped(v)


def values_text(v):
    if is_shape(v):
        return f"shape {v}"
    return "1 value" if v == 1 else f"{values_name(v)} values"


def cell_name(sort, size, values):
    """How the messages name a cell: quicksort at 1,024 elements, 300 values."""
    return f"{sort} at {size:,} elements, {values_text(values)}"


def duration(s):
    """Seconds in the unit that reads best, from seconds to years."""
    if s < 90:
        return f"{s:.0f} s"
    if s < 5400:
        return f"{s / 60:.0f} min"
    if s < 48 * 3600:
        return f"{s / 3600:.1f} h"
    if s < 1000 * 86400:
        return f"{s / 86400:.0f} days"
    return f"{s / (365.25 * 86400):.2g} years"
