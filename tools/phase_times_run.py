"""One run of sortbench under a pseudo-terminal, its phases timed by the labels it prints.

phase-times runs the program through run_once; a run that cannot be timed raises RunError, a
program that cannot be started at all BadProgram.
"""

import errno
import os
import selectors
import signal
import subprocess
import termios
import time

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


class Program:
    """A program to time: the path given, run as that path, and the name messages call it."""

    def __init__(self, path, side=""):
        self.path, self.name = path, f"{path} ({side})" if side else path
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


def exit_watch(child):
    """A descriptor that becomes readable when the child exits, or None where there is none."""
    try:
        return os.pidfd_open(child.pid)
    except (AttributeError, OSError):
        return None


def run_once(program, number, total, live, signals):
    """Runs the program once; returns the seconds of each phase and of the whole run."""
    master, slave = open_terminal()
    try:
        start = time.monotonic()
        try:
            # A group of its own: a signal to the tool ends the program and all it started.
            child = start_group([os.path.abspath(program.path)], signals, stdout=slave,
                                stdin=subprocess.DEVNULL)
        except OSError as e:
            raise RunError(f"cannot run {program.name}: {e.strerror}") from None
        finally:
            os.close(slave)
        try:
            arrivals, end = Watch(child, master, program, number, total, live).run()
        except BaseException:
            end_group(child)
            raise
    finally:
        os.close(master)
    status = child.returncode
    where = f"{program.name} on run {number}"
    if status < 0:
        raise RunError(f"{where} was killed by {signal.Signals(-status).name}")
    if status != 0:
        raise RunError(f"{where} exited with status {status}")
    if len(arrivals) != len(LABELS):
        raise RunError(f"{where} printed {len(arrivals)} of the {len(LABELS)} labels")
    if arrivals[-1] - arrivals[0] < BURST and end - arrivals[-1] < BURST:
        raise RunError(f"{where} wrote all its labels at once at its end: "
                       "its phases cannot be timed")
    marks = arrivals + [end]
    times = {phase: marks[k + 1] - marks[k] for k, phase in enumerate(PHASES)}
    times["total"] = end - start
    return times


class Watch:
    """Collects the labels as they arrive until the program exits; refuses wrong output, and two
    labels in one read, at once."""

    def __init__(self, child, master, program, number, total, live):
        self.child, self.master, self.program = child, master, program
        self.number, self.total, self.live = number, total, live
        self.where = f"{program.name} on run {number}"
        self.arrivals, self.pending, self.end, self.open = [], b"", None, True

    def run(self):
        selector = selectors.DefaultSelector()
        exits = exit_watch(self.child)
        try:
            selector.register(self.master, selectors.EVENT_READ, "output")
            if exits is not None:
                selector.register(exits, selectors.EVENT_READ, "exit")
            while self.end is None:
                self.wait(selector, exits)
            if exits is not None:
                selector.unregister(exits)
            # What the program wrote just before it exited may still be on its way.
            while self.open and selector.select(timeout=DRAIN):
                self.read(self.end)
        finally:
            selector.close()
            if exits is not None:
                os.close(exits)
        if self.pending:
            raise RunError(f"{self.where} left an unterminated line {shown(self.pending)}")
        return self.arrivals, self.end

    def wait(self, selector, exits):
        """Waits once for output or the exit, whichever comes; notes the time of either."""
        events = {key.data for key, _ in selector.select(0.1 if exits is not None else 0.005)}
        now = time.monotonic()
        if "output" in events:
            self.read(now)
        if not self.open:
            # Its terminal closed: only its exit, the end of its last phase, is left to wait for.
            self.child.wait()
            self.end = now if "exit" in events else time.monotonic()
        elif ("exit" in events or exits is None) and self.child.poll() is not None:
            self.end = now
        if self.arrivals and self.end is None:
            phase = PHASES[len(self.arrivals) - 1]
            self.live.show(f"run {self.number}/{self.total}{self.program.side}: {phase} "
                           f"{now - self.arrivals[-1]:.1f} s")

    def read(self, now):
        chunk = read_chunk(self.master)
        if chunk:
            self.take(chunk, now)
        else:
            self.open = False

    def take(self, chunk, now):
        self.pending += chunk
        lines = []
        while b"\n" in self.pending:
            line, self.pending = self.pending.split(b"\n", 1)
            index = len(self.arrivals) + len(lines)
            if index >= len(LABELS) or line != LABELS[index].encode():
                wanted = repr(LABELS[index]) if index < len(LABELS) else "no more output"
                raise RunError(f"{self.where} printed {shown(line)}, expected {wanted}")
            lines.append(line)
        if len(lines) > 1:
            named = [shown(line) for line in lines]
            together = ", ".join(named[:-1]) + " and " + named[-1]
            raise RunError(f"{self.where} wrote {together} at once: its phases cannot be timed")
        self.arrivals += [now] * len(lines)
