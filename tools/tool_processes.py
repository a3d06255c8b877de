"""How the tools start and end what they run: the signals that end a tool, turned into Stop;
a program started in a process group of its own, or in one group for all, that dies with the
tool however the tool ends; and the ending of a group, at once or asked first."""

import contextlib
import ctypes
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


def killed_with_parent(then=None):
    """What a child runs before its program: the kernel kills it once this process is gone, by
    whatever means it went, even SIGKILL. A parent already gone leaves it to end at once. then,
    when given, runs after, the last thing before the program."""
    prctl, parent = _prctl(), os.getpid()

    def arm():
        if prctl is not None and prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0) == 0 \
                and os.getppid() != parent:
            os._exit(1)
        if then is not None:
            then()

    return arm


def start_group(command, signals, before_exec=None, **popen):
    """Starts command in a session, and so a process group, of its own, signals held until the
    caller has it: a signal then either comes before it exists or finds it to end. It dies with
    this process; before_exec, when given, runs in the child just before the command. Raises
    OSError when it cannot be started."""
    signals.hold()
    try:
        child = subprocess.Popen(command, start_new_session=True,
                                 preexec_fn=killed_with_parent(before_exec), **popen)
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
