"""What the tools say, on its own: the option types' refusals, one line with its status however
the streams stand, and the line that shows what runs only on a terminal."""

import argparse
import io
import shlex
import subprocess
import sys
import unittest

from tool_fixture import TOOLS

import tool_messages


class OptionTypes(unittest.TestCase):
    def test_whole_numbers_within_their_range(self):
        up_to = tool_messages.positive_up_to(1000)
        cases = [(tool_messages.positive, "1", 1), (tool_messages.positive, "0", None),
                 (up_to, "1", 1), (up_to, "1000", 1000), (up_to, "1001", None),
                 (up_to, "0", None), (up_to, "9" * 26, None)]
        for read, text, value in cases:
            with self.subTest(read=read.__name__, text=text):
                if value is None:
                    with self.assertRaises(argparse.ArgumentTypeError):
                        read(text)
                else:
                    self.assertEqual(read(text), value)


# Runs one of the module's calls in a tool of its own, its streams as the shell around it sets.
TOOL = """import sys
sys.path.insert(0, {tools!r})
from tool_messages import Parser, fail, write_out
{call}
"""


def tool(call, redirect=""):
    script = shlex.quote(TOOL.format(tools=TOOLS, call=call))
    command = f"{shlex.quote(sys.executable)} -c {script} {redirect}"
    return subprocess.run(["sh", "-c", command], capture_output=True, text=True, timeout=60)


class OneLine(unittest.TestCase):
    def test_each_failure_is_one_line_and_its_status(self):
        cases = [
            ("a failure", "fail('t', 'went wrong', 3)", "", 3, "t: went wrong\n"),
            ("a failure with no stderr", "fail('t', 'went wrong', 3)", "2>&-", 3, ""),
            ("a report on a full disk", "write_out('t', 'x' * 100000)", ">/dev/full", 1,
             "t: write error: No space left on device\n"),
            ("a report on no stdout", "write_out('t', 'x')", ">&-", 1,
             "t: write error: Bad file descriptor\n"),
            ("a bad command line", "Parser(prog='t').parse_args(['--no'])", "", 2,
             "t: unrecognized arguments: --no (see --help)\n"),
            ("help on a full disk", "Parser(prog='t').parse_args(['--help'])", ">/dev/full", 1,
             "t: write error: No space left on device\n"),
        ]
        for name, call, redirect, status, said in cases:
            with self.subTest(name):
                done = tool(call, redirect)
                self.assertEqual((done.returncode, done.stderr), (status, said))


class Terminal(io.StringIO):
    def isatty(self):
        return True


class LiveLine(unittest.TestCase):
    def test_the_line_is_shown_on_a_terminal_alone_and_cleared_once(self):
        for stream, shown in ((io.StringIO(), ""), (Terminal(), "\r\x1b[Krun 1\r\x1b[K")):
            with self.subTest(terminal=stream.isatty()):
                live = tool_messages.Live(stream)
                live.show("run 1")
                live.clear()
                live.clear()
                self.assertEqual(stream.getvalue(), shown)


if __name__ == "__main__":
    unittest.main()
