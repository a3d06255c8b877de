"""tools/shape-pictures with the real trace: the pictures of docs/shapes.md as it draws them,
every shape the trace lists, each bar's height from the array's own values, and one line with
status 2 for a bad argument.

usage: shape_pictures_test.py SOURCE_DIR SORTBENCH_TRACE [unittest arguments]
"""

import json
import os
import re
import subprocess
import sys
import unittest

SOURCE = TRACE = ""
BARS = "▁▂▃▄▅▆▇█"


def pictures(*args):
    return subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "shape-pictures"),
                           "--trace", TRACE, *map(str, args)], capture_output=True, text=True,
                          timeout=120)


def drawn(*args):
    done = pictures(*args)
    if done.returncode != 0:
        raise AssertionError(done.stderr)
    return done.stdout


class Pictures(unittest.TestCase):
    def test_the_docs_show_what_the_tool_draws(self):
        with open(os.path.join(SOURCE, "docs", "shapes.md")) as f:
            page = f.read()
        # Each picture block follows the command that draws it, named in backquotes.
        found = re.findall(r"`(tools/shape-pictures[^`]*)`[^`]*?:\n\n```\n(.*?)```", page, re.S)
        self.assertEqual(len(found), 2)
        for command, block in found:
            with self.subTest(command=command):
                self.assertEqual(drawn(*command.split()[1:]), block)

    def test_every_shape_listed_is_drawn_as_its_array(self):
        lines = drawn("--size", 20).splitlines()
        names = [line.split()[0] for line in lines]
        self.assertEqual(names[:3], ["random", "ascending", "descending"])
        self.assertIn("median_of_3_killer", names)
        self.assertEqual(len(names), 13)
        for line in lines:
            name, picture = line.split()
            with self.subTest(name=name):
                array = next(e["array"] for e in map(json.loads, subprocess.run(
                    [TRACE, "insertion", "--json", "--seed", "1", "--size", "20", "--shape",
                     name], capture_output=True, text=True, check=True).stdout.splitlines())
                    if e["event"] == "before")
                heights = [BARS.index(c) for c in picture]
                self.assertEqual(len(heights), 20)
                # The order of the bars is the order of the values.
                for a, b, ha, hb in zip(array, array[1:], heights, heights[1:]):
                    if a < b:
                        self.assertLessEqual(ha, hb)
                    elif a > b:
                        self.assertGreaterEqual(ha, hb)
                if len(set(array)) > 1:
                    self.assertEqual((min(heights), max(heights)), (0, 7))

    def test_a_bad_argument_gets_one_line_and_status_2(self):
        for args, says in ((["--size", "0"], "--size"), (["--size", "1001"], "--size"),
                           (["spiral"], "no shape 'spiral'")):
            with self.subTest(args=args):
                done = pictures(*args)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, "")
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertTrue(done.stderr.startswith("shape-pictures: "), done.stderr)
                self.assertIn(says, done.stderr)


if __name__ == "__main__":
    SOURCE, TRACE = sys.argv[1:3]
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]])
