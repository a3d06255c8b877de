"""What the tests of tools/ share: stand-in programs with known phases, and running a tool."""

import importlib.machinery
import importlib.util
import json
import os
import stat
import subprocess
import sys
import tempfile
import time
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools")
PHASE_TIMES = os.path.join(TOOLS, "phase-times")
COMPARE = os.path.join(TOOLS, "compare-revision")
# The tools' modules import by name, and leave no compiled copies in the tree.
sys.path.insert(0, TOOLS)
sys.dont_write_bytecode = True


def alive(pid):
    """Whether the process runs still; one that has exited but is not yet reaped does not."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def wait_for(condition, seconds):
    """Whether condition() came true within seconds, asked every 10 ms."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


# Shell functions for a stand-in: `put TEXT` writes TEXT (a printf format) and returns once the
# tool, its parent, has read it: once the parent's count of bytes read (rchar in /proc/PID/io) has
# grown, as the tool reads nothing else while a program runs. However late a loaded machine lets
# the tool read, what two puts write never reaches it in one read. Without the count, put returns
# at once.
PUT = r"""read_so_far() {
  got=-1
  while read -r key value; do [ "$key" = rchar: ] && got=$value; done 2>/dev/null <"/proc/$PPID/io"
}
put() {
  read_so_far; before=$got
  printf "$1"
  while [ "$before" -ge 0 ]; do
    read_so_far; { [ "$got" -lt 0 ] || [ "$got" -gt "$before" ]; } && break; sleep 0.005
  done
}
"""


def labels(insertion, quicksort, merge):
    """A shell stand-in's body: the three labels, each phase lasting the seconds given from the
    moment the tool has read its label."""
    return PUT + (f'put "Tri Insertion: \\n"; sleep {insertion}; put "Tri Rapide: \\n"; '
                  f'sleep {quicksort}; put "Tri Fusion: \\n"; sleep {merge}')


# How much later than it was written a loaded machine may let the tool read a label: a phase can
# come out that much shorter than its stand-in slept. Runs of the tool's tests beside a parallel
# build saw 10 ms.
LATE = 0.025
# Short phases, yet far apart from the 10 ms within which the tool takes labels for ones written
# all at once at the end.
QUICK = labels(0.04, 0.04, 0.04)
# Never flushes: through a pipe the C library holds the labels until exit, on a terminal it writes
# each at its newline.
UNFLUSHED_C = r"""
#include <stdio.h>
#include <unistd.h>
int main(void) {
  printf("Tri Insertion: \n"); usleep(50000);
  printf("Tri Rapide: \n"); usleep(200000);
  printf("Tri Fusion: \n"); usleep(50000);
  return 0;
}
"""


def load_tool(path=PHASE_TIMES, name="phase_times"):
    loader = importlib.machinery.SourceFileLoader(name, path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(name, loader))
    loader.exec_module(module)
    return module


def git(cwd, *args):
    env = dict(os.environ, GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@t", GIT_COMMITTER_NAME="t",
               GIT_COMMITTER_EMAIL="t@t")
    return subprocess.run(["git", "-C", cwd, *args], capture_output=True, text=True, env=env,
                          check=True)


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

    def run_tool(self, *args, tool=PHASE_TIMES, **kwargs):
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        return subprocess.run([sys.executable, tool, *args], capture_output=True, text=True,
                              timeout=120, **kwargs)

    def report(self, *args):
        result = self.run_tool("--json", *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)

    def assertOneLineError(self, result, *words, tool="phase-times", status=None):
        """One line on standard error from tool, holding every word; nothing on standard output;
        a failing status, exactly status when given."""
        if status is None:
            self.assertNotEqual(result.returncode, 0)
        else:
            self.assertEqual(result.returncode, status, result.stderr)
        self.assertEqual(result.stdout, "")
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        self.assertTrue(result.stderr.startswith(f"{tool}: "), result.stderr)
        for word in words:
            self.assertIn(word, result.stderr)
