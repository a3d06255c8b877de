"""tools/phase-times and tools/compare-revision against stand-in programs with known phases."""

import datetime
import importlib.machinery
import importlib.util
import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools")
TOOL = os.path.join(TOOLS, "phase-times")
COMPARE = os.path.join(TOOLS, "compare-revision")


def labels(insertion, quicksort, merge):
    """A shell stand-in's body: the three labels, each phase lasting the seconds given."""
    return (f'printf "Tri Insertion: \\n"; sleep {insertion}; printf "Tri Rapide: \\n"; sleep {quicksort}; '
            f'printf "Tri Fusion: \\n"; sleep {merge}')


LABELS = labels(0.01, 0.06, 0.02)
QUICK = labels(0, 0.01, 0)
FAST = labels(0.02, 0.06, 0.05)
SLOW = labels(0.04, 0.12, 0.10)
ROWS = ["insertion", "quicksort", "merge", "total", "quicksort - fill*", "merge - fill*"]
# Never flushes: through a pipe the C library holds the labels until exit, on a terminal it writes
# each at its newline.
UNFLUSHED_C = r"""
#include <stdio.h>
#include <unistd.h>
int main(void) {
  printf("Tri Insertion: \n"); usleep(20000);
  printf("Tri Rapide: \n"); usleep(100000);
  printf("Tri Fusion: \n"); usleep(30000);
  return 0;
}
"""
UNFLUSHED_PYTHON = """#!{python}
import os, time
out = open(1, "w", buffering=1 if os.isatty(1) else 8192)
out.write("Tri Insertion: \\n"); time.sleep(0.02)
out.write("Tri Rapide: \\n"); time.sleep(0.1)
out.write("Tri Fusion: \\n"); time.sleep(0.03)
"""


def load_tool():
    loader = importlib.machinery.SourceFileLoader("phase_times", TOOL)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("phase_times", loader))
    loader.exec_module(module)
    return module


def git(cwd, *args):
    env = dict(os.environ, GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@t", GIT_COMMITTER_NAME="t",
               GIT_COMMITTER_EMAIL="t@t")
    return subprocess.run(["git", "-C", cwd, *args], capture_output=True, text=True, env=env, check=True)


class Fixture(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def program(self, body, name="fake"):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + body + "\n")
        os.chmod(path, stat.S_IRWXU)
        return path

    def run_tool(self, *args, tool=TOOL, **kwargs):
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        return subprocess.run([sys.executable, tool, *args], capture_output=True, text=True, timeout=120,
                              **kwargs)

    def report(self, *args):
        result = self.run_tool("--json", *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)

    def assertOneLineError(self, result, message, tool="phase-times"):
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(result.stdout, "")
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        self.assertTrue(result.stderr.startswith(f"{tool}: "), result.stderr)
        self.assertIn(message, result.stderr)


class TableTest(Fixture):
    def test_table_has_the_context_then_every_phase_the_whole_run_and_the_net_rows(self):
        for runs, heading in (("1", "(1 run)"), ("2", "(2 runs)")):
            with self.subTest(runs=runs):
                result = self.run_tool("-n", runs, self.program(LABELS))
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stdout.splitlines()
                self.assertTrue(lines[0].startswith("context: "), lines[0])
                self.assertTrue(lines[1].endswith(heading), lines[1])
                self.assertEqual(lines[2].split(), ["phase", "min", "s", "median", "s", "max", "s", "mean", "s",
                                                    "stdev", "s"])
                self.assertEqual([line.rsplit(None, 5)[0] for line in lines[3:9]], ROWS)
                self.assertTrue(lines[9].startswith("* estimate"), lines[9])
                for line in lines[3:9]:
                    stdev = line.split()[-1]
                    self.assertTrue(stdev == "n/a" if runs == "1" else stdev.replace(".", "").isdigit(), line)

    def test_json_gives_the_phase_lengths_and_their_spread(self):
        report = self.report("-n", "2", self.program(LABELS))
        seconds = report["seconds"]
        self.assertEqual(report["runs"], 2)
        # The stand-in sleeps 0.01 s, 0.06 s and 0.02 s after its labels.
        self.assertGreaterEqual(seconds["insertion"]["min"], 0.008)
        self.assertGreaterEqual(seconds["quicksort"]["min"], 0.05)
        self.assertLess(seconds["merge"]["max"], seconds["quicksort"]["min"])
        self.assertGreaterEqual(seconds["total"]["min"],
                                sum(seconds[p]["min"] for p in ("insertion", "quicksort", "merge")))
        for key, row in seconds.items():
            with self.subTest(key):
                values = report["samples"][key]
                self.assertEqual(len(values), 2)
                self.assertLessEqual(row["min"], row["median"])
                self.assertLessEqual(row["median"], row["max"])
                self.assertAlmostEqual(row["mean"], sum(values) / 2)
                self.assertAlmostEqual(row["stdev"], abs(values[0] - values[1]) / 2 ** 0.5)

    def test_net_of_fill_is_each_run_s_sort_less_its_insertion_phase(self):
        report = self.report("-n", "1", self.program(LABELS))
        samples = report["samples"]
        for phase in ("quicksort", "merge"):
            with self.subTest(phase):
                net = report["net_of_fill"][phase]
                self.assertAlmostEqual(net["median"], samples[phase][0] - samples["insertion"][0])
                self.assertIsNone(net["stdev"])

    def test_markdown_tables_have_a_header_a_rule_and_one_row_per_phase(self):
        for args, widths in ((["-n", "1", self.program(LABELS)], [6]),
                             (["-n", "1", self.program(LABELS), "--against", self.program(LABELS, "b")],
                              [6, 6, 6])):
            with self.subTest(against="--against" in args):
                result = self.run_tool("--markdown", *args)
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stdout.splitlines()
                self.assertTrue(lines[0].startswith("Context: "), lines[0])
                tables, row = [], None
                for line in lines:
                    if line.startswith("|"):
                        if row is None:
                            row = []
                            tables.append(row)
                        row.append(line)
                    else:
                        row = None
                self.assertEqual([len(t[0].split("|")) - 2 for t in tables], widths)
                for table in tables:
                    self.assertRegex(table[1], r"^\|---\|(---:?\|)+$")
                    self.assertEqual([r.split("|")[1].strip() for r in table[2:]], ROWS)
                    self.assertTrue(all(r.count("|") == table[0].count("|") for r in table))
                self.assertIn("\\* estimate", result.stdout)

    def test_live_status_line_on_a_terminal_stderr(self):
        master, slave = os.openpty()
        try:
            result = subprocess.run([sys.executable, TOOL, "-n", "1", self.program(labels(0, 0.2, 0))],
                                    stdout=subprocess.PIPE, stderr=slave, stdin=subprocess.DEVNULL, timeout=60)
            os.close(slave)
            shown = b""
            while True:
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # every writer is gone
                    break
                if not chunk:
                    break
                shown += chunk
        finally:
            os.close(master)
        self.assertEqual(result.returncode, 0)
        self.assertIn(b"run 1/1: quicksort", shown)
        self.assertTrue(shown.endswith(b"\r\x1b[K"), shown)


class ContextTest(Fixture):
    def copy_tool(self, into):
        os.makedirs(os.path.join(into, "tools"))
        shutil.copy(TOOL, os.path.join(into, "tools"))
        return os.path.join(into, "tools", "phase-times")

    @staticmethod
    def append(path):
        with open(path, "a") as f:
            f.write("\n")

    def test_context_names_the_machine_the_date_and_the_tree_s_revision(self):
        if shutil.which("git") is None:
            self.skipTest("git not found")
        program = self.program(QUICK)
        tree = os.path.join(self.dir.name, "tree")
        tool = self.copy_tool(tree)
        git(tree, "init", "-q")
        git(tree, "add", ".")
        git(tree, "commit", "-qm", "tool")
        head = git(tree, "rev-parse", "--short", "HEAD").stdout.strip()
        plain = os.path.join(self.dir.name, "plain")
        cases = [("committed", tool, lambda: None, head),
                 ("changed", tool, lambda: self.append(tool), head + "+dirty"),
                 ("not a git tree", self.copy_tool(plain), lambda: None, "unknown")]
        for name, path, change, revision in cases:
            with self.subTest(name):
                change()
                result = self.run_tool("-n", "1", "--json", program, tool=path)
                self.assertEqual(result.returncode, 0, result.stderr)
                ctx = json.loads(result.stdout)["context"]
                self.assertEqual(ctx["revision"], revision)
                self.assertEqual(set(ctx), {"cpu", "cores", "kernel", "date", "revision", "load_average"})
                self.assertGreaterEqual(ctx["cores"], 1)
                self.assertEqual(len(ctx["load_average"]), 3)
                when = datetime.datetime.fromisoformat(ctx["date"])
                self.assertLess(abs(datetime.datetime.now(datetime.timezone.utc) - when).total_seconds(), 600)
                line = self.run_tool("-n", "1", program, tool=path).stdout.splitlines()[0]
                for value in (ctx["cpu"], ctx["kernel"], f"revision {revision},", f"{ctx['cores']} cores"):
                    self.assertIn(value, line)


class AgainstTest(Fixture):
    def test_ratio_of_medians_and_its_interval(self):
        fast, slow = self.program(FAST, "fast"), self.program(SLOW, "slow")
        # Sleeps are exact to a few milliseconds on a loaded machine: the margins say "about".
        cases = [("itself", fast, fast, 0.75, 1.33, None),
                 ("twice as slow", fast, slow, 0.35, 0.7, "faster"),
                 ("twice as fast", slow, fast, 1.4, 2.9, "slower")]
        # Taken side by side to keep the suite short: the stand-ins only sleep.
        children = [subprocess.Popen([sys.executable, TOOL, "--json", "-n", "5", a, "--against", b],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
                    for _, a, b, *_ in cases]
        results = [child.communicate(timeout=120) + (child.returncode,) for child in children]
        for (name, a, b, low, high, verdict), (out, err, status) in zip(cases, results):
            with self.subTest(name):
                self.assertEqual(status, 0, err)
                report = json.loads(out)
                self.assertEqual(report["against"]["program"], b)
                self.assertEqual(len(report["against"]["samples"]["total"]), 5)
                for key in ("quicksort", "merge", "total"):
                    r = report["ratio"][key]
                    self.assertLessEqual(r["low"], r["median"])
                    self.assertLessEqual(r["median"], r["high"])
                    self.assertGreater(r["low"], low, key)
                    self.assertLess(r["high"], high, key)
                    if verdict:
                        self.assertEqual(r["verdict"], verdict, key)
                self.assertEqual(set(report["ratio_net_of_fill"]), {"quicksort", "merge"})

    def test_plain_table_shows_both_programs_and_the_ratio(self):
        result = self.run_tool("-n", "2", self.program(FAST, "fast"), "--against", self.program(SLOW, "slow"))
        self.assertEqual(result.returncode, 0, result.stderr)
        out = result.stdout
        self.assertIn("fast (2 runs)", out)
        self.assertIn("slow (2 runs, taken in turn with A's)", out)
        ratio_rows = out.split("A against B")[1].splitlines()[2:8]
        self.assertEqual([row.split("  ")[0].strip() for row in ratio_rows], ROWS)
        self.assertTrue(all(row.endswith("too few runs") for row in ratio_rows), ratio_rows)
        self.assertIn("a verdict needs at least 5 runs", out)

    def test_programs_run_in_turn(self):
        log = os.path.join(self.dir.name, "log")
        a = self.program(f"echo A >> {log}; " + QUICK, "a")
        b = self.program(f"echo B >> {log}; " + QUICK, "b")
        self.assertEqual(self.run_tool("-n", "3", a, "--against", b).returncode, 0)
        with open(log) as f:
            self.assertEqual(f.read().split(), ["A", "B"] * 3)


class RatioTest(unittest.TestCase):
    """The interval and the verdict on runs whose figures are fixed."""

    @classmethod
    def setUpClass(cls):
        cls.tool = load_tool()

    def test_verdicts(self):
        spread = [1.0, 1.1, 0.9, 1.05, 0.95]
        cases = [
            ("equal runs", spread, spread, "no difference"),
            ("same spread, other order", spread, spread[::-1], "no difference"),
            ("half the time", [x / 2 for x in spread], spread, "faster"),
            ("twice the time", [x * 2 for x in spread], spread, "slower"),
            ("four runs", [x / 2 for x in spread[:4]], spread[:4], "too few runs"),
        ]
        for name, a, b, verdict in cases:
            with self.subTest(name):
                r = self.tool.ratio_of_medians(a, b)
                self.assertEqual(r["verdict"], verdict)
                self.assertLessEqual(r["low"], r["median"])
                self.assertLessEqual(r["median"], r["high"])
                self.assertEqual(r, self.tool.ratio_of_medians(a, b), "the same runs give the same interval")

    def test_one_run_has_a_ratio_but_no_interval(self):
        r = self.tool.ratio_of_medians([1.0], [2.0])
        self.assertEqual((r["median"], r["low"], r["high"]), (0.5, None, None))

    def test_no_ratio_of_a_phase_that_takes_no_time(self):
        r = self.tool.ratio_of_medians([0.1, 0.1], [0.0, -0.01])
        self.assertIsNone(r["median"])


class BufferingTest(Fixture):
    def unflushed(self):
        """Stand-ins that write their labels the C library's way and never flush them."""
        found = []
        python = self.program("", "unflushed.py")
        with open(python, "w") as f:
            f.write(UNFLUSHED_PYTHON.format(python=sys.executable))
        found.append(("python", python))
        compiler = shutil.which("cc")
        if compiler:
            source = os.path.join(self.dir.name, "unflushed.c")
            with open(source, "w") as f:
                f.write(UNFLUSHED_C)
            subprocess.run([compiler, "-o", source[:-2], source], check=True)
            found.append(("c", source[:-2]))
        return found, compiler

    def test_a_program_that_never_flushes_is_timed_phase_by_phase(self):
        found, compiler = self.unflushed()
        for name, path in found:
            with self.subTest(name):
                # Through a pipe its labels come at once: the stand-in does buffer like C stdio.
                child = subprocess.Popen([path], stdout=subprocess.PIPE)
                first = child.stdout.read1()
                child.communicate()
                self.assertEqual(first.count(b"\n"), 3)
                seconds = self.report("-n", "1", path)["seconds"]
                self.assertGreater(seconds["insertion"]["min"], 0.015)
                self.assertGreater(seconds["quicksort"]["min"], 0.08)
                self.assertLess(seconds["quicksort"]["min"], 0.5)
        if not compiler:
            self.skipTest("no C compiler: only the python stand-in was timed")

    def test_labels_written_all_at_once_at_the_end_are_refused(self):
        at_once = 'sleep 0.1; printf "Tri Insertion: \\nTri Rapide: \\nTri Fusion: \\n"'
        in_turn = 'sleep 0.1; printf "Tri Insertion: \\n"; printf "Tri Rapide: \\n"; printf "Tri Fusion: \\n"'
        good = self.program(QUICK, "good")
        for name, body in (("one write", at_once), ("writes back to back", in_turn)):
            for side in ("program", "against"):
                with self.subTest(name, side=side):
                    bad = self.program(body, "bad")
                    args = [bad] if side == "program" else [good, "--against", bad]
                    result = self.run_tool("-n", "1", *args)
                    self.assertOneLineError(result, f"{bad} wrote all its labels at once at its end on run 1")


class ErrorTest(Fixture):
    def test_broken_runs_stop_the_tool_without_a_table(self):
        cases = [
            ("missing", None, "cannot run {path}: it does not exist"),
            ("not executable", "chmod", "cannot run {path}: it is not executable"),
            ("directory", "dir", "cannot run {path}: it is a directory"),
            ("exit status", QUICK + "; exit 3", "exited with status 3 on run 1"),
            ("signal", 'printf "Tri Insertion: \\n"; kill -SEGV $$', "killed by SIGSEGV on run 1"),
            ("extra line", QUICK + '; echo done', "unexpected output 'done'"),
            ("wrong label", 'printf "Tri Insertion:\\n"', "unexpected output 'Tri Insertion:'"),
            ("too few labels", 'printf "Tri Insertion: \\n"', "printed 1 of the 3 labels"),
            ("unterminated", QUICK + '; printf "x"', "unterminated output line"),
        ]
        good = self.program(QUICK, "good")
        # Each kind of check once on the second program's side too: before the runs, the exit, the output.
        against = {"missing", "exit status", "wrong label"}
        for name, body, message in cases:
            for side in ("program", "against") if name in against else ("program",):
                with self.subTest(name, side=side):
                    path = os.path.join(self.dir.name, "broken")
                    if body == "dir":
                        os.makedirs(path, exist_ok=True)
                    elif body is not None:
                        self.program(QUICK if body == "chmod" else body, "broken")
                        if body == "chmod":
                            os.chmod(path, stat.S_IRUSR | stat.S_IWUSR)
                    args = [path] if side == "program" else [good, "--against", path]
                    self.assertOneLineError(self.run_tool("-n", "1", *args), message.format(path=path))
                    if os.path.isdir(path):
                        os.rmdir(path)
                    elif os.path.exists(path):
                        os.remove(path)

    def test_a_later_broken_run_discards_the_earlier_ones(self):
        marker = os.path.join(self.dir.name, "ran-once")
        body = f'if [ -e {marker} ]; then exit 4; fi; touch {marker}; ' + LABELS
        result = self.run_tool("-n", "3", self.program(body))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertIn("exited with status 4 on run 2", result.stderr)

    def test_run_count_must_be_positive(self):
        result = self.run_tool("-n", "0", self.program(LABELS))
        self.assertEqual(result.returncode, 2)
        self.assertIn("must be at least 1", result.stderr)

    def test_a_path_given_is_run_as_that_path_never_looked_up(self):
        self.program(QUICK, "sortbench")
        elsewhere = os.path.join(self.dir.name, "bin")
        os.makedirs(elsewhere)
        with open(os.path.join(elsewhere, "sortbench"), "w") as f:
            f.write("#!/bin/sh\nexit 7\n")
        os.chmod(os.path.join(elsewhere, "sortbench"), stat.S_IRWXU)
        env = dict(os.environ, PATH=elsewhere + os.pathsep + os.environ.get("PATH", ""))
        for given in ("./sortbench", "sortbench", "bin/../sortbench"):
            with self.subTest(given):
                result = self.run_tool("-n", "1", given, cwd=self.dir.name, env=env)
                self.assertEqual(result.returncode, 0, result.stderr)
        os.remove(os.path.join(self.dir.name, "sortbench"))
        self.assertOneLineError(self.run_tool("-n", "1", "sortbench", cwd=self.dir.name, env=env),
                                "cannot run sortbench: it does not exist")

    def test_unwritable_standard_output_ends_in_one_line(self):
        program = self.program(QUICK)
        cases = [("full", ">/dev/full", "No space left on device"),
                 ("closed", ">&-", "Bad file descriptor")]
        for name, redirect, reason in cases:
            for output in ([], ["--json"]):
                with self.subTest(name, output=output):
                    command = " ".join([sys.executable, TOOL, "-n", "1", *output, program, redirect])
                    result = subprocess.run(["sh", "-c", command], capture_output=True, text=True, timeout=60)
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(result.stderr, f"phase-times: write error: {reason}\n")


# A revision of a throwaway tree whose program builds: the stand-in that never flushes.
STANDIN_CMAKE = "cmake_minimum_required(VERSION 3.13)\nproject(standin C)\nadd_executable(sortbench main.c)\n"


@unittest.skipIf(shutil.which("git") is None, "git not found")
class CompareRevisionTest(Fixture):
    def tree(self):
        """A git tree holding the tools and, once committed, a stand-in program built by CMake."""
        tree = os.path.join(self.dir.name, "tree")
        shutil.copytree(TOOLS, os.path.join(tree, "tools"))
        git(tree, "init", "-q")
        return tree

    def commit(self, tree, cmake):
        with open(os.path.join(tree, "CMakeLists.txt"), "w") as f:
            f.write(cmake)
        with open(os.path.join(tree, "main.c"), "w") as f:
            f.write(UNFLUSHED_C)
        git(tree, "add", ".")
        git(tree, "commit", "-qm", "step")
        return git(tree, "rev-parse", "--short", "HEAD").stdout.strip()

    def compare(self, tree, *args):
        return self.run_tool("--build", os.path.join(tree, "build"), *args,
                             tool=os.path.join(tree, "tools", "compare-revision"))

    def buildable(self, tree):
        """Commits a stand-in that builds, gives the tree a current program to compare, and
        returns the commit."""
        good = self.commit(tree, STANDIN_CMAKE)
        current = os.path.join(tree, "build", "sortbench")
        os.makedirs(os.path.dirname(current))
        shutil.copy(self.program(LABELS), current)
        return good

    def worktrees(self, tree):
        return git(tree, "worktree", "list", "--porcelain").stdout.count("worktree ")

    def test_unknown_revision_stops_and_leaves_nothing_behind(self):
        tree = self.tree()
        self.commit(tree, "")
        for rev in ("nope", "HEAD~5", "HEAD:tools"):
            with self.subTest(rev):
                result = self.compare(tree, rev)
                self.assertOneLineError(result, f"unknown revision '{rev}'", tool="compare-revision")
                self.assertEqual(sorted(os.listdir(tree)), [".git", "CMakeLists.txt", "main.c", "tools"])
                self.assertEqual(self.worktrees(tree), 1)

    @unittest.skipIf(shutil.which("cmake") is None or shutil.which("cc") is None, "cmake or cc not found")
    def test_a_revision_is_built_once_then_compared_and_one_that_does_not_build_is_named(self):
        tree = self.tree()
        good = self.buildable(tree)
        broken = self.commit(tree, 'cmake_minimum_required(VERSION 3.13)\nproject(standin C)\n'
                                   'message(FATAL_ERROR "broken")\n')
        built = os.path.join(tree, "build", "compare", good, "build", "sortbench")
        first = None
        for attempt in ("built", "reused"):
            with self.subTest(attempt):
                result = self.compare(tree, good, "2", "--json")
                self.assertEqual(result.returncode, 0, result.stderr)
                report = json.loads(result.stdout)
                self.assertEqual(report["against"]["program"], built)
                self.assertEqual(report["runs"], 2)
                self.assertEqual(self.worktrees(tree), 1)
                made = os.stat(built)
                first = first or made
                self.assertEqual((made.st_ino, made.st_mtime_ns), (first.st_ino, first.st_mtime_ns))
        log = os.path.join(tree, "build", "compare", broken, "build.log")
        result = self.compare(tree, "HEAD", "1")
        self.assertOneLineError(result, f"revision {broken} does not build; see {log}", tool="compare-revision")
        with open(log) as f:
            self.assertIn("broken", f.read())
        self.assertEqual(self.worktrees(tree), 1)
        self.assertFalse(os.path.exists(os.path.join(tree, "build", "compare", broken, "src")))

    @unittest.skipIf(shutil.which("cmake") is None or shutil.which("cc") is None, "cmake or cc not found")
    def test_the_revision_is_built_as_the_current_build_is(self):
        tree = self.tree()
        good = self.buildable(tree)
        cache = os.path.join(tree, "build", "compare", good, "build", "CMakeCache.txt")
        # A Debug build set against a Release one would measure the build type, not the change.
        for kind, written in (("Release", None), ("Debug", "CMAKE_BUILD_TYPE:STRING=Debug\n")):
            with self.subTest(kind):
                if written:
                    with open(os.path.join(tree, "build", "CMakeCache.txt"), "w") as f:
                        f.write(written)
                result = self.compare(tree, good, "1", "--json")
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(cache) as f:
                    self.assertIn(f"CMAKE_BUILD_TYPE:STRING={kind}\n", f.read())


if __name__ == "__main__":
    unittest.main()
