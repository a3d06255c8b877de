"""How the tools start and end what they run, on its own: one group for all that ends them
all, and a group asked to end before it is killed."""

import os
import time
import unittest

from tool_fixture import Fixture, alive

import tool_processes
from tool_processes import end_group_gently, start_group


class GuardedGroupEnd(unittest.TestCase):
    def setUp(self):
        self.signals = tool_processes.Signals()
        self.addCleanup(tool_processes.Signals.restore)

    def test_ending_reaps_the_programs_no_caller_holds_yet(self):
        group = tool_processes.GuardedGroup()
        held = group.start(["sleep", "60"], self.signals)
        # As a signal leaves a program that has just started: in the group, in no caller's list.
        unseen = group.start(["sleep", "60"], self.signals)
        group.end([held])
        with self.assertRaises(ChildProcessError):
            os.waitpid(unseen.pid, os.WNOHANG)


class Unheld:
    """Signals as start_group takes them, none of them caught: the test's own stay as they are."""

    def hold(self):
        pass

    def release(self):
        pass


class GroupEndingTest(Fixture):
    """How an interrupted build is ended: its group asked first, killed only if it stays."""

    def test_a_group_is_asked_to_end_and_killed_only_past_the_grace(self):
        # Each stand-in runs a child of its own, as make runs a compiler: both must end. One that
        # heeds SIGTERM removes its scratch file, as a compiler does its temporary ones.
        cases = [("heeds SIGTERM", "trap 'rm -f scratch; exit 0' TERM", 5, 0, 2, False),
                 ("ignores SIGTERM", "trap '' TERM", 0.3, 0.3, 5, True)]
        pids, scratch = (os.path.join(self.dir.name, name) for name in ("pids", "scratch"))
        for name, trap, grace, least, most, kept in cases:
            with self.subTest(name):
                body = (f"{trap}; cd {self.dir.name}; touch scratch; sleep 60 & "
                        "echo $$ $! > pids.new; mv pids.new pids; wait")
                child = start_group([self.program(body)], Unheld())
                deadline = time.monotonic() + 30
                while not os.path.exists(pids) and time.monotonic() < deadline:
                    time.sleep(0.01)
                with open(pids) as f:
                    left = [int(pid) for pid in f.read().split()]
                os.remove(pids)
                started = time.monotonic()
                end_group_gently(child, grace)
                took = time.monotonic() - started
                self.assertEqual([pid for pid in left if alive(pid)], [])
                self.assertGreaterEqual(took, least)
                self.assertLess(took, most)
                self.assertEqual(os.path.exists(scratch), kept)
                if kept:
                    os.remove(scratch)


if __name__ == "__main__":
    unittest.main()
