"""What the tools share: the signals that end them, the process groups of what they start,
their option checks and their one-line messages (phase-times, compare-revision, sweep); the
context their results name, the files they write whole or not at all, and the drawing of their
pictures (cost-figures, phase-times, plot-bench, sweep)."""

import argparse
import contextlib
import ctypes
import errno
import functools
import json
import os
import platform
import secrets
import signal
import subprocess
import sys
import tempfile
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


def end_group_gently(child, grace):
    """Asks the process and everything in its group to end (SIGTERM), so that they can clean up
    after themselves, as a compiler removes its temporary files; kills what is left after grace
    seconds, or at once on another signal, and waits until none is left."""
    try:
        try:
            os.killpg(child.pid, signal.SIGTERM)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + grace
        while time.monotonic() < deadline:
            child.poll()  # a group leader not yet reaped would count as still there
            try:
                os.killpg(child.pid, 0)
            except ProcessLookupError:
                return
            time.sleep(0.01)
    finally:
        end_group(child)


# The guard of a GuardedGroup: it waits for its pipe from the tool to close, which the kernel
# does once the tool is gone however it went, and then kills its whole group, itself included.
GUARD = "import sys; sys.stdin.buffer.read()\nimport os, signal; os.killpg(0, signal.SIGKILL)"


class GuardedGroup:
    """One process group for every program a tool starts, led by a guard that kills them all
    once the tool is gone, even by SIGKILL. Unlike a parent-death signal it does not hang on
    the thread that started a program, and programs start into it as fast as plain ones."""

    def __init__(self):
        self.guard = subprocess.Popen([sys.executable, "-c", GUARD], stdin=subprocess.PIPE,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                      process_group=0)

    def start(self, command, signals, cpus=None, **popen):
        """Starts command in the group, on cpus when given, signals held until the caller has
        it (as start_group does). Raises OSError when it cannot be started."""
        signals.hold()
        try:
            child = self.spawn(command, cpus, popen)
        except BaseException:
            signals.release()
            raise
        try:
            signals.release()
        except BaseException:
            self.end([child])
            raise
        return child

    def spawn(self, command, cpus, popen):
        if cpus is None:
            return subprocess.Popen(command, process_group=self.guard.pid, **popen)
        mine = os.sched_getaffinity(0)
        # What the child inherits; on Linux, this thread's alone.
        os.sched_setaffinity(0, cpus)
        try:
            return subprocess.Popen(command, process_group=self.guard.pid, **popen)
        finally:
            os.sched_setaffinity(0, mine)

    def end(self, children):
        """Kills every program in the group and the guard, reaps children (the programs started
        here that are not yet reaped), and waits until the group is gone."""
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.guard.pid, signal.SIGKILL)
        for child in children:
            child.wait()
        self.guard.wait()
        self.guard.stdin.close()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                os.killpg(self.guard.pid, 0)
            except ProcessLookupError:
                return
            # A program of ours that no caller holds yet (a signal came as it started) stays a
            # zombie in the group until reaped here.
            with contextlib.suppress(ChildProcessError):
                os.waitpid(-self.guard.pid, os.WNOHANG)
            time.sleep(0.01)

    def close(self):
        """Once every program has ended: the guard ends the group, alone in it now."""
        self.guard.stdin.close()
        self.guard.wait()


def positive(text):
    value = int(text)
    if value < 1:
        raise argparse.ArgumentTypeError("must be at least 1")
    return value


def positive_up_to(most):
    """An option's type: a whole number from 1 to most."""
    def read(text):
        value = positive(text)
        if value > most:
            raise argparse.ArgumentTypeError(f"must be at most {most:,}")
        return value

    read.__name__ = "positive"  # what argparse names in its own message for a word
    return read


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
    """Writes --help as the report is written, so that a write error is one line too, and says
    what is wrong with a command line in one line, with status 2."""

    def error(self, message):
        fail(self.prog, f"{message} (see --help)", 2)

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


def unrunnable(path):
    """Why path cannot be run as a program, or None when it can be tried."""
    return ("it does not exist" if not os.path.exists(path)
            else "it is a directory" if os.path.isdir(path)
            else "it is not executable" if not os.access(path, os.X_OK) else None)


# What an error of the system says of a file, in the tools' words rather than Python's.
FILE_TROUBLE = {
    errno.ENOENT: "it does not exist",
    errno.EISDIR: "it is a directory, not a file",
    errno.ENOTDIR: "its path runs through a file, not a directory",
    errno.EACCES: "permission denied",
    errno.EPERM: "permission denied",
    errno.ELOOP: "its symbolic links go round in a loop",
    errno.ENAMETOOLONG: "its name is too long",
}


def file_trouble(error):
    """What an OSError on a file says of it, in a few words of the tools' own."""
    return FILE_TROUBLE.get(error.errno) or (error.strerror or str(error)).lower()


def cannot_read(path, error):
    """The one line saying why path could not be read."""
    return f"cannot read {path}: {file_trouble(error)}"


def not_json(path, error):
    """The one line saying why what path holds is not JSON, error being what json.load raised."""
    if isinstance(error, UnicodeDecodeError):
        return f"cannot read {path}: not JSON, not even text (byte {error.start} is not UTF-8)"
    if isinstance(error, json.JSONDecodeError):
        return (f"cannot read {path}: not JSON (line {error.lineno}, column {error.colno}: "
                f"{error.msg[0].lower() + error.msg[1:]})")
    return f"cannot read {path}: not JSON (nested too deep)"


def unwritable(path):
    """Why path cannot be written as a file, or None when it can be tried: checked before a long
    run, so that its figures are not lost at the end."""
    if os.path.isdir(path):
        return "it is a directory, not a file"
    if os.path.exists(path) and not os.path.isfile(path):  # a device, written in place
        return None if os.access(path, os.W_OK) else "permission denied"
    folder = os.path.dirname(os.path.abspath(path))
    if not os.path.exists(folder):
        return f"its directory {os.path.dirname(path) or '.'} does not exist"
    if not os.path.isdir(folder):
        return f"{os.path.dirname(path)} is not a directory"
    if not os.access(folder, os.W_OK | os.X_OK):
        return f"its directory {os.path.dirname(path) or '.'} may not be written"
    return None


def cpu_model():
    """The processor's model name, as /proc/cpuinfo gives it."""
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                key, _, value = line.partition(":")
                if key.strip() == "model name":
                    return value.strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def git_revision(folder):
    """The revision of the tree that holds folder, marked when it has uncommitted changes."""
    try:
        done = subprocess.run(["git", "-C", folder, "describe", "--always", "--dirty=+dirty"],
                              capture_output=True, text=True, timeout=10)
    except (OSError, subprocess.TimeoutExpired):
        return "unknown"
    return done.stdout.strip() if done.returncode == 0 and done.stdout.strip() else "unknown"


def quoted(text):
    """text as a gnuplot single-quoted string."""
    return "'" + str(text).replace("'", "''") + "'"


def fresh_file(folder, name):
    """Creates an empty file in folder under a name of its own, derived from name, with the mode
    any new file gets there; returns its path."""
    while True:
        path = os.path.join(folder, f".{name}.{secrets.token_hex(4)}.partial")
        try:
            os.close(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o666))
            return path
        except FileExistsError:
            continue


@contextlib.contextmanager
def replacing(path):
    """Yields a new file beside path to write into. It takes path's place when the block ends
    well, and is removed on any failure, an interrupt included: path is then as it was. Beside
    it, the rename stays within one file system, and cannot be half done. A path that names a
    device or a pipe is yielded itself, written in place: renamed over, a device would be gone
    for every program."""
    if os.path.exists(path) and not os.path.isfile(path):
        yield path
        return
    folder, name = os.path.split(os.path.abspath(path))
    scratch = None
    try:
        scratch = fresh_file(folder, name)
        yield scratch
        os.replace(scratch, path)
    except BaseException:
        if scratch is not None:
            with contextlib.suppress(OSError):
                os.remove(scratch)
        raise


def write_file(path, text):
    """Writes text to path whole, or leaves path as it was and raises OSError."""
    with replacing(path) as scratch, open(scratch, "w") as f:
        f.write(text)


class _Refused(Exception):
    """What gnuplot said when it failed: the picture it began is dropped."""


def draw(script_for, out):
    """Runs gnuplot on script_for(datadir, picture) and gives the picture out's name once whole:
    gnuplot opens its output before it draws. Returns None, or what went wrong."""
    try:
        with tempfile.TemporaryDirectory() as datadir, replacing(out) as picture:
            done = subprocess.run(["gnuplot"], input=script_for(datadir, picture), text=True,
                                  capture_output=True)
            if done.returncode != 0:
                said = [line.strip() for line in done.stderr.splitlines() if line.strip()]
                last = said[-1] if said else f"status {done.returncode}"
                raise _Refused(f"gnuplot failed: {last}")
    except _Refused as e:
        return str(e)
    except OSError as e:
        return f"cannot write {out}: {file_trouble(e)}"
    return None
