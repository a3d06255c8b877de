"""tools/compare-revision over a throwaway git tree whose program is a small stand-in."""

import json
import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

from tool_fixture import alive, COMPARE, UNFLUSHED_C, Fixture, git, labels

# The stand-in builds as C++ so that the compiler and flags carried over mean something; flags
# holding HANG make its configure wait, as a long build would, after noting its process id. Like
# a compiler, it has a temporary file to remove when SIGTERM ends it, and notes that it did.
STANDIN_CMAKE = """cmake_minimum_required(VERSION 3.13)
project(standin CXX)
if(CMAKE_CXX_FLAGS MATCHES "HANG")
  execute_process(COMMAND sh -c "trap 'rm -f scratch.s; echo TERM > ended; exit 143' TERM; \\
touch scratch.s; echo $$ > hang.pid; sleep 60 & wait" WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/..)
endif()
add_executable(sortbench main.cpp)
"""
BUILDS = shutil.which("cmake") is not None and shutil.which("c++") is not None


@unittest.skipIf(shutil.which("git") is None, "git not found")
class CompareRevisionTest(Fixture):
    def tree(self):
        """A git tree holding the tools and, once committed, a stand-in program built by CMake."""
        tree = os.path.join(self.dir.name, "tree")
        shutil.copytree(os.path.dirname(COMPARE), os.path.join(tree, "tools"))
        git(tree, "init", "-q")
        return tree

    def commit(self, tree, cmake):
        with open(os.path.join(tree, "CMakeLists.txt"), "w") as f:
            f.write(cmake)
        with open(os.path.join(tree, "main.cpp"), "w") as f:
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
        shutil.copy(self.program(labels(0.05, 0.05, 0.05)), current)
        return good

    def current_cache(self, tree, **entries):
        """Writes the current build folder's cache: {name: "TYPE=value"}."""
        with open(os.path.join(tree, "build", "CMakeCache.txt"), "w") as f:
            f.write("# This is the CMakeCache file.\n")
            f.writelines(f"{name}:{entry}\n" for name, entry in entries.items())

    def worktrees(self, tree):
        return git(tree, "worktree", "list", "--porcelain").stdout.count("worktree ")

    def test_a_bad_argument_stops_with_status_2_and_leaves_nothing_behind(self):
        tree = self.tree()
        self.commit(tree, "")
        missing = os.path.join(self.dir.name, "missing")
        cases = [(["nope"], "unknown revision 'nope'"), (["HEAD~5"], "unknown revision 'HEAD~5'"),
                 (["HEAD:tools"], "unknown revision 'HEAD:tools'"),
                 (["HEAD", "--program", missing], f"no current program {missing}: build it first")]
        for args, message in cases:
            with self.subTest(args[0]):
                result = self.compare(tree, *args)
                self.assertOneLineError(result, message, tool="compare-revision", status=2)
                self.assertEqual(sorted(os.listdir(tree)),
                                 [".git", "CMakeLists.txt", "main.cpp", "tools"])
                self.assertEqual(self.worktrees(tree), 1)

    @unittest.skipIf(not BUILDS, "cmake or c++ not found")
    def test_a_revision_is_built_once_then_compared_and_one_that_does_not_build_is_named(self):
        tree = self.tree()
        good = self.buildable(tree)
        # A worktree of the user's whose folder is away for now: only a prune would drop it.
        away = os.path.join(self.dir.name, "away")
        git(tree, "worktree", "add", "-q", "--detach", away)
        shutil.rmtree(away)
        broken = self.commit(tree, 'cmake_minimum_required(VERSION 3.13)\nproject(standin CXX)\n'
                                   'message(FATAL_ERROR "broken")\n')
        built = os.path.join(tree, "build", "compare", good, "build", "sortbench")
        building = (f"compare-revision: building {good}, Release "
                    f"(log: {os.path.join(tree, 'build', 'compare', good, 'build.log')})\n")
        first = None
        for attempt, said in (("built", building), ("reused", "")):
            with self.subTest(attempt):
                result = self.compare(tree, good, "2", "--json")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, said)
                report = json.loads(result.stdout)
                self.assertEqual(report["against"]["program"], built)
                self.assertEqual(report["context"]["against_revision"], good)
                self.assertEqual(report["runs"], 2)
                self.assertEqual(self.worktrees(tree), 2)
                made = os.stat(built)
                first = first or made
                self.assertEqual((made.st_ino, made.st_mtime_ns), (first.st_ino, first.st_mtime_ns))
        # With tools/placement's report beside the current program, the comparison reads it.
        placement = os.path.join(tree, "build", "placement.json")
        with open(placement, "w") as f:
            json.dump({"paddings": [0, 16], "runs": 3,
                       "phases": {p: {"across": 50.0}
                                  for p in ("insertion", "quicksort", "merge", "total")}}, f)
        result = self.compare(tree, good, "2", "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        report = json.loads(result.stdout)
        self.assertEqual((report["placement_report"], report["placement_layout"]),
                         (placement, "A's"))
        # Two pairs call no row different: none is set beside it.
        self.assertEqual({r["within_placement"] for r in report["ratio"].values()}, {None})
        log = os.path.join(tree, "build", "compare", broken, "build.log")
        result = self.compare(tree, "HEAD", "1")
        self.assertEqual((result.returncode, result.stdout), (1, ""))
        self.assertEqual(result.stderr.splitlines(),
                         [f"compare-revision: building {broken}, Release (log: {log})",
                          f"compare-revision: revision {broken} does not build; see {log}"])
        with open(log) as f:
            self.assertIn("broken", f.read())
        self.assertEqual(self.worktrees(tree), 2)
        self.assertIn(f"worktree {away}\n", git(tree, "worktree", "list", "--porcelain").stdout)
        self.assertFalse(os.path.exists(os.path.join(tree, "build", "compare", broken, "src")))

    @unittest.skipIf(not BUILDS, "cmake or c++ not found")
    def test_the_revision_is_built_as_the_current_build_is(self):
        tree = self.tree()
        good = self.buildable(tree)
        cache = os.path.join(tree, "build", "compare", good, "build", "CMakeCache.txt")
        compiler = shutil.which("clang++") or shutil.which("c++")
        # A Debug build, or another compiler or option, set against the default one would
        # measure the settings, not the change.
        cases = [
            ("no cache", None, {"CMAKE_BUILD_TYPE": "Release"}),
            ("Debug", {"CMAKE_BUILD_TYPE": "STRING=Debug"}, {"CMAKE_BUILD_TYPE": "Debug"}),
            ("compiler, flags and options",
             {"CMAKE_BUILD_TYPE": "STRING=Release", "CMAKE_CXX_COMPILER": f"FILEPATH={compiler}",
              "CMAKE_CXX_FLAGS": "STRING=-DSTANDIN_FLAG=1",
              "CMAKE_CXX_FLAGS_RELEASE": "STRING=-O1", "SORTBENCH_NATIVE": "BOOL=ON",
              "SORTBENCH_TESTS": "STRING=ON", "SORTBENCH_SUITE_LEFT_OUT": "INTERNAL=why"},
             {"CMAKE_CXX_COMPILER": compiler, "CMAKE_CXX_FLAGS": "-DSTANDIN_FLAG=1",
              "CMAKE_CXX_FLAGS_RELEASE": "-O1", "SORTBENCH_NATIVE": "ON",
              "SORTBENCH_TESTS": "OFF"}),
        ]
        for name, entries, expected in cases:
            with self.subTest(name):
                if entries:
                    self.current_cache(tree, **entries)
                result = self.compare(tree, good, "1", "--json")
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(cache) as f:
                    entries = dict(line.split(":", 1)[0:1] + line.split("=", 1)[1:]
                                   for line in f.read().splitlines()
                                   if "=" in line and not line.startswith(("#", "//")))
                self.assertEqual({name: entries.get(name) for name in expected}, expected)
                self.assertNotIn("SORTBENCH_SUITE_LEFT_OUT", entries)

    @unittest.skipIf(not BUILDS, "cmake or c++ not found")
    def test_a_signal_ends_the_build_and_an_interrupted_rebuild_is_never_reused(self):
        tree = self.tree()
        good = self.buildable(tree)
        folder = os.path.join(tree, "build", "compare", good)
        built = os.path.join(folder, "build", "sortbench")
        self.assertEqual(self.compare(tree, good, "1").returncode, 0)
        first = os.stat(built)
        pid_file, ended = os.path.join(folder, "hang.pid"), os.path.join(folder, "ended")
        tool = os.path.join(tree, "tools", "compare-revision")
        for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal.Signals(signum).name):
                self.current_cache(tree, CMAKE_CXX_FLAGS="STRING=-DHANG")
                for path in (pid_file, ended):
                    if os.path.exists(path):
                        os.remove(path)
                child = subprocess.Popen([sys.executable, tool, "--build",
                                          os.path.join(tree, "build"), good, "1"],
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                         stdin=subprocess.DEVNULL)
                deadline = time.monotonic() + 60
                while not os.path.exists(pid_file) and time.monotonic() < deadline:
                    time.sleep(0.02)
                time.sleep(0.05)
                with open(pid_file) as f:
                    hung = int(f.read())
                child.send_signal(signum)
                out, err = child.communicate(timeout=60)
                self.assertEqual(child.returncode, 128 + signum, err)
                self.assertEqual(err.splitlines(), [
                    f"compare-revision: building {good}, Release "
                    f"(log: {os.path.join(folder, 'build.log')})",
                    f"compare-revision: stopped by {signal.Signals(signum).name}"])
                self.assertFalse(alive(hung))
                # Whatever signal the tool got, the build was asked to end, and cleaned up.
                self.assertFalse(os.path.exists(os.path.join(folder, "scratch.s")))
                with open(ended) as f:
                    self.assertEqual(f.read(), "TERM\n")
                self.assertEqual(self.worktrees(tree), 1)
                self.assertFalse(os.path.exists(os.path.join(folder, "src")))
                self.assertFalse(os.path.exists(os.path.join(folder, "built")))
        # Back to the first settings: the cut-short rebuild stands in for nothing, so it is
        # built again.
        os.remove(os.path.join(tree, "build", "CMakeCache.txt"))
        result = self.compare(tree, good, "1")
        self.assertEqual(result.returncode, 0, result.stderr)
        again = os.stat(built)
        self.assertNotEqual((again.st_ino, again.st_mtime_ns), (first.st_ino, first.st_mtime_ns))


if __name__ == "__main__":
    unittest.main()
