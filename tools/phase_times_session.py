"""The runs of one sitting of phase-times: warm-ups, a command before each run, the pairs in
alternating order, each pair's programs linked again at a fresh placement (--shuffle-layout),
and pairs added until the intervals are narrow enough (--until) or a limit is reached."""

import os
import random
import subprocess
import tempfile
import time

import paired_stats
from phase_times_run import Program, RunError, run_once
from placement_link import link_at
from tool_processes import end_group, start_group

# Paddings drawn for --shuffle-layout: every 16-byte boundary below 64 KiB, which moves the
# code across lines, pages and cache sets.
PADDING_STEP = 16
PADDING_SPAN = 1 << 16


class Layouts:
    """Each pair's programs linked again from their builds' objects, behind paddings drawn
    afresh for each program of each pair, in a folder of their own."""

    def __init__(self, programs, signals, seed):
        self.programs, self.signals, self.seed = programs, signals, seed
        self.rng = random.Random(seed)
        self.folder = tempfile.TemporaryDirectory(prefix="phase-times-")

    def link(self, number):
        """The pair's programs, as Programs named as the ones given, and their paddings."""
        paddings, linked = [], []
        for program in self.programs:
            padding = PADDING_STEP * self.rng.randrange(PADDING_SPAN // PADDING_STEP)
            side = program.side.strip(" ()")
            path = link_at(program.path, padding, self.folder.name, self.signals,
                           name=f"{side}-{number}")
            paddings.append(padding)
            linked.append(Program(path, side, name=program.path))
        return linked, paddings

    def drop(self, linked):
        for program in linked:
            os.remove(program.path)

    def close(self):
        self.folder.cleanup()


def prepare(command, before, signals):
    """Runs --prepare's command through the shell, in a group of its own, before a run;
    raises RunError when it fails."""
    try:
        child = start_group(["sh", "-c", command], signals, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError as e:
        raise RunError(f"cannot run --prepare's shell: {e.strerror}") from None
    try:
        status = child.wait()
    except BaseException:
        end_group(child)
        raise
    if status != 0:
        raise RunError(f"--prepare {command!r} exited with status {status} before {before}")


class Session:
    """The runs of the programs, one or two, as the options ask; runs[k] holds program k's
    timed runs, pairs what each pair was (order, paddings), stopped why it ended."""

    def __init__(self, args, programs, live, signals):
        self.args, self.programs, self.live, self.signals = args, programs, live, signals
        self.runs = [[] for _ in programs]
        self.pairs, self.stopped = [], None
        self.until = None
        if args.until is not None:
            self.until = paired_stats.Until(args.until / 100, args.runs, args.max_pairs)

    def one(self, program, number, total):
        if self.args.prepare is not None:
            when = f"{program.name}'s " + (number if isinstance(number, str) else f"run {number}")
            prepare(self.args.prepare, when, self.signals)
        return run_once(program, number, total, self.live, self.signals, self.args.labels)

    def warm_up(self):
        for k in range(1, self.args.warmup + 1):
            for program in self.programs:
                self.one(program, f"warm-up {k}", self.args.warmup)

    def pair(self, number, total, layouts):
        """Runs the programs once each, in this pair's order."""
        order = list(range(len(self.programs)))
        if number % 2 == 0:
            order.reverse()
        programs, paddings = self.programs, None
        if layouts is not None:
            programs, paddings = layouts.link(number)
        try:
            for k in order:
                self.runs[k].append(self.one(programs[k], number, total))
        finally:
            if layouts is not None:
                layouts.drop(programs)
        sides = "".join("AB"[k] for k in order) if len(order) == 2 else "A"
        self.pairs.append({"order": sides, "paddings": paddings})

    def measure(self):
        """Runs everything; returns the runs of each program."""
        layouts = None
        if self.args.shuffle_layout:
            layouts = Layouts(self.programs, self.signals, self.args.layout_seed)
        try:
            self.warm_up()
            self.timed(layouts)
        finally:
            if layouts is not None:
                layouts.close()
        return self.runs

    def timed(self, layouts):
        started, number = time.monotonic(), 0
        wanted = self.until.start if self.until else self.args.runs
        while True:
            total = wanted if self.until is None else f"{wanted} of at most {self.until.most}"
            while number < wanted:
                number += 1
                self.pair(number, total, layouts)
            if self.until is None:
                return
            wanted = self.next_count(number, started)
            if wanted is None:
                return

    def next_count(self, number, started):
        """How many pairs to take before the next look of --until, or None, noting why."""
        rows = self.args.rows
        a, b = ({row: [r[row] for r in runs] for row in rows} for runs in self.runs)
        ratios = self.until.ratios(a, b, rows)
        wanted = self.until.next_count(number, ratios)
        if wanted is None:
            self.stopped = "narrow" if self.until.done(ratios) else "pairs"
        elif self.args.max_time is not None and time.monotonic() - started >= self.args.max_time:
            self.stopped, wanted = "time", None
        return wanted
