"""tools/phase-times against stand-in programs that behave well or break in one way each."""

import json
import os
import stat
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "phase-times")
LABELS = 'printf "Tri Insertion: \\n"; sleep 0.05; printf "Tri Rapide: \\n"; sleep 0.2; printf "Tri Fusion: \\n"'


class PhaseTimesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def program(self, body):
        path = os.path.join(self.dir.name, "fake")
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + body + "\n")
        os.chmod(path, stat.S_IRWXU)
        return path

    def run_tool(self, *args):
        return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True,
                              timeout=60, stdin=subprocess.DEVNULL)

    def test_table_has_every_phase_and_the_whole_run(self):
        result = self.run_tool("-n", "2", self.program(LABELS))
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        self.assertIn("(2 runs)", lines[0])
        self.assertEqual([line.split()[0] for line in lines[1:]],
                         ["insertion", "quicksort", "merge", "total"])

    def test_json_gives_the_phase_lengths_in_seconds(self):
        result = self.run_tool("-n", "1", "--json", self.program(LABELS))
        self.assertEqual(result.returncode, 0, result.stderr)
        report = json.loads(result.stdout)
        seconds = report["seconds"]
        self.assertEqual(report["runs"], 1)
        # The stand-in sleeps 0.05 s after its first label and 0.2 s after its second.
        self.assertGreaterEqual(seconds["insertion"]["min"], 0.04)
        self.assertGreaterEqual(seconds["quicksort"]["min"], 0.15)
        self.assertLess(seconds["merge"]["max"], seconds["quicksort"]["min"])
        self.assertGreaterEqual(seconds["total"]["min"],
                                sum(seconds[p]["min"] for p in ("insertion", "quicksort", "merge")))
        for row in seconds.values():
            self.assertLessEqual(row["min"], row["median"])
            self.assertLessEqual(row["median"], row["max"])

    def test_broken_runs_stop_the_tool_without_a_table(self):
        cases = [
            ("missing", None, "cannot run"),
            ("exit status", LABELS + "; exit 3", "exited with status 3 on run 1"),
            ("signal", 'printf "Tri Insertion: \\n"; kill -SEGV $$', "killed by SIGSEGV on run 1"),
            ("extra line", LABELS + '; echo done', "unexpected output 'done'"),
            ("wrong label", 'printf "Tri Insertion:\\n"', "unexpected output 'Tri Insertion:'"),
            ("too few labels", 'printf "Tri Insertion: \\n"', "printed 1 of the 3 labels"),
            ("unterminated", LABELS + '; printf "x"', "unterminated output line"),
        ]
        for name, body, message in cases:
            with self.subTest(name):
                path = os.path.join(self.dir.name, "absent") if body is None else self.program(body)
                result = self.run_tool("-n", "1", path)
                self.assertNotEqual(result.returncode, 0)
                self.assertEqual(result.stdout, "")
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertTrue(result.stderr.startswith("phase-times: "), result.stderr)
                self.assertIn(message, result.stderr)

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


if __name__ == "__main__":
    unittest.main()
