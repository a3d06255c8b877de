"""tools/system-check and its readings, on stand-in /proc and /sys trees: each reading fine,
moving timings or not read, a file missing or unreadable (a folder in its place, which even root
cannot read as a file) never a failure; the CPUs' time over an interval; the tool's text, JSON
and line, and its refusals; and the line the tools' reports carry."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

from tool_fixture import TOOLS

import system_readings
import tool_context
from system_readings import FINE, MOVES, UNREAD

TOOL = os.path.join(TOOLS, "system-check")
CPU = "sys/devices/system/cpu"
DIR = object()  # a folder where a file is read: unreadable, whoever runs the test
STAT = "cpu  100 0 50 800 50 0 0 {steal} 0 0\ncpu0 50 0 25 400 25 0 0 0 0 0\n" \
       "cpu1 50 0 25 400 25 0 0 0 0 0\nintr 1 2 3\n"
# A machine where every reading is there and fine.
QUIET = {
    f"{CPU}/online": "0-1\n",
    f"{CPU}/cpu0/cpufreq/scaling_governor": "performance\n",
    f"{CPU}/cpu1/cpufreq/scaling_governor": "performance\n",
    f"{CPU}/intel_pstate/no_turbo": "1\n",
    "sys/kernel/mm/transparent_hugepage/enabled": "always [madvise] never\n",
    "proc/sys/kernel/randomize_va_space": "0\n",
    f"{CPU}/isolated": "1\n",
    "proc/loadavg": "0.10 0.20 0.30 1/100 4242\n",
    "proc/stat": STAT.format(steal=0),
    "proc/cpuinfo": "processor\t: 0\nflags\t\t: fpu sse2 avx2\n",
    "proc/self/cgroup": "0::/\n",
    "sys/fs/cgroup/cpu.max": "max 100000\n",
}
NAMES = ["governor", "turbo", "transparent huge pages", "address randomisation",
         "isolated CPUs", "load", "steal", "virtual machine", "CPU quota"]


def write_tree(root, files):
    """files: {path under root: its text, or DIR for a folder in its place}."""
    for path, text in files.items():
        full = os.path.join(root, path)
        if text is DIR:
            os.makedirs(full, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


class Fixture(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="system-check-")
        self.addCleanup(self.dir.cleanup)
        self.count = 0

    def tree(self, files, base=QUIET):
        """A stand-in root of base with files over it; a value of None leaves a file out."""
        self.count += 1
        root = os.path.join(self.dir.name, f"root{self.count}")
        merged = {**base, **files}
        write_tree(root, {k: v for k, v in merged.items() if v is not None})
        return root

    def reading(self, files, name):
        readings = system_readings.read_all(self.tree(files), interval=0)
        return next(r for r in readings if r.name == name)


class Readings(Fixture):
    def test_each_reading_fine_moving_or_not_read(self):
        gov = f"{CPU}/cpu1/cpufreq/scaling_governor"
        thp = "sys/kernel/mm/transparent_hugepage/enabled"
        aslr = "proc/sys/kernel/randomize_va_space"
        cases = [
            ("governor", {}, FINE, "performance on 0-1"),
            ("governor", {gov: "powersave\n"}, MOVES, "performance on 0, powersave on 1"),
            ("governor", {gov: DIR}, FINE, "1 CPUs not read"),
            ("governor", {gov: None, f"{CPU}/cpu0/cpufreq/scaling_governor": None}, UNREAD,
             "no cpufreq"),
            # Without the online list, the CPUs are sysfs's cpuN folders.
            ("governor", {f"{CPU}/online": DIR, gov: "ondemand\n"}, MOVES, "ondemand on 1"),
            ("turbo", {}, FINE, "off (intel_pstate/no_turbo 1)"),
            ("turbo", {f"{CPU}/intel_pstate/no_turbo": "0\n"}, MOVES, "on (intel_pstate"),
            ("turbo", {f"{CPU}/intel_pstate/no_turbo": DIR, f"{CPU}/cpufreq/boost": "1\n"},
             MOVES, "on (cpufreq/boost 1)"),
            ("turbo", {f"{CPU}/intel_pstate/no_turbo": None, f"{CPU}/cpufreq/boost": "0\n"},
             FINE, "off (cpufreq/boost 0)"),
            ("turbo", {f"{CPU}/intel_pstate/no_turbo": "yes\n"}, UNREAD, "holds 'yes'"),
            ("turbo", {f"{CPU}/intel_pstate/no_turbo": None}, UNREAD, "no intel_pstate"),
            ("transparent huge pages", {}, FINE, "madvise"),
            ("transparent huge pages", {thp: "[always] madvise never\n"}, MOVES, "khugepaged"),
            ("transparent huge pages", {thp: "always madvise [never]\n"}, FINE, "never"),
            ("transparent huge pages", {thp: "always\n"}, UNREAD, "no choice"),
            ("transparent huge pages", {thp: DIR}, UNREAD, "no choice"),
            ("address randomisation", {}, FINE, "off (0)"),
            ("address randomisation", {aslr: "2\n"}, MOVES, "on (2)"),
            ("address randomisation", {aslr: "1\n"}, MOVES, "on (1)"),
            ("address randomisation", {aslr: "7\n"}, UNREAD, "holds '7'"),
            ("address randomisation", {aslr: None}, UNREAD, "no /proc/sys"),
            ("isolated CPUs", {f"{CPU}/nohz_full": "1\n"}, FINE, "1 (nohz_full 1)"),
            ("isolated CPUs", {f"{CPU}/isolated": "\n"}, MOVES, "none"),
            ("isolated CPUs", {f"{CPU}/isolated": DIR}, UNREAD, "no /sys"),
            ("load", {}, FINE, "0.10 0.20 0.30 on 2 CPUs"),
            ("load", {"proc/loadavg": "1.50 0.20 0.30 1/100 4242\n"}, MOVES, "1.50 0.20"),
            ("load", {"proc/loadavg": "busy\n"}, UNREAD, "no load averages"),
            ("load", {"proc/loadavg": DIR}, UNREAD, "no load averages"),
            # Read at once, the steal is that since boot: 20 ticks of 1,020.
            ("steal", {}, FINE, "0.0 % of the CPUs' time since boot"),
            ("steal", {"proc/stat": STAT.format(steal=20)}, MOVES, "2.0 % of the CPUs' time"),
            ("steal", {"proc/stat": "cpu  1 2 3 4 5 6 7\n"}, UNREAD, "no steal column"),
            ("steal", {"proc/stat": DIR}, UNREAD, "no steal column"),
            ("virtual machine", {}, FINE, "no"),
            ("virtual machine", {"proc/cpuinfo": "flags\t: fpu hypervisor\n"}, MOVES,
             "the CPU flags name a hypervisor"),
            ("virtual machine", {"proc/cpuinfo": DIR, "sys/class/dmi/id/sys_vendor": "QEMU\n"},
             MOVES, "yes (QEMU)"),
            ("virtual machine", {"proc/cpuinfo": DIR, "sys/hypervisor/type": "xen\n"}, MOVES,
             "yes (xen)"),
            ("virtual machine", {"proc/cpuinfo": DIR,
                                 "sys/class/dmi/id/sys_vendor": "Dell Inc.\n"}, FINE, "no"),
            ("virtual machine", {"proc/cpuinfo": DIR}, UNREAD, "no CPU flags"),
            ("CPU quota", {}, FINE, "none"),
            ("CPU quota", {"sys/fs/cgroup/cpu.max": "200000 100000\n"}, MOVES,
             "2.00 CPUs every 100 ms"),
            # The process's own cgroup before the root's.
            ("CPU quota", {"proc/self/cgroup": "0::/job\n",
                           "sys/fs/cgroup/job/cpu.max": "50000 100000\n"}, MOVES, "0.50 CPUs"),
            ("CPU quota", {"proc/self/cgroup": "3:cpu,cpuacct:/\n",
                           "sys/fs/cgroup/cpu.max": None,
                           "sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us": "-1\n"}, FINE, "none"),
            ("CPU quota", {"proc/self/cgroup": DIR, "sys/fs/cgroup/cpu.max": None,
                           "sys/fs/cgroup/cpu/cpu.cfs_quota_us": "150000\n",
                           "sys/fs/cgroup/cpu/cpu.cfs_period_us": "100000\n"}, MOVES,
             "1.50 CPUs"),
            ("CPU quota", {"sys/fs/cgroup/cpu.max": "lots 0\n"}, UNREAD, "holds 'lots 0'"),
            ("CPU quota", {"sys/fs/cgroup/cpu.max": DIR}, UNREAD, "no cpu.max"),
        ]
        for name, files, state, seen in cases:
            with self.subTest(name=name, files=files):
                r = self.reading(files, name)
                self.assertEqual(r.state, state, r)
                self.assertIn(seen, r.seen)
                # Only what moves timings has a fix to give, and it always has one.
                self.assertEqual(bool(r.fix), state == MOVES, r)

    def test_an_empty_tree_reads_nothing_and_fails_nothing(self):
        readings = system_readings.read_all(self.tree({}, base={}), interval=0)
        self.assertEqual([r.name for r in readings], NAMES)
        self.assertEqual({r.state for r in readings}, {UNREAD})
        self.assertEqual(system_readings.line(readings), f"{UNREAD}: {', '.join(NAMES)}")

    def test_over_an_interval_the_steal_and_the_idle_cpus_are_those_of_the_interval(self):
        # Over the interval cpu0 worked 90 of 100 ticks (20 of them stolen), cpu1 1 of 100.
        root = self.tree({"proc/loadavg": "2.00 1.00 1.00 1/100 4242\n"})
        after = ("cpu  171 0 50 909 50 0 0 20 0 0\ncpu0 120 0 25 410 25 0 0 20 0 0\n"
                 "cpu1 51 0 25 499 25 0 0 0 0 0\n")

        def sleep(seconds):
            self.assertEqual(seconds, 0.25)
            write_tree(root, {"proc/stat": after})

        readings = {r.name: r for r in system_readings.read_all(root, 0.25, sleep)}
        self.assertEqual(readings["steal"].state, MOVES)
        self.assertEqual(readings["steal"].value, "10.0 % over 0.25 s")
        self.assertEqual(readings["load"].state, MOVES)
        self.assertIn("(idle just now: 1)", readings["load"].fix)

    def test_cpu_lists_read_and_written(self):
        cases = [("0-3,8,10-11", [0, 1, 2, 3, 8, 10, 11], "0-3,8,10-11"), ("5", [5], "5"),
                 ("", [], ""), ("0,2", [0, 2], "0,2")]
        for text, cpus, written in cases:
            with self.subTest(text=text):
                self.assertEqual(system_readings.cpu_list(text), cpus)
                self.assertEqual(system_readings.list_text(cpus), written)


def tool(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True,
                          timeout=60, stdin=subprocess.DEVNULL)


class Tool(Fixture):
    def test_one_line_a_reading_then_the_sum_the_json_and_the_line_agreeing(self):
        root = self.tree({"proc/sys/kernel/randomize_va_space": "2\n",
                          f"{CPU}/intel_pstate/no_turbo": None})
        shown = tool("--root", root, "--interval", "0")
        self.assertEqual((shown.returncode, shown.stderr), (0, ""))
        lines = shown.stdout.splitlines()
        self.assertEqual([line.split("  ")[0] for line in lines[:-1]], NAMES)
        self.assertEqual(lines[-1], "1 of 9 move timings, 1 not read")
        aslr = lines[NAMES.index("address randomisation")]
        self.assertRegex(aslr, r"  moves timings  on \(2\): .*; fix: setarch -R")
        self.assertRegex(lines[NAMES.index("turbo")], r"  not read  +no intel_pstate")

        report = json.loads(tool("--root", root, "--interval", "0", "--json").stdout)
        states = {r["name"]: r["state"] for r in report["readings"]}
        self.assertEqual(states["address randomisation"], MOVES)
        self.assertEqual(states["turbo"], UNREAD)
        self.assertEqual(set(report["readings"][0]), {"name", "state", "value", "seen", "fix"})
        line = tool("--root", root, "--interval", "0", "--line").stdout
        self.assertEqual(line, report["line"] + "\n")
        self.assertTrue(line.startswith("moves timings: address randomisation on (2); fine: "))
        self.assertTrue(line.endswith("; not read: turbo\n"))
        # The line the reports carry is the tool's.
        self.assertEqual(tool_context.system_line(root), report["line"])

    def test_this_machine_read_whatever_it_hides(self):
        shown = tool("--interval", "0.1")
        self.assertEqual((shown.returncode, shown.stderr), (0, ""))
        self.assertEqual(len(shown.stdout.splitlines()), len(NAMES) + 1)
        self.assertTrue(tool_context.system_line())

    def test_refusals_are_one_line_with_status_2(self):
        cases = [(["--root", os.path.join(self.dir.name, "none")], "not a folder"),
                 (["--interval", "-1"], "invalid interval value"),
                 (["--interval", "61"], "invalid interval value"),
                 (["--interval", "nan"], "invalid interval value"),
                 (["--json", "--line"], "not allowed with"),
                 (["extra"], "unrecognized arguments")]
        for args, said in cases:
            with self.subTest(args=args):
                r = tool(*args)
                self.assertEqual((r.returncode, r.stdout), (2, ""))
                self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
                self.assertIn(said, r.stderr)
                self.assertTrue(r.stderr.startswith("system-check: "))


if __name__ == "__main__":
    unittest.main()
