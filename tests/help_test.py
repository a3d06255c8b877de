"""Every program's and tool's --help: the usage on standard output, nothing on standard error,
status 0, and lines that fit a terminal of 80 columns.

Usage: help_test.py SOURCE_DIR PROGRAM...
"""

import os
import subprocess
import sys
import unittest

SOURCE = sys.argv[1] if len(sys.argv) > 1 else "."
PROGRAMS = sys.argv[2:]
TOOLS = ["check-hooks", "compare-revision", "cost-figures", "counts-grid", "lint", "phase-times",
         "pictures", "placement", "plot-bench", "race-picture", "lab-picture", "setup",
         "shape-pictures", "sort-pairs", "sweep", "system-check"]
COLUMNS = 80


def commands():
    """(name, command line) of every program given and every tool."""
    out = [(os.path.basename(p), [p]) for p in PROGRAMS]
    out += [(t, [os.path.join(SOURCE, "tools", t)]) for t in TOOLS]
    return out


class Help(unittest.TestCase):
    def test_help_is_usage_on_standard_output_within_80_columns(self):
        for name, command in commands():
            for flag in ("--help", "-h"):
                with self.subTest(name=name, flag=flag):
                    r = subprocess.run(command + [flag], capture_output=True, text=True,
                                       timeout=60, stdin=subprocess.DEVNULL)
                    self.assertEqual((r.returncode, r.stderr), (0, ""))
                    self.assertTrue(r.stdout.startswith(f"usage: {name}"), r.stdout[:80])
                    wide = [line for line in r.stdout.splitlines() if len(line) > COLUMNS]
                    self.assertEqual(wide, [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
