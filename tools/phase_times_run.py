"""One run of a program under a pseudo-terminal, its phases timed by the labels it prints:
sortbench's own three, or those a user names.

phase-times runs the program through run_once; a run that cannot be timed raises RunError, a
program that cannot be started at all BadProgram. Each run also carries its resources
(run_resources): what it used, and what other tasks took from each phase.
"""

import errno
import os
import selectors
import signal
import subprocess
import termios
import time

import run_resources
from tool_files import unrunnable
from tool_processes import end_group, start_group

LABELS = ["Tri Insertion: ", "Tri Rapide: ", "Tri Fusion: "]
PHASES = ["insertion", "quicksort", "merge"]
# Labels that reach us closer together than this, and as close to the end, were written at exit.
# A loaded machine may let the tool note the exit some milliseconds after the last label, while
# the program's own phases last tens of milliseconds at the least.
BURST = 0.01
# Output is still read this long after the program's exit, for what it wrote just before; the
# wait is that long only when something it started keeps the terminal open.
DRAIN = 0.2


class RunError(Exception):
    """A run that cannot be timed: its figures must not reach the table."""


class BadProgram(Exception):
    """A program given that cannot be started at all: a bad argument."""


class Labels:
    """What a program prints as each of its phases begins, in order, and the phases' names.
    Strict, as sortbench's own are, it prints nothing else and each line is a label whole;
    otherwise a line that begins with the next label begins its phase as the label arrives, and
    any other is passed over."""

    def __init__(self, labels, phases, strict):
        self.labels, self.phases, self.strict = labels, phases, strict

    def starts(self, line, index):
        """Whether line is the label of phase index."""
        label = self.labels[index].encode()
        return line == label if self.strict else line.startswith(label)


SORTBENCH = Labels(LABELS, PHASES, strict=True)


def parse_labels(text):
    """The Labels of --labels: comma-separated, each phase named by its label without the
    spaces and colon around it. Raises ValueError when a label is empty or two names are the
    same."""
    labels = text.split(",")
    names = [label.strip().rstrip(":").strip() for label in labels]
    if any(not label.strip() for label in labels):
        raise ValueError(f"an empty label in {text!r}")
    if any(not name for name in names):
        raise ValueError(f"a label that names no phase in {text!r}")
    if len(set(names)) != len(names) or "total" in names:
        raise ValueError(f"two phases of one name, or one called total, in {text!r}")
    return Labels(labels, names, strict=False)


class Program:
    """A program to time: the path given, run as that path, and the name messages call it
    (that of the path given, when a copy linked elsewhere runs in its place)."""

    def __init__(self, path, side="", name=None):
        name = name or path
        self.path, self.name = path, f"{name} ({side})" if side else name
        self.side = f" ({side})" if side else ""

    def check(self):
        """Refuses, before any run, a program that cannot be started."""
        reason = unrunnable(self.path)
        if reason:
            raise BadProgram(f"cannot run {self.name}: {reason}")


def open_terminal():
    """Returns a pty's (master, slave), the slave passing bytes through untouched and not echoing.

    On a terminal the C library line-buffers standard output, so each label is written when its
    phase begins even by a program that never flushes.
    """
    master, slave = os.openpty()
    attrs = termios.tcgetattr(slave)
    attrs[1] &= ~termios.OPOST
    attrs[3] &= ~(termios.ECHO | termios.ECHONL | termios.ICANON)
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    return master, slave


def read_chunk(master):
    """Reads what the program wrote; b"" at the end of its output."""
    try:
        return os.read(master, 65536)
    except OSError as e:
        # Linux answers EIO once every slave is closed, after what was written has been read.
        if e.errno == errno.EIO:
            return b""
        raise


def shown(data):
    """Output as quoted text for a message."""
    return repr(data.decode(errors="replace"))


def run_name(number):
    return number if isinstance(number, str) else f"run {number}"


def exit_watch(child):
    """A descriptor that becomes readable when the child exits, or None where there is none."""
    try:
        return os.pidfd_open(child.pid)
    except (AttributeError, OSError):
        return None


def run_once(program, number, total, live, signals, labels=SORTBENCH):
    """Runs the program once, its run number (or a name such as "warm-up 1") of total;
    returns the seconds of each phase and of the whole run, and under "resources" what it used
    (run_resources.record)."""
    master, slave = open_terminal()
    counter, sampler = run_resources.Counter(), None
    try:
        before = run_resources.Sampler.start()
        start = time.monotonic()
        try:
            # A group of its own: a signal to the tool ends the program and all it started.
            child = start_group([os.path.abspath(program.path)], signals,
                                before_exec=counter.before_exec, stdout=slave,
                                stdin=subprocess.DEVNULL)
        except OSError as e:
            raise RunError(f"cannot run {program.name}: {e.strerror}") from None
        finally:
            os.close(slave)
        try:
            counter.started()
            sampler = run_resources.Sampler(child.pid, counter)
            watch = Watch(child, master, program, number, total, live, labels, sampler)
            arrivals, end = watch.run()
            usage = run_resources.reap(child)
        except BaseException:
            end_group(child)
            raise
    finally:
        os.close(master)
        counter.close()
        if sampler is not None:
            sampler.close()
    status = child.returncode
    where = f"{program.name} on {run_name(number)}"
    if status < 0:
        raise RunError(f"{where} was killed by {signal.Signals(-status).name}")
    if status != 0:
        raise RunError(f"{where} exited with status {status}")
    if len(arrivals) != len(labels.labels):
        raise RunError(f"{where} printed {len(arrivals)} of the {len(labels.labels)} labels")
    if arrivals[-1] - arrivals[0] < BURST and end - arrivals[-1] < BURST:
        raise RunError(f"{where} wrote all its labels at once at its end: "
                       "its phases cannot be timed")
    marks = arrivals + [end]
    times = {phase: marks[k + 1] - marks[k] for k, phase in enumerate(labels.phases)}
    times["total"] = end - start
    times["resources"] = run_resources.record(usage, [before] + watch.marks + [watch.exit_mark],
                                              labels.phases + ["total"], counter.why)
    return times


class Watch:
    """Collects the labels as they arrive until the program exits, and at each one what other
    tasks have taken from it so far; refuses wrong output, and two labels in one read, at
    once."""

    def __init__(self, child, master, program, number, total, live, labels, sampler):
        self.child, self.master, self.program = child, master, program
        self.number, self.total, self.live = number, total, live
        self.labels, self.sample = labels, sampler.sample
        self.where = f"{program.name} on {run_name(number)}"
        self.arrivals, self.pending, self.end, self.open = [], b"", None, True
        # Whether the line under way began with a label, counted as it arrived.
        self.begun = False
        # What other tasks had taken from it at each label, and at the exit.
        self.marks, self.exit_mark = [], None

    def run(self):
        selector = selectors.DefaultSelector()
        exits = exit_watch(self.child)
        try:
            selector.register(self.master, selectors.EVENT_READ, "output")
            if exits is not None:
                selector.register(exits, selectors.EVENT_READ, "exit")
            while self.end is None:
                self.wait(selector, exits)
            # Exited, not yet reaped: what it waited for a CPU can still be read.
            self.exit_mark = self.sample()
            if exits is not None:
                selector.unregister(exits)
            # What the program wrote just before it exited may still be on its way.
            while self.open and selector.select(timeout=DRAIN):
                self.read(self.end)
        finally:
            selector.close()
            if exits is not None:
                os.close(exits)
        if self.pending and self.labels.strict:
            raise RunError(f"{self.where} left an unterminated line {shown(self.pending)}")
        return self.arrivals, self.end

    def wait(self, selector, exits):
        """Waits once for output or the exit, whichever comes; notes the time of either. Away
        from a terminal, with the exit to wake it, it wakes for nothing else: on the program's
        own CPU every wake-up of the tool is time taken from it."""
        pause = (0.1 if self.live.enabled else None) if exits is not None else 0.005
        events = {key.data for key, _ in selector.select(pause)}
        now = time.monotonic()
        if "output" in events:
            self.read(now)
        if not self.open:
            # Its terminal closed: only its exit, the end of its last phase, is left to wait for.
            run_resources.wait_exit(self.child.pid)
            self.end = now if "exit" in events else time.monotonic()
        elif ("exit" in events or exits is None) and run_resources.exited(self.child.pid):
            self.end = now
        if self.arrivals and self.end is None:
            phase = self.labels.phases[len(self.arrivals) - 1]
            self.live.show(f"{run_name(self.number)}/{self.total}{self.program.side}: {phase} "
                           f"{now - self.arrivals[-1]:.1f} s")

    def read(self, now):
        chunk = read_chunk(self.master)
        if chunk:
            self.take(chunk, now)
        else:
            self.open = False

    def take(self, chunk, now):
        self.pending += chunk
        lines, labels = [], self.labels
        while b"\n" in self.pending:
            line, self.pending = self.pending.split(b"\n", 1)
            if self.begun:
                self.begun = False
                continue
            index = len(self.arrivals) + len(lines)
            if index < len(labels.labels) and labels.starts(line, index):
                lines.append(line)
            elif labels.strict:
                wanted = repr(labels.labels[index]) if index < len(labels.labels) \
                    else "no more output"
                raise RunError(f"{self.where} printed {shown(line)}, expected {wanted}")
        # A label of one's own begins its phase as it arrives, not as its line ends: what the
        # program prints after it on that line ("parse: 12 items") is that phase's work.
        index = len(self.arrivals) + len(lines)
        begins = index < len(labels.labels) and labels.starts(self.pending, index)
        if begins and not labels.strict:
            lines.append(self.pending)
            self.begun = True
        if len(lines) > 1:
            named = [shown(line) for line in lines]
            together = ", ".join(named[:-1]) + " and " + named[-1]
            raise RunError(f"{self.where} wrote {together} at once: its phases cannot be timed")
        if lines:
            # A label read after the exit began its phase no earlier than the exit.
            self.marks.append(self.sample() if self.end is None else self.exit_mark)
        self.arrivals += [now] * len(lines)
