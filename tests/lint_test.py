"""tools/lint in a small tree of its own, every checker a stand-in that notes that it ran: each
check runs that can, whatever the others found or lacked, and the end says which did not pass."""

import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools")
# What the script runs besides the checkers, found where this machine has them.
BASICS = ["bash", "cat", "cp", "dirname", "git", "grep", "head", "mkdir", "nproc", "rm"]
# The checkers, in the order the script runs them; eslint is the page's own, not on the PATH.
CHECKERS = ["flake8", "node", "clang-format", "run-clang-tidy", "clang++", "cmake", "cppcheck"]
# Which checkers a check runs, as its stand-ins note them.
RAN = {"flake8": ["flake8"], "eslint": ["eslint"], "clang-format": ["clang-format"],
       "clang-tidy": ["cmake", "run-clang-tidy"], "cppcheck": ["cppcheck"]}
ORDER = ["flake8", "eslint", "clang-format", "clang-tidy", "cppcheck"]
# Notes its name, and fails when it is among those named in FAILING.
STAND_IN = """#!/bin/sh
echo {name} >> "$LOG"
case " $FAILING " in *" {name} "*) exit 1;; esac
exit 0
"""


def executable(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, stat.S_IRWXU)


class Lint(unittest.TestCase):
    CASES = [
        # name, checkers left out, ESLint installed, checkers that fail, checks that do not run,
        # what stderr says of them
        ("all there and clean", [], True, [], [], []),
        ("no ESLint installed", [], False, [], ["eslint"],
         ["lint: eslint could not run: ESLint is not installed (npm ci --prefix trace/page)",
          "lint: not clean: could not run: eslint"]),
        ("no Node.js", ["node"], True, [], ["eslint"],
         ["lint: eslint could not run: node not found (Debian package: nodejs)"]),
        ("no clang-format", ["clang-format"], True, [], ["clang-format"],
         ["lint: clang-format could not run: clang-format not found (Debian package: "
          "clang-format)"]),
        ("no clang++ for clang-tidy", ["clang++"], True, [], ["clang-tidy"],
         ["lint: clang-tidy could not run: clang++ not found (Debian package: clang)"]),
        ("a finding, then a checker missing", ["cppcheck"], True, ["flake8"], ["cppcheck"],
         ["lint: not clean: found problems: flake8; could not run: cppcheck"]),
        ("findings in two checks", [], True, ["flake8", "clang-format"], [],
         ["lint: not clean: found problems: flake8, clang-format"]),
        ("a configuration that fails", [], False, ["cmake"], ["clang-tidy", "eslint"],
         ["lint: clang-tidy could not run: the clang configuration failed",
          "lint: not clean: could not run: eslint, clang-tidy"]),
    ]

    def tree(self, left_out, eslint):
        """A tree with a source of each kind, the script, and the stand-ins on a PATH of its
        own; returns the tree and that PATH."""
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root)
        tree, path = os.path.join(root, "tree"), os.path.join(root, "bin")
        os.makedirs(os.path.join(tree, "tools"))
        os.makedirs(os.path.join(tree, "build-lint"))
        for name in ("lint", "function_lengths.py"):
            shutil.copy(os.path.join(TOOLS, name), os.path.join(tree, "tools"))
        with open(os.path.join(tree, "a.cpp"), "w") as f:
            f.write("int main() { return 0; }\n")
        # The public headers, which the script lays out as <sortbench/...> for cppcheck.
        for header in ("src/tris.hpp", "src/utils.hpp", "lab/lab.hpp"):
            os.makedirs(os.path.join(tree, os.path.dirname(header)), exist_ok=True)
            with open(os.path.join(tree, header), "w") as f:
                f.write("#pragma once\n")
        with open(os.path.join(tree, "tools", "b.py"), "w") as f:
            f.write("def b():\n    return 1\n")
        os.makedirs(path)
        for name in BASICS:
            os.symlink(shutil.which(name), os.path.join(path, name))
        os.symlink(sys.executable, os.path.join(path, "python3"))
        for name in CHECKERS:
            if name not in left_out:
                executable(os.path.join(path, name), STAND_IN.format(name=name))
        if eslint:
            executable(os.path.join(tree, "trace", "page", "node_modules", ".bin", "eslint"),
                       STAND_IN.format(name="eslint"))
        subprocess.run(["git", "init", "-q", tree], check=True)
        return tree, path

    def test_every_check_that_can_runs_and_the_end_names_the_others(self):
        for name, left_out, eslint, failing, unrun, said in self.CASES:
            with self.subTest(name):
                tree, path = self.tree(left_out, eslint)
                log = os.path.join(tree, "..", "log")
                env = {"PATH": path, "LOG": log, "FAILING": " ".join(failing),
                       "LINT_BUILD": os.path.join(tree, "build-lint"), "HOME": tree}
                done = subprocess.run(["bash", os.path.join(tree, "tools", "lint")], env=env,
                                      capture_output=True, text=True, timeout=60)
                with open(log) as f:
                    ran = f.read().split()
                # A failed configuration is tried, and stops clang-tidy.
                expected = [c for check in ORDER for c in RAN[check]
                            if check not in unrun or (check == "clang-tidy" and c == "cmake"
                                                      and "cmake" in failing)]
                self.assertEqual(ran, expected, done.stderr)
                clean = not failing and not unrun
                self.assertEqual(done.returncode, 0 if clean else 1, done.stderr)
                self.assertEqual(done.stdout.splitlines()[-1] == "lint: clean", clean)
                lines = done.stderr.splitlines()
                for line in said:
                    self.assertTrue(any(s.startswith(line) for s in lines), done.stderr)
                # One line for each check that could not run, and one at the end if any failed.
                self.assertEqual(len([s for s in lines if "could not run:" in s]),
                                 len(unrun) + (1 if unrun else 0), done.stderr)


class HeaderFilter(unittest.TestCase):
    """clang-tidy reports on a header only where .clang-tidy's filter matches its path: every
    folder of the tree's headers, and the build folder's copies of the public ones, which the
    tree includes as <sortbench/...>; never a system header."""

    ROOT = os.path.normpath(os.path.join(TOOLS, ".."))

    def header_filter(self):
        with open(os.path.join(self.ROOT, ".clang-tidy")) as f:
            lines = [line for line in f if line.startswith("HeaderFilterRegex:")]
        self.assertEqual(len(lines), 1)
        return re.compile(lines[0].split(":", 1)[1].strip().strip("'"))

    def test_takes_every_header_the_checks_see(self):
        listed = subprocess.run(["git", "-C", self.ROOT, "ls-files", "--cached", "--others",
                                 "--exclude-standard", "--", "*.hpp"],
                                capture_output=True, text=True, check=True).stdout.split()
        # The examples are built outside the tree, and get no clang-tidy.
        headers = [h for h in listed if not h.startswith("examples/")]
        self.assertIn("lab/session.hpp", headers)
        headers += [f"build-lint/include/sortbench/{h}" for h in ("tris.hpp", "utils.hpp",
                                                                  "lab.hpp")]
        checked = self.header_filter()
        for header in headers:
            with self.subTest(header):
                # Under a root of no meaning to the filter, wherever the tree lies.
                self.assertTrue(checked.search(os.path.join("/checkout", header)))

    def test_leaves_the_system_headers_alone(self):
        checked = self.header_filter()
        for header in ("/usr/include/c++/12/vector", "/usr/include/gtest/gtest.h",
                       "/usr/include/benchmark/benchmark.h", "/usr/include/nlohmann/json.hpp"):
            with self.subTest(header):
                self.assertIsNone(checked.search(header))


if __name__ == "__main__":
    unittest.main()
