"""What a timed run took besides its time, and whether something else took its CPU.

Per run: user and system time, peak memory, voluntary and involuntary context switches and
page faults from wait4 (its own and its reaped children's); per phase, as each label arrives,
the time it waited for a CPU while runnable (the run delay of /proc/PID/schedstat, its own
process), less the tool's own CPU time then, and its CPU migrations (a software counter of
perf_event_open, opened through ctypes
in the child before it runs the program, inherited by what it starts). Where the kernel refuses
either, the figure is None and SOURCES says why.

A row of a run is disturbed when what other tasks took from it (the time it waited for a CPU,
and for each migration the time to refill the private caches of the core it lands on) could
move both what the tables print of it: half the last place of its ratio (0.05 % of the row) and
half that of its seconds (0.5 ms), whichever is larger. Less is within what measuring itself
costs a phase on the program's own CPU (the kernel's work on the terminal at each label, the
switches to and from the tool: 0 to 0.15 ms a phase on a quiet core, the tool's own CPU time
left out).
"""

import ctypes
import errno
import functools
import os
import platform
import socket
import struct
import time

# Half the last place of a ratio printed to three places, and of seconds printed to three
# places: a disturbance must pass both to move what the tables print of a run.
DISTURBED_SHARE = 0.0005
DISTURBED_SECONDS = 0.0005
# The rate at which a core refills its private caches after a migration, in bytes per second:
# about one core's rate from memory.
REFILL_RATE = 10e9
# When sysfs does not say: 32 KiB of each first-level cache and 1 MiB of the second.
PRIVATE_CACHE = (32 + 32 + 1024) * 1024

# perf_event_open: the system call's number by machine, its software counter of migrations,
# and the bits of the attribute's flags (linux/perf_event.h).
PERF_EVENT_OPEN = {"x86_64": 298, "aarch64": 241, "i686": 336, "armv7l": 364, "ppc64le": 319,
                   "s390x": 331, "riscv64": 241}
PERF_TYPE_SOFTWARE = 1
PERF_COUNT_SW_CPU_MIGRATIONS = 4
DISABLED, INHERIT, ENABLE_ON_EXEC = 1 << 0, 1 << 1, 1 << 12
PERF_FLAG_FD_CLOEXEC = 1 << 3
# The attribute's first version, 64 bytes: all that a software counter needs.
ATTR_SIZE = 64


class Attr(ctypes.Structure):
    _fields_ = [("type", ctypes.c_uint32), ("size", ctypes.c_uint32),
                ("config", ctypes.c_uint64), ("sample_period", ctypes.c_uint64),
                ("sample_type", ctypes.c_uint64), ("read_format", ctypes.c_uint64),
                ("flags", ctypes.c_uint64), ("wakeup_events", ctypes.c_uint32),
                ("bp_type", ctypes.c_uint32), ("config1", ctypes.c_uint64)]


@functools.lru_cache(maxsize=None)
def _syscall():
    try:
        return ctypes.CDLL(None, use_errno=True).syscall
    except (OSError, AttributeError):
        return None


def perf_event_open():
    """A counter of this process's migrations from its next exec on, inherited by the
    processes it starts: (descriptor, None), or (None, the errno or a reason) where there is
    none."""
    number, call = PERF_EVENT_OPEN.get(platform.machine()), _syscall()
    if number is None or call is None:
        return None, f"no known perf_event_open on {platform.machine()}"
    attr = Attr(type=PERF_TYPE_SOFTWARE, size=ATTR_SIZE, config=PERF_COUNT_SW_CPU_MIGRATIONS,
                flags=DISABLED | INHERIT | ENABLE_ON_EXEC)
    fd = call(ctypes.c_long(number), ctypes.byref(attr), 0, -1, -1, PERF_FLAG_FD_CLOEXEC)
    return (fd, None) if fd >= 0 else (None, ctypes.get_errno())


def refusal(reason):
    """Why there is no counter, in words."""
    if isinstance(reason, str):
        return reason
    if reason in (errno.EACCES, errno.EPERM):
        try:
            with open("/proc/sys/kernel/perf_event_paranoid") as f:
                level = f.read().strip()
        except OSError:
            level = "unknown"
        return f"perf_event_open refused (perf_event_paranoid {level})"
    return f"perf_event_open failed: {os.strerror(reason)}"


class Counter:
    """The migrations of one run: opened by the child itself just before it runs the program
    (before_exec) and handed to the tool over a socket, so that it counts from the program's
    first instruction on and is read after its exit."""

    def __init__(self):
        self.ours, self.theirs = socket.socketpair()
        self.fd, self.why = None, None

    def before_exec(self):
        """In the child: opens the counter and sends it, or the reason there is none."""
        fd, why = perf_event_open()
        if fd is None:
            said = f"errno {why}" if isinstance(why, int) else f"text {why}"
            socket.send_fds(self.theirs, [said.encode()], [])
        else:
            socket.send_fds(self.theirs, [b"fd"], [fd])

    def started(self):
        """In the tool, once the child runs the program: takes what it sent."""
        self.theirs.close()
        try:
            message, fds, _, _ = socket.recv_fds(self.ours, 256, 1)
        except OSError as e:
            message, fds = f"text no counter came: {e.strerror}".encode(), []
        if fds:
            self.fd = fds[0]
            return
        kind, _, said = message.decode(errors="replace").partition(" ")
        self.why = refusal(int(said) if kind == "errno" else said or "no counter came")

    def read(self):
        """The migrations so far, or None without a counter."""
        if self.fd is None:
            return None
        try:
            return struct.unpack("Q", os.read(self.fd, 8))[0]
        except (OSError, struct.error):
            return None

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None
        self.ours.close()
        self.theirs.close()


class Sampler:
    """What other tasks have taken from a running child so far: its wait on a run queue
    (/proc/PID/schedstat, kept open and read again; still readable once it has exited, until it
    is reaped), its migrations, and this tool's own CPU time, which delays the child whenever
    the tool runs on its CPU, as it does at each label it reads."""

    def __init__(self, pid, counter):
        self.pid, self.counter, self.fd = pid, counter, None
        try:
            self.fd = os.open(f"/proc/{pid}/schedstat", os.O_RDONLY)
        except OSError:
            pass

    @staticmethod
    def start():
        """The mark before the child exists: nothing waited, nothing migrated."""
        return 0.0, 0, time.thread_time()

    def run_delay(self):
        if self.fd is None:
            return None
        try:
            return int(os.pread(self.fd, 256, 0).split()[1]) / 1e9
        except (OSError, IndexError, ValueError):
            return None

    def sample(self):
        """(run delay, migrations, the tool's CPU time) now."""
        return self.run_delay(), self.counter.read(), time.thread_time()

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


def exited(pid):
    """Whether pid has exited, leaving it to be reaped."""
    try:
        return os.waitid(os.P_PID, pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None
    except ChildProcessError:
        return True


def wait_exit(pid):
    """Waits until pid has exited, leaving it to be reaped."""
    try:
        os.waitid(os.P_PID, pid, os.WEXITED | os.WNOWAIT)
    except ChildProcessError:
        pass


def reap(child):
    """Reaps an exited child with wait4, setting its status as Popen would; returns its
    resource use, or None when it was reaped already."""
    try:
        _, status, usage = os.wait4(child.pid, 0)
    except ChildProcessError:
        return None
    child.returncode = os.waitstatus_to_exitcode(status)
    return usage


@functools.lru_cache(maxsize=None)
def private_cache(base="/sys/devices/system/cpu/cpu0/cache"):
    """The bytes of the first core's own caches, its first and second levels, from sysfs."""
    total = 0
    try:
        entries = os.listdir(base)
    except OSError:
        return PRIVATE_CACHE
    for entry in entries:
        try:
            with open(os.path.join(base, entry, "level")) as f:
                level = int(f.read())
            with open(os.path.join(base, entry, "size")) as f:
                size = f.read().strip()
        except (OSError, ValueError):
            continue
        if level <= 2 and size.endswith("K") and size[:-1].isdigit():
            total += int(size[:-1]) * 1024
    return total or PRIVATE_CACHE


def migration_cost():
    """The seconds a migration is counted as: the private caches refilled."""
    return private_cache() / REFILL_RATE


def record(usage, marks, rows, why=None):
    """One run's resources: usage from wait4 (None: not known), and marks, the Sampler's
    samples before the child, at the start of each phase and at the exit, for rows (the phases
    and the whole run); why, the reason there was no counter of migrations."""
    spans = [(marks[k + 1], marks[k + 2]) for k in range(len(rows) - 1)] + [(marks[0], marks[-1])]
    phases = {row: span(*ends) for row, ends in zip(rows, spans)}
    out = used(usage)
    whole = phases[rows[-1]]
    out.update(migrations=whole["migrations"], waited_s=whole["waited_s"], phases=phases)
    if whole["migrations"] is None:
        out["migrations_why"] = why or "no counter"
    return out


def used(usage):
    """What wait4 says a program used, by name; None for each figure without it."""
    out = dict.fromkeys(("user_s", "system_s", "max_rss_kib", "voluntary_switches",
                         "involuntary_switches", "minor_faults", "major_faults"))
    if usage is not None:
        out.update(user_s=usage.ru_utime, system_s=usage.ru_stime, max_rss_kib=usage.ru_maxrss,
                   voluntary_switches=usage.ru_nvcsw, involuntary_switches=usage.ru_nivcsw,
                   minor_faults=usage.ru_minflt, major_faults=usage.ru_majflt)
    return out


def span(before, after):
    """What other tasks took between two marks: the child's wait less the tool's own CPU time,
    and its migrations; the tool's time beside them."""
    waited, tool = delta(before[0], after[0]), after[2] - before[2]
    return {"waited_s": None if waited is None else max(0.0, waited - tool),
            "migrations": delta(before[1], after[1]), "tool_s": tool}


def delta(before, after):
    return None if before is None or after is None else after - before


def taken(phase):
    """The seconds other tasks may have taken from a phase: its wait for a CPU and its
    migrations' refills; None where neither is known."""
    waited, moved = phase["waited_s"], phase["migrations"]
    if waited is None and moved is None:
        return None
    return (waited or 0.0) + (moved or 0) * migration_cost()


def disturbed(resources, times):
    """The rows of a run (times: {row: seconds}) that other tasks may have moved by more than
    DISTURBED_SHARE of the row and DISTURBED_SECONDS."""
    out = []
    for row, phase in resources["phases"].items():
        lost = taken(phase)
        if lost is not None and lost > max(DISTURBED_SHARE * times.get(row, 0),
                                           DISTURBED_SECONDS):
            out.append(row)
    return out


def sources(resources):
    """Where the figures of these runs came from, or why one is missing ("not ...")."""
    missing = [r["migrations_why"] for r in resources if r["migrations"] is None]
    waited = [r["waited_s"] for r in resources]
    return {"usage": "wait4",
            "migrations": (f"not counted: {missing[0]}" if missing else
                           "perf_event_open's software counter cpu-migrations, through ctypes"),
            "waited": ("not read: the kernel gives no /proc/PID/schedstat" if None in waited
                       else "/proc/PID/schedstat's run delay")}


def summed(resources):
    """The runs' resources added up (the peak memory their largest), None where a run lacks
    a figure."""
    def total(key):
        values = [r[key] for r in resources]
        return None if None in values else sum(values)
    out = {key: total(key) for key in ("user_s", "system_s", "voluntary_switches",
                                       "involuntary_switches", "minor_faults", "major_faults",
                                       "migrations", "waited_s")}
    peaks = [r["max_rss_kib"] for r in resources]
    out["max_rss_kib"] = None if None in peaks else max(peaks)
    return out
