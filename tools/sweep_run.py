"""The sweep's runs: the programs it starts, the brief runs its estimates start from, and the
grid itself, the cells timed in order while the counting runs go beside them.

Every program runs in one process group whose guard kills it once the sweep is gone, however
it went. One loop reads what they all print and starts the next as each ends."""

import collections
import json
import math
import os
import selectors
import subprocess
import sys
import time

from sweep_plan import CALIBRATION_RULE, SORTS, Failure, arrays_for, calibration_size, capped
from sweep_plan import cell_name, counting_runs, counts_command, duration, is_lab, operations
from sweep_plan import timer_command, values_text
from run_resources import reap, used
from tool_processes import GuardedGroup

NAME = "sweep"
# Away from a terminal, a progress line at most this often, in seconds.
PROGRESS_EVERY = 10
# How often the line of a cell being timed is brought up to date, in seconds.
TICK = 1.0


class Child:
    """A program running, and what it has printed so far."""

    def __init__(self, popen, command):
        self.popen, self.command = popen, command
        self.printed = {popen.stdout.fileno(): [], popen.stderr.fileno(): []}
        self.open = len(self.printed)
        # What it used, by wait4, once reaped.
        self.resources = None

    def result(self):
        """(status, standard output, standard error), once it has ended."""
        out, err = (b"".join(self.printed[f]).decode(errors="replace") for f in self.printed)
        return self.popen.returncode, out, err


class Children:
    """The programs running now, in one guarded group, so that a failure or a signal can end
    them all, and the sweep's end however it comes."""

    def __init__(self, signals):
        self.signals = signals
        self.group = None
        self.running = set()
        self.selector = selectors.DefaultSelector()

    def start(self, command, cpus=None):
        """Starts command, on cpus when given, its output read by wait()."""
        try:
            self.group = self.group or GuardedGroup()
            popen = self.group.start(command, self.signals, cpus, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0)
        except OSError as e:
            raise Failure(f"cannot run {command[0]}: {e.strerror or e}")
        child = Child(popen, command)
        self.running.add(child)
        for stream in (popen.stdout, popen.stderr):
            self.selector.register(stream, selectors.EVENT_READ, child)
        return child

    def wait(self, timeout):
        """Reads what the programs print, for timeout seconds at most; returns those that have
        ended, once they have closed their output."""
        if not self.running:
            time.sleep(timeout)
            return []
        ended = []
        for key, _ in self.selector.select(timeout):
            child, stream = key.data, key.fileobj
            chunk = os.read(stream.fileno(), 65536)
            if chunk:
                child.printed[stream.fileno()].append(chunk)
                continue
            self.selector.unregister(stream)
            stream.close()
            child.open -= 1
            if child.open == 0:
                child.resources = used(reap(child.popen))
                self.running.discard(child)
                ended.append(child)
        return ended

    def run(self, command, cpus=None):
        """Runs command alone to its end; returns (status, stdout, stderr)."""
        child = self.start(command, cpus)
        while child in self.running:
            self.wait(None)
        return child.result()

    def end(self):
        """Kills every program running, and all they started."""
        if self.group is not None:
            self.group.end([child.popen for child in self.running])
            self.group = None
        for child in self.running:
            for stream in (child.popen.stdout, child.popen.stderr):
                if not stream.closed:
                    self.selector.unregister(stream)
                    stream.close()
        self.running.clear()

    def close(self):
        """Once every program has ended."""
        if self.group is not None:
            self.group.close()
            self.group = None


def read_json(child):
    """What a program that has ended printed, read as JSON."""
    status, out, err = child.result()
    command = " ".join(child.command)
    if status != 0:
        said = err.strip().splitlines()
        raise Failure(f"{command} failed: {said[-1] if said else f'status {status}'}")
    try:
        return json.loads(out)
    except json.JSONDecodeError:
        raise Failure(f"{command} printed no JSON")


def run_json(children, command, cpus=None):
    """Runs one of the two programs alone and returns what it printed, read as JSON."""
    child = children.start(command, cpus)
    while child in children.running:
        children.wait(None)
    return read_json(child)


def refused(children, program, option, value):
    """What the counting program says of --option value, or None when it takes it."""
    status, _, err = children.run([program, f"--{option}", str(value), "--help"])
    if status == 0:
        return None
    lines = err.strip().splitlines()
    return lines[-1] if lines else f"status {status}"


def lab_sorts(children, program):
    """The lab sorts built into one of the two programs."""
    status, out, err = children.run([program, "--lab-sorts"])
    if status != 0:
        said = err.strip().splitlines()
        raise Failure(f"{program} --lab-sorts failed: {said[-1] if said else f'status {status}'}")
    return out.split()


def check_lab_sorts(args, children):
    """Refuses a lab sort of the grid that the timer or the counting program lacks."""
    wanted = [sort for sort in args.sorts if is_lab(sort)]
    if not wanted:
        return
    for program in (args.timer, args.counts):
        built = lab_sorts(children, program)
        missing = [sort for sort in wanted if sort not in built]
        if missing:
            raise Failure(f"--sorts: no sort '{missing[0]}' in {program}: quicksort, merge, "
                          f"insertion or its lab sorts ({', '.join(built) or 'none'})", 2)


def check_programs(args, children, unrunnable):
    """Refuses, before any run, a program that cannot be started, a lab sort either program
    lacks, and a size, value count or shape the counting program would refuse."""
    for path in (args.timer, args.counts):
        reason = unrunnable(path)
        if reason:
            raise Failure(f"cannot run {path}: {reason}", 2)
    check_lab_sorts(args, children)
    shapes = [shape for shape in args.shapes if shape != "random"]
    for option, ours, values in (("size", "sizes", args.sizes), ("values", "values", args.values),
                                 ("shape", "shapes", shapes)):
        for value in values:
            said = refused(children, args.counts, option, value)
            if said:
                raise Failure(f"--{ours} {value}: the counting program refuses it: {said}", 2)


def timing_cpus(args):
    return {args.cpus[0]} if args.cpus else None


def check_lab_runs(args, children, progress):
    """Counts the grid's lab sorts before any of them is timed, at the estimates' size, on the
    first array of each value count: the counted run stops a sort that strays out of its array
    or its scratch and names what it did, where the timer's build runs the stray as written and
    can only find its result wrong, or crash."""
    lab = [sort for sort in args.sorts if is_lab(sort)]
    if not lab:
        return
    base = calibration_size(args)
    for values in args.draws:
        progress.show(f"checking {', '.join(lab)} at {base:,} elements, {values_text(values)}",
                      True)
        run_json(children, counts_command(args, args.seed, base, values, False))


def calibrate(args, children, progress):
    """Times each sort and value count briefly at the smallest size, to scale the others from."""
    base = calibration_size(args)
    calibration = {}
    # The counting program runs quicksort and merge sort whatever the sweep times.
    library = [s for s in SORTS if s != "insertion" or s in args.sorts]
    for sort in library + [s for s in args.sorts if is_lab(s)]:
        for values in args.draws:
            progress.show(f"estimating: {cell_name(sort, base, values)}", True)
            result = run_json(children, timer_command(args, sort, base, values, CALIBRATION_RULE),
                              timing_cpus(args))
            calibration[sort, values] = result["seconds"]
    return calibration


def counts_of(doc, from_model):
    """What one array of a cell counted: the counting program's JSON, or its model's exact
    figures standing as the counts, marked so."""
    if not from_model:
        return doc
    phases = {sort: {name: figures["exact"] for name, figures in counts.items()
                     if "exact" in figures}
              for sort, counts in doc["model"].items()}
    return {**doc, "phases": phases, "from_model": True}


def exact_draws(args, children):
    """The draws on which the model gives every count the grid fits exactly, as the counting
    program says of them at the estimates' size (its figures' kinds hang on the draw alone):
    at 1 value, whose arrays are all equal, and on the shapes whose order their size fixes. A
    lab sort, which has no figures, is counted on every draw."""
    if any(is_lab(sort) for sort in args.sorts):
        return set()
    base, insertion = calibration_size(args), "insertion" in args.sorts
    exact = set()
    for draw in args.draws:
        model = run_json(children, counts_command(args, args.seed, base, draw, insertion,
                                                  model_only=True))["model"]
        if all("exact" in model[sort][op] for sort in args.sorts for op in operations(sort)):
            exact.add(draw)
    return exact


class Progress:
    """The sweep's progress on standard error: on a terminal one line rewritten in place, else a
    line every PROGRESS_EVERY seconds at most; and lines that stay, such as the plan."""

    def __init__(self, stream=sys.stderr):
        self.stream = stream
        self.terminal = stream.isatty()
        self.shown = False
        self.last = -math.inf

    def show(self, text, terminal_only=False):
        if self.terminal:
            self.write("\r\x1b[K" + f"{NAME}: {text}")
            self.shown = True
        elif not terminal_only and time.monotonic() - self.last >= PROGRESS_EVERY:
            self.last = time.monotonic()
            self.write(f"{NAME}: {text}\n")

    def say(self, text):
        """A line that stays."""
        self.clear()
        self.write(f"{NAME}: {text}\n")

    def clear(self):
        if self.shown:
            self.shown = False
            self.write("\r\x1b[K")

    def write(self, text):
        try:
            self.stream.write(text)
            self.stream.flush()
        except OSError:
            pass


class Sweep:
    """Times the plan's cells in order, one at a time, and counts beside them: one counting run
    on each CPU after the timing's, one unpinned beside it, or on a single CPU after it."""

    def __init__(self, args, plan, children, progress):
        self.args, self.plan, self.children, self.progress = args, plan, children, progress
        self.cpus = args.cpus
        self.jobs = counting_runs(self.cpus)
        # Where each counting run may go: a CPU each, anywhere, or the timing's CPU after it.
        if self.cpus:
            self.free = [{cpu} for cpu in self.cpus[1:]] or [{self.cpus[0]}]
        else:
            self.free = [None]
        self.waiting = collections.deque(plan.cells)
        # The longest first, so that the counting runs end together.
        self.queued = collections.deque(sorted(plan.counts, key=lambda j: -j["wall"]))
        self.timing, self.counting = None, {}
        self.timings, self.counts = {}, {}
        self.jobs_done = 0  # counting runs ended, each of one array or the model's of a cell
        self.started = self.ticked = time.monotonic()
        self.spent = {"timed": [0.0, 0.0], "counted": [0.0, 0.0]}  # measured, estimated
        # What is left of each, as estimated.
        self.remaining = {"timed": sum(c["wall"] for c in plan.cells),
                          "counted": sum(c["wall"] for c in plan.counts)}

    def run(self):
        """Runs the plan to its end; returns the seconds it took."""
        if self.cpus:
            # This loop keeps off the timing's CPU where it can.
            os.sched_setaffinity(0, set(self.cpus[1:]) or {self.cpus[0]})
        while self.waiting or self.timing or self.queued or self.counting:
            self.start_next()
            for child in self.children.wait(TICK):
                self.finish(child)
            if time.monotonic() - self.ticked >= TICK:
                self.tick()
        return time.monotonic() - self.started

    def start_next(self):
        """Starts the next cell to time once none is, and a counting run in each free place."""
        while self.timing is None and self.waiting:
            cell = self.waiting.popleft()
            sort, size, values = cell["sort"], cell["size"], cell["values"]
            if capped(sort, values) and self.plan.too_long(sort, size, values):
                self.remaining["timed"] -= cell["wall"]
                continue
            child = self.children.start(timer_command(self.args, sort, size, values),
                                        timing_cpus(self.args))
            self.timing = child, cell, time.monotonic()
        # On a single CPU, the counting waits for the timing to be done.
        while self.free and self.queued and (self.jobs or not (self.timing or self.waiting)):
            job, cpus = self.queued.popleft(), self.free.pop()
            command = counts_command(self.args, job["seed"], job["size"], job["values"],
                                     job["insertion"], job.get("model", False))
            self.counting[self.children.start(command, cpus)] = job, cpus, time.monotonic()

    def finish(self, child):
        """Takes what a program that has ended printed; the first that failed stops the sweep."""
        doc = read_json(child)
        if self.timing is not None and child is self.timing[0]:
            self.timed(doc)
        else:
            self.counted(child, doc)

    def timed(self, result):
        child, cell, start = self.timing
        result["resources"] = child.resources
        self.timing = None
        sort, size, values = cell["sort"], cell["size"], cell["values"]
        self.plan.timed(sort, size, values, result["seconds"])
        self.timings[sort, size, values] = result
        self.spent["timed"][0] += time.monotonic() - start
        self.spent["timed"][1] += cell["wall"]
        self.remaining["timed"] -= cell["wall"]
        self.report(f"{cell_name(sort, size, values)}: {result['seconds']:.3g} s x "
                    f"{result['repetitions']}")

    def counted(self, child, doc):
        job, cpus, start = self.counting.pop(child)
        self.free.append(cpus)
        self.jobs_done += 1
        # The model's exact figures are those of every array of the cell.
        seeds = range(job["seed"], job["seed"] + arrays_for(job["size"])) if job.get("model") \
            else [job["seed"]]
        for seed in seeds:
            self.counts[job["size"], job["values"], seed] = counts_of(doc, job.get("model"))
        self.spent["counted"][0] += time.monotonic() - start
        self.spent["counted"][1] += job["wall"]
        self.remaining["counted"] -= job["wall"]
        what = "the model's figures at" if job.get("model") else "counted"
        self.report(f"{what} {job['size']:,} elements, {values_text(job['values'])}, seed "
                    f"{job['seed']}")

    def left(self):
        """The time the rest should take, from the estimates scaled by how far off they were."""
        def scaled(kind):
            measured, estimated = self.spent[kind]
            return max(self.remaining[kind], 0) * (measured / estimated if estimated > 0 else 1)
        timing, counting = scaled("timed"), scaled("counted")
        return max(timing, counting / self.jobs) if self.jobs else timing + counting

    def tick(self):
        """Shows the cell being timed, and for how long, while nothing else is reported."""
        self.ticked = time.monotonic()
        if self.timing is not None:
            _, cell, since = self.timing
            what = cell_name(cell["sort"], cell["size"], cell["values"])
            self.report(f"timing {what}, {duration(time.monotonic() - since)} so far")

    def report(self, what):
        self.progress.show(f"[{len(self.timings)}/{len(self.plan.cells)} timed, "
                           f"{self.jobs_done}/{len(self.plan.counts)} counted] {what}; about "
                           f"{duration(self.left())} left")
