"""The commands that README.md and the pages under docs/ show with their output, run again.

- A block whose lines start with "$ " holds commands, each followed by the output it prints:
  each command is run from the build folder's programs ("build/" stands for it) and must
  print exactly that.
- A block of output alone, right after a block that runs `make counts COUNTS_ARGS="..."`, is an
  excerpt: each of its lines must be a line of what sortbench-counts prints with those
  arguments. These runs take seconds (the program's default size), and come only with the
  end-to-end runs (--e2e).
- A make command shown with a comment that starts with the command it runs ("make counts ...
  # build/counts/sortbench-counts ...") must run that command: make -n prints it.

Checked elsewhere or left out, and why:
- `make test` and the build by hand (README, development.md): CI runs them (.ci/run), and the
  program's own output is checked there and in program_test.
- `make run`, `make bench`, `make times`, `make compare`, tools/phase-times, tools/placement: what
  they print is measured time, never the same twice; CI runs the suite briefly and the phase
  timer once, and tools/ have their own tests. Only their make -n command lines are checked here.
- The estimate's line that counting.md shows for --values 1 at the default size, a run of 17
  minutes: counts_progress_test reads it and ends the run.
- The inline examples of the trace page (`merge 1 3 3 2 3 4`, `insertion 3 1 2`, the seeded
  quicksort's counts): trace_program_test.py.
- The counts grid of counting.md (tools/counts-grid, 658 s) and every timing table of
  performance.md and suite.md: many minutes of measurement, tied to the machine they ran on.
- The library snippets (README, library.md): CI builds examples/consumer against the library.

Usage: docs_commands_test.py SOURCE_DIR BUILD_DIR [--e2e]
"""

import os
import re
import shlex
import subprocess
import sys
import unittest

SOURCE, BUILD = (sys.argv[1], sys.argv[2]) if len(sys.argv) >= 3 else (None, None)
E2E = "--e2e" in sys.argv[3:]
PAGES = ["README.md"] + sorted(
    os.path.join("docs", name) for name in os.listdir(os.path.join(SOURCE or ".", "docs"))
    if name.endswith(".md")) if SOURCE else []


def blocks(text):
    """The page's fenced blocks, in order: (info string, lines)."""
    out = []
    fence = None
    for line in text.splitlines():
        if fence is None:
            if line.startswith("```"):
                fence = (line[3:].strip(), [])
        elif line.startswith("```"):
            out.append(fence)
            fence = None
        else:
            fence[1].append(line)
    return out


def shown_commands(lines):
    """A "$ " block's commands, each with the lines shown after it."""
    out = []
    for line in lines:
        if line.startswith("$ "):
            out.append((line[2:], []))
        else:
            out[-1][1].append(line)
    return out


def in_build(command):
    """The command's words, its program taken from the build folder."""
    words = shlex.split(command)
    if words[0].startswith("build/"):
        words[0] = os.path.join(BUILD, words[0][len("build/"):])
    return words


def run(words):
    return subprocess.run(words, capture_output=True, text=True, timeout=300,
                          stdin=subprocess.DEVNULL)


MAKE_COUNTS = re.compile(r'^make counts COUNTS_ARGS="([^"]*)"')
# A make command and the command it runs, named in its comment.
MAKE_COMMENTED = re.compile(r"^(make [^#]*?)\s+#\s+((?:build|tools)/\S.*)$")


class ShownCommands(unittest.TestCase):
    def pages(self):
        for page in PAGES:
            with open(os.path.join(SOURCE, page)) as f:
                yield page, blocks(f.read())

    def test_every_shown_command_prints_what_is_shown(self):
        checked = 0
        for page, found in self.pages():
            for info, lines in found:
                if info or not lines or not lines[0].startswith("$ "):
                    continue
                for command, shown in shown_commands(lines):
                    with self.subTest(page=page, command=command):
                        if command.startswith("build/counts/") and not E2E:
                            continue
                        result = run(in_build(command))
                        self.assertEqual(result.returncode, 0, result.stderr)
                        self.assertEqual(result.stdout, "".join(s + "\n" for s in shown))
                        checked += 1
        self.assertGreater(checked, 0, "no shown command found")

    @unittest.skipUnless(E2E, "runs the counting program at its default size")
    def test_every_excerpt_of_make_counts_is_what_it_prints(self):
        outputs = {}
        checked = 0
        for page, found in self.pages():
            for (info, before), (after_info, lines) in zip(found, found[1:]):
                match = MAKE_COUNTS.match(before[-1]) if info == "sh" and before else None
                if match is None or after_info or lines[0].startswith("$ "):
                    continue
                args = match.group(1)
                with self.subTest(page=page, args=args):
                    if args not in outputs:
                        result = run(in_build("build/counts/sortbench-counts " + args))
                        self.assertEqual(result.returncode, 0, result.stderr)
                        outputs[args] = result.stdout.splitlines()
                    for line in lines:
                        self.assertIn(line, outputs[args])
                    checked += 1
        self.assertGreater(checked, 0, "no excerpt of make counts found")

    def test_every_make_command_runs_the_command_its_comment_names(self):
        checked = 0
        for page, found in self.pages():
            for info, lines in found:
                if info != "sh":
                    continue
                for line in lines:
                    match = MAKE_COMMENTED.match(line)
                    if match is None:
                        continue
                    make, named = match.groups()
                    # The folder the pages call build/ is this build's.
                    named = re.sub(r"(^|\s)build/", lambda m: m.group(1) + BUILD + "/", named)
                    program = shlex.split(named)[0]
                    if not os.access(os.path.join(SOURCE, program), os.X_OK):
                        continue  # a comment that names files, not a command
                    with self.subTest(page=page, make=make):
                        words = shlex.split(make)
                        result = run(["make", "-n", "-C", SOURCE, *words[1:], f"BUILD={BUILD}"])
                        self.assertEqual(result.returncode, 0, result.stderr)
                        said = [" ".join(shlex.split(s)) for s in result.stdout.splitlines()
                                if s.strip()]
                        self.assertIn(" ".join(shlex.split(named)), said, result.stdout)
                        checked += 1
        self.assertGreater(checked, 0, "no commented make command found")


if __name__ == "__main__":
    if SOURCE is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1])
