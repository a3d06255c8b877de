"""What a run took besides its time (tools/run_resources.py): the counter of migrations handed
over from the child, the run delay read after the exit, each phase's share, and which rows of
a run other tasks disturbed."""

import errno
import os
import resource
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
sys.dont_write_bytecode = True

import run_resources  # noqa: E402

ROWS = ["insertion", "quicksort", "merge", "total"]


def phase(waited, migrations=0, tool=0.0):
    return {"waited_s": waited, "migrations": migrations, "tool_s": tool}


class CounterTest(unittest.TestCase):
    def test_the_counter_comes_over_the_socket_or_the_reason_it_did_not(self):
        cases = [("opened", None, None),
                 ("refused", (None, errno.EACCES), "perf_event_open refused (perf_event_paranoid"),
                 ("no such call", (None, errno.ENOSYS), "perf_event_open failed: "),
                 ("unknown machine", (None, "no known perf_event_open on vax"),
                  "no known perf_event_open on vax")]
        for name, opened, why in cases:
            with self.subTest(name):
                counter = run_resources.Counter()
                try:
                    if opened is None:
                        fd, reason = run_resources.perf_event_open()
                        if fd is None:
                            self.skipTest(f"no counter here: {run_resources.refusal(reason)}")
                        os.close(fd)
                        counter.before_exec()
                    else:
                        with mock.patch.object(run_resources, "perf_event_open",
                                               return_value=opened):
                            counter.before_exec()
                    counter.started()
                    if why is None:
                        # Enabled only from the exec on, so nothing yet.
                        self.assertEqual((counter.read(), counter.why), (0, None))
                    else:
                        self.assertIsNone(counter.read())
                        self.assertTrue(counter.why.startswith(why), counter.why)
                finally:
                    counter.close()

    def test_a_child_s_wait_and_migrations_are_read_after_its_exit_before_it_is_reaped(self):
        counter = run_resources.Counter()
        child = subprocess.Popen([sys.executable, "-c", "sum(range(3000000))"],
                                 preexec_fn=counter.before_exec)
        counter.started()
        sampler = run_resources.Sampler(child.pid, counter)
        try:
            start = sampler.sample()
            run_resources.wait_exit(child.pid)
            self.assertTrue(run_resources.exited(child.pid))
            end = sampler.sample()
            usage = run_resources.reap(child)
        finally:
            sampler.close()
            counter.close()
        self.assertEqual(child.returncode, 0)
        self.assertGreater(usage.ru_utime, 0)
        if end[0] is not None:
            self.assertGreaterEqual(end[0], start[0])
        if counter.why is None:
            self.assertGreaterEqual(end[1], 0)
        self.assertIsNone(run_resources.reap(child))


class RecordTest(unittest.TestCase):
    def test_each_phase_gets_what_was_taken_between_its_marks_less_the_tool_s_own_time(self):
        # (run delay, migrations, the tool's CPU time): before the child, at each label, at
        # the exit.
        marks = [(0.0, 0, 10.0), (0.001, 0, 10.0001), (0.0015, 2, 10.0003), (0.0019, 2, 10.0004),
                 (0.004, 3, 10.001)]
        usage = resource.struct_rusage((1.5, 0.25, 2048, 0, 0, 0, 7, 1, 0, 0, 0, 0, 0, 0, 4, 9))
        out = run_resources.record(usage, marks, ROWS)
        self.assertEqual((out["user_s"], out["system_s"], out["max_rss_kib"]), (1.5, 0.25, 2048))
        self.assertEqual((out["minor_faults"], out["major_faults"]), (7, 1))
        self.assertEqual((out["voluntary_switches"], out["involuntary_switches"]), (4, 9))
        expected = {"insertion": (0.0005 - 0.0002, 2), "quicksort": (0.0004 - 0.0001, 0),
                    "merge": (0.0021 - 0.0006, 1), "total": (0.004 - 0.001, 3)}
        for row, (waited, moved) in expected.items():
            with self.subTest(row):
                self.assertAlmostEqual(out["phases"][row]["waited_s"], waited)
                self.assertEqual(out["phases"][row]["migrations"], moved)
        self.assertEqual((out["migrations"], out["waited_s"]),
                         (3, out["phases"]["total"]["waited_s"]))
        self.assertNotIn("migrations_why", out)

    def test_what_the_kernel_does_not_give_is_none_with_its_reason(self):
        marks = [(0.0, 0, 0.0), (None, None, 0.1), (None, None, 0.3)]
        out = run_resources.record(None, marks, ["A", "total"], "perf_event_open refused")
        self.assertIsNone(out["user_s"])
        # The tool's own time is more than the wait: none is left to other tasks.
        self.assertEqual(out["phases"]["A"], {"waited_s": None, "migrations": None,
                                              "tool_s": 0.19999999999999998})
        self.assertEqual(out["migrations_why"], "perf_event_open refused")
        self.assertEqual(run_resources.sources([out])["migrations"],
                         "not counted: perf_event_open refused")
        self.assertTrue(run_resources.sources([out])["waited"].startswith("not read"))
        self.assertEqual(run_resources.record(None, [(0.0, 0, 1.0), (0.1, 0, 2.0)],
                                              ["total"])["waited_s"], 0.0)


class DisturbedTest(unittest.TestCase):
    def test_a_row_is_disturbed_past_half_a_printed_place_of_its_ratio_and_its_seconds(self):
        cost = run_resources.migration_cost()
        cases = [
            # A 3 s phase: 0.05 % is 1.5 ms.
            ("long, a millisecond", 3.0, phase(0.001), False),
            ("long, two", 3.0, phase(0.002), True),
            # A 20 ms phase: 0.5 ms, not its 10 us share, is the bar.
            ("short, a fifth of a millisecond", 0.02, phase(0.0002), False),
            ("short, a millisecond", 0.02, phase(0.001), True),
            ("migrations alone", 0.02, phase(0.0, 1 + int(0.0005 / cost)), True),
            ("a migration within", 0.02, phase(0.0, 1), False),
            ("nothing known", 0.02, phase(None, None), False),
        ]
        for name, seconds, taken, hit in cases:
            with self.subTest(name):
                resources = {"phases": {"merge": taken}}
                self.assertEqual(run_resources.disturbed(resources, {"merge": seconds}),
                                 ["merge"] if hit else [])

    def test_the_runs_are_summed_and_their_peak_is_the_largest(self):
        runs = [{"user_s": 1.0, "system_s": 0.1, "max_rss_kib": 100, "voluntary_switches": 1,
                 "involuntary_switches": 2, "minor_faults": 3, "major_faults": 0,
                 "migrations": 4, "waited_s": 0.01},
                {"user_s": 2.0, "system_s": 0.2, "max_rss_kib": 300, "voluntary_switches": 1,
                 "involuntary_switches": 5, "minor_faults": 3, "major_faults": 1,
                 "migrations": None, "waited_s": 0.02}]
        out = run_resources.summed(runs)
        self.assertEqual((out["user_s"], out["max_rss_kib"], out["involuntary_switches"]),
                         (3.0, 300, 7))
        self.assertIsNone(out["migrations"])
        self.assertAlmostEqual(out["waited_s"], 0.03)

    def test_a_migration_costs_the_private_caches_refilled(self):
        with tempfile.TemporaryDirectory() as base:
            for name, level, size in (("index0", "1", "32K"), ("index1", "1", "32K"),
                                      ("index2", "2", "512K"), ("index3", "3", "32768K")):
                os.makedirs(os.path.join(base, name))
                for key, value in (("level", level), ("size", size)):
                    with open(os.path.join(base, name, key), "w") as f:
                        f.write(value + "\n")
            self.assertEqual(run_resources.private_cache(base), 576 * 1024)
        self.assertEqual(run_resources.private_cache(os.path.join(base, "gone")),
                         run_resources.PRIVATE_CACHE)
        self.assertAlmostEqual(run_resources.migration_cost(),
                               run_resources.private_cache() / run_resources.REFILL_RATE)


if __name__ == "__main__":
    unittest.main()
