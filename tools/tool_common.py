"""What tools/phase-times and tools/compare-revision share: the signals that end them, the
process groups of what they start, their option checks and their one-line messages."""

import argparse
import ctypes
import errno
import functools
import os
import signal
import subprocess
import sys
import time

STOPPING = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
# prctl's request that the kernel send the child a signal when its parent dies (linux/prctl.h).
PR_SET_PDEATHSIG = 1


class Stop(BaseException):
    """A signal that ends the tool; like KeyboardInterrupt, past any `except Exception`."""

    def __init__(self, signum):
        super().__init__(signum)
        self.signum = signum


class Signals:
    """Turns SIGINT, SIGTERM and SIGHUP into Stop, held back while a process is being started so
    that none is left running unseen."""

    def __init__(self):
        self.held, self.pending = False, None
        for signum in STOPPING:
            signal.signal(signum, self.handle)

    def handle(self, signum, _frame):
        if self.held:
            self.pending = self.pending or signum
            return
        raise Stop(signum)

    def hold(self):
        self.held = True

    def release(self):
        self.held = False
        if self.pending:
            signum, self.pending = self.pending, None
            raise Stop(signum)

    @staticmethod
    def restore():
        """From here a signal ends the tool as it would any other: nothing is left to end."""
        for signum in STOPPING:
            signal.signal(signum, signal.SIG_DFL)


@functools.lru_cache(maxsize=None)
def _prctl():
    try:
        return ctypes.CDLL(None, use_errno=True).prctl
    except (OSError, AttributeError):  # no C library to ask, or no prctl in it
        return None


def killed_with_parent():
    """What a child runs before its program: the kernel kills it once this process is gone, by
    whatever means it went, even SIGKILL. A parent already gone leaves it to end at once."""
    prctl, parent = _prctl(), os.getpid()

    def arm():
        if prctl is not None and prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0) == 0 \
                and os.getppid() != parent:
            os._exit(1)

    return arm


def start_group(command, signals, **popen):
    """Starts command in a session, and so a process group, of its own, signals held until the
    caller has it: a signal then either comes before it exists or finds it to end. It dies with
    this process. Raises OSError when it cannot be started."""
    signals.hold()
    try:
        child = subprocess.Popen(command, start_new_session=True,
                                 preexec_fn=killed_with_parent(), **popen)
    except OSError:
        signals.release()
        raise
    try:
        signals.release()
    except BaseException:
        end_group(child)
        raise
    return child


def end_group(child):
    """Kills the process and everything it started in its group, and waits until none is left."""
    try:
        os.killpg(child.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    child.wait()
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        try:
            os.killpg(child.pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.01)


def positive(text):
    value = int(text)
    if value < 1:
        raise argparse.ArgumentTypeError("must be at least 1")
    return value


def say(tool, message):
    """One line on standard error, if it can still be written."""
    try:
        if sys.stderr is not None:
            sys.stderr.write(f"{tool}: {message}\n")
            sys.stderr.flush()
    except OSError:
        pass


def fail(tool, message, status=1):
    say(tool, message)
    # Leaves at once: the interpreter's own flush of a broken stdout would end in a traceback.
    os._exit(status)


def write_out(tool, text):
    """Writes to standard output; on failure says so in one line and ends with status 1 at once."""
    try:
        if sys.stdout is None:
            raise OSError(errno.EBADF, os.strerror(errno.EBADF))
        sys.stdout.write(text)
        sys.stdout.flush()
    except OSError as e:
        fail(tool, f"write error: {e.strerror or e}")


class Parser(argparse.ArgumentParser):
    """Writes --help as the report is written, so that a write error is one line too."""

    def add_output(self):
        """The report's forms besides plain text: --json or --markdown."""
        output = self.add_mutually_exclusive_group()
        output.add_argument("--json", action="store_true", help="print the results as JSON")
        output.add_argument("--markdown", action="store_true", help="print the tables as Markdown")

    def _print_message(self, message, file=None):
        if message and file in (None, sys.stdout):
            write_out(self.prog, message)
        else:
            super()._print_message(message, file)
