"""What on a machine moves timings, read from its /proc and /sys: for each thing, its state
(fine, moves timings, or not read), what was seen, and what would fix it; and the one line of it
that the tools' reports carry in their context.

Every path is read under a root, / unless a stand-in tree is given, and a file that is missing
or cannot be read makes its reading "not read", never a failure: containers and VMs hide much of
/sys."""

import collections
import os
import re
import time

FINE, MOVES, UNREAD = "fine", "moves timings", "not read"
# The load of the last minute from which other work is taken to share the machine: one task
# runnable all the time.
BUSY_LOAD = 1.0
# The share of the CPUs' time the hypervisor gave to other guests from which it shows in timings.
STOLEN = 0.01
# A CPU busy for less than this share of the interval is called idle.
IDLE = 0.05
CPU = "sys/devices/system/cpu"
# What the firmware of a virtual machine calls its maker or product.
VIRTUAL = re.compile(r"QEMU|KVM|VMware|VirtualBox|Xen|Bochs|Hyper-V|Virtual Machine|Amazon EC2|"
                     r"Google Compute Engine|OpenStack|Parallels|Firecracker|BHYVE", re.IGNORECASE)

# name: what the reading is of; value: a word or two, for the context's line; seen: what it
# means here; fix: what to do about it, empty when nothing is to be done.
Reading = collections.namedtuple("Reading", "name state value seen fix")


class Tree:
    """The files of /proc and /sys under root; read() raises OSError for one that cannot be
    read, whatever the reason."""

    def __init__(self, root="/"):
        self.root = root

    def path(self, relative):
        return os.path.join(self.root, relative)

    def read(self, relative):
        try:
            with open(self.path(relative), encoding="utf-8") as f:
                return f.read()
        except UnicodeDecodeError as e:
            raise OSError(f"not text: {e.reason}") from None

    def first(self, relative):
        """The file's first line, stripped."""
        lines = self.read(relative).splitlines()
        return lines[0].strip() if lines else ""


def unread(name, why):
    return Reading(name, UNREAD, "n/a", why, "")


def cpu_list(text):
    """The CPU numbers of a list such as 0-3,8,10-11; an empty text names none."""
    cpus = []
    for part in filter(None, text.strip().split(",")):
        first, _, last = part.partition("-")
        cpus += range(int(first), int(last or first) + 1)
    return cpus


def list_text(cpus):
    """CPU numbers as a list such as 0-3,8."""
    runs = []
    for cpu in sorted(cpus):
        if runs and cpu == runs[-1][1] + 1:
            runs[-1][1] = cpu
        else:
            runs.append([cpu, cpu])
    return ",".join(str(a) if a == b else f"{a}-{b}" for a, b in runs)


def online_cpus(tree):
    """The online CPUs, from sysfs's list or, without it, its cpuN folders; [] when neither."""
    try:
        return cpu_list(tree.first(f"{CPU}/online"))
    except (OSError, ValueError):
        pass
    try:
        names = os.listdir(tree.path(CPU))
    except OSError:
        return []
    return sorted(int(n[3:]) for n in names if re.fullmatch(r"cpu\d+", n))


def governor(tree, cpus):
    """The frequency governor of every online CPU."""
    name = "governor"
    found = collections.defaultdict(list)
    for cpu in cpus:
        try:
            found[tree.first(f"{CPU}/cpu{cpu}/cpufreq/scaling_governor")].append(cpu)
        except OSError:
            pass
    if not found:
        return unread(name, "no cpufreq/scaling_governor in /sys (hidden in a VM or a "
                            "container, or no driver)")
    seen = ", ".join(f"{g} on {list_text(c)}" for g, c in sorted(found.items()))
    missing = len(cpus) - sum(len(c) for c in found.values())
    if missing:
        seen += f", {missing} CPUs not read"
    if set(found) == {"performance"}:
        return Reading(name, FINE, "performance", seen, "")
    value = "/".join(sorted(found))
    return Reading(name, MOVES, value, seen + ": the clock follows the load",
                   "sudo cpupower frequency-set -g performance")


def turbo(tree):
    """Whether the clock may rise past its base: intel_pstate's no_turbo, else cpufreq's boost."""
    name = "turbo"
    for file, on, fix in (("intel_pstate/no_turbo", "0", "echo 1 | sudo tee "),
                          ("cpufreq/boost", "1", "echo 0 | sudo tee ")):
        try:
            text = tree.first(f"{CPU}/{file}")
        except OSError:
            continue
        if text not in ("0", "1"):
            return unread(name, f"{file} holds '{text}'")
        if text == on:
            return Reading(name, MOVES, "on", f"on ({file} {text}): the clock rises and falls "
                           "with heat and the other cores' work", f"{fix}/{CPU}/{file}")
        return Reading(name, FINE, "off", f"off ({file} {text})", "")
    return unread(name, "no intel_pstate/no_turbo nor cpufreq/boost under /sys")


def huge_pages(tree):
    """Transparent huge pages: always, madvise or never."""
    name = "transparent huge pages"
    file = "sys/kernel/mm/transparent_hugepage/enabled"
    try:
        chosen = re.search(r"\[(\w+)\]", tree.first(file))
    except OSError:
        chosen = None
    if chosen is None:
        return unread(name, "no choice in /sys/kernel/mm/transparent_hugepage/enabled")
    mode = chosen.group(1)
    if mode == "always":
        return Reading(name, MOVES, mode, "always: an array gets huge pages or not as memory "
                       "is fragmented, and khugepaged merges pages during a run",
                       f"echo madvise | sudo tee /{file}")
    return Reading(name, FINE, mode, f"{mode}: only memory that a program asks for", "")


def address_randomisation(tree):
    """Whether each run's stack, heap and libraries lie at new addresses."""
    name = "address randomisation"
    try:
        level = tree.first("proc/sys/kernel/randomize_va_space")
    except OSError:
        return unread(name, "no /proc/sys/kernel/randomize_va_space")
    if level == "0":
        return Reading(name, FINE, "off", "off (0): every run at the same addresses", "")
    if level not in ("1", "2"):
        return unread(name, f"randomize_va_space holds '{level}'")
    return Reading(name, MOVES, f"on ({level})", f"on ({level}): each run's stack, heap and "
                   "libraries move, and their alignment with them",
                   "setarch -R COMMAND, or sudo sysctl kernel.randomize_va_space=0")


def isolated(tree):
    """The CPUs kept from the scheduler's other work (isolcpus), and those without the tick."""
    name = "isolated CPUs"
    try:
        cpus = tree.first(f"{CPU}/isolated")
    except OSError:
        return unread(name, "no /sys/devices/system/cpu/isolated")
    try:
        tickless = tree.first(f"{CPU}/nohz_full")
    except OSError:
        tickless = ""
    tickless = f" (nohz_full {tickless})" if tickless and tickless != "(null)" else ""
    if cpus:
        return Reading(name, FINE, cpus, f"{cpus}{tickless}: pin timed runs there with "
                       f"taskset -c {cpus}", "")
    return Reading(name, MOVES, "none", "none: other tasks and interrupts may run on any CPU",
                   "boot with isolcpus=K nohz_full=K rcu_nocbs=K, then taskset -c K")


# --- the time the CPUs spent, from /proc/stat ---------------------------------------------------

def cpu_times(text):
    """{"cpu": [user, nice, system, idle, iowait, irq, softirq, steal, ...], "cpu0": ...} of a
    /proc/stat, in ticks."""
    times = {}
    for line in text.splitlines():
        fields = line.split()
        if fields and re.fullmatch(r"cpu\d*", fields[0]):
            times[fields[0]] = [int(x) for x in fields[1:]]
    return times


def busy(before, after):
    """The share of the ticks between two readings of one CPU spent on work, or None when no
    tick passed: idle and iowait are rest, guest time is in user time already."""
    spent = [b - a for a, b in zip(before[:8], after[:8])]
    total = sum(spent)
    return None if total <= 0 else 1 - (spent[3] + spent[4]) / total


def idle_cpus(before, after):
    """The CPUs busy for less than IDLE of the time between two readings."""
    shares = {int(k[3:]): busy(before[k], after[k]) for k in after if k != "cpu" and k in before}
    return sorted(cpu for cpu, share in shares.items() if share is not None and share < IDLE)


def load(tree, cpus, idle):
    """The load of the last minute against the CPUs, with the CPUs that were idle."""
    name = "load"
    try:
        one, five, fifteen = (float(x) for x in tree.first("proc/loadavg").split()[:3])
    except (OSError, ValueError):
        return unread(name, "no load averages in /proc/loadavg")
    on = f" on {len(cpus)} CPUs" if cpus else ""
    value = f"{one:.2f}{on}"
    seen = f"{one:.2f} {five:.2f} {fifteen:.2f}{on}"
    if one < BUSY_LOAD:
        return Reading(name, FINE, value, seen, "")
    where = f" (idle just now: {list_text(idle)})" if idle else ""
    return Reading(name, MOVES, value, seen + ": other work shares cores, caches and memory",
                   f"wait, or pin to an idle CPU: taskset -c K{where}")


def steal(before, after, interval):
    """The share of the CPUs' time that the hypervisor gave to others: over the interval between
    two readings of /proc/stat when time passed, else since boot."""
    name = "steal"
    total = after.get("cpu", [])
    if len(total) < 8:
        return unread(name, "no steal column in /proc/stat")
    spent = [b - a for a, b in zip(before.get("cpu", [0] * 8)[:8], total[:8])]
    over = f"over {interval:g} s"
    if sum(spent) <= 0:
        spent, over = total[:8], "since boot"
    share = spent[7] / sum(spent) if sum(spent) > 0 else 0.0
    value = f"{100 * share:.1f} % {over}"
    seen = f"{100 * share:.1f} % of the CPUs' time {over}"
    if share < STOLEN:
        return Reading(name, FINE, value, seen, "")
    return Reading(name, MOVES, value, seen + " went to the host's other guests",
                   "a host that gives this guest CPUs of its own, or bare metal")


# --- what the machine is ------------------------------------------------------------------------

def virtual_machine(tree):
    """Whether this runs under a hypervisor: the CPU's flag, Xen's type, the firmware's name."""
    name = "virtual machine"
    signs, read_any = [], False
    try:
        flags = re.search(r"^flags\s*:(.*)$", tree.read("proc/cpuinfo"), re.MULTILINE)
        read_any = flags is not None
        if flags and "hypervisor" in flags.group(1).split():
            signs.append("the CPU flags name a hypervisor")
    except OSError:
        pass
    for file in ("sys/hypervisor/type", "sys/class/dmi/id/sys_vendor",
                 "sys/class/dmi/id/product_name"):
        try:
            text = tree.first(file)
        except OSError:
            continue
        read_any = True
        if text and (file.startswith("sys/hypervisor") or VIRTUAL.search(text)):
            signs.append(text)
    if signs:
        return Reading(name, MOVES, "yes", f"yes ({'; '.join(signs)}): the host's other work "
                       "shares its CPUs", "quote figures from bare metal; here, compare in "
                       "alternating pairs within one sitting")
    if not read_any:
        return unread(name, "no CPU flags in /proc/cpuinfo nor firmware names under /sys")
    return Reading(name, FINE, "no", "no", "")


def cgroup_paths(tree):
    """The folders of this process's cgroups under /sys/fs/cgroup that may set a CPU quota, the
    process's own first, then the root's."""
    folders = []
    try:
        lines = tree.read("proc/self/cgroup").splitlines()
    except OSError:
        lines = []
    for line in lines:
        _, controllers, path = line.split(":", 2) if line.count(":") >= 2 else ("", "", "")
        if controllers == "":
            folders.append(("v2", f"sys/fs/cgroup{path}".rstrip("/")))
        elif "cpu" in controllers.split(","):
            folders.append(("v1", f"sys/fs/cgroup/{controllers}{path}".rstrip("/")))
    return folders + [("v2", "sys/fs/cgroup"), ("v1", "sys/fs/cgroup/cpu")]


def quota(tree):
    """The CPU time the process's cgroup may take per period, if it is limited."""
    name = "CPU quota"
    for kind, folder in cgroup_paths(tree):
        try:
            if kind == "v2":
                limit, period = tree.first(f"{folder}/cpu.max").split()[:2]
            else:
                limit = tree.first(f"{folder}/cpu.cfs_quota_us")
                period = tree.first(f"{folder}/cpu.cfs_period_us") if limit != "-1" else "0"
        except (OSError, ValueError):
            continue
        if limit in ("max", "-1"):
            return Reading(name, FINE, "none", "none", "")
        try:
            cpus, period_ms = int(limit) / int(period), int(period) / 1000
        except (ValueError, ZeroDivisionError):
            return unread(name, f"{folder} holds '{limit} {period}'")
        value = f"{cpus:.2f} CPUs"
        return Reading(name, MOVES, value, f"{value} every {period_ms:g} ms: past it every task "
                       "of the group waits for the next period", "keep the parallel jobs within "
                       "it, or run where no quota is set")
    return unread(name, "no cpu.max nor cpu.cfs_quota_us under /sys/fs/cgroup")


def read_stat(tree):
    try:
        return cpu_times(tree.read("proc/stat"))
    except (OSError, ValueError):
        return {}


def read_all(root="/", interval=0.5, sleep=time.sleep):
    """Every reading, in the order they are shown; the CPUs' time is watched for interval
    seconds (none: since boot)."""
    tree = Tree(root)
    before = read_stat(tree)
    if interval > 0:
        sleep(interval)
    after = read_stat(tree) if interval > 0 else before
    cpus = online_cpus(tree)
    return [governor(tree, cpus), turbo(tree), huge_pages(tree), address_randomisation(tree),
            isolated(tree), load(tree, cpus, idle_cpus(before, after)),
            steal(before, after, interval), virtual_machine(tree), quota(tree)]


def line(readings):
    """The readings in one line, by state: what moves timings, what is fine, what was not read."""
    parts = []
    for state in (MOVES, FINE):
        named = [f"{r.name} {r.value}" for r in readings if r.state == state]
        if named:
            parts.append(f"{state}: {', '.join(named)}")
    missing = [r.name for r in readings if r.state == UNREAD]
    if missing:
        parts.append(f"{UNREAD}: {', '.join(missing)}")
    return "; ".join(parts)
