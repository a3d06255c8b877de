"""The tools' files, on its own: a file written whole or not at all; and what each tool says of
a file argument it cannot read or write."""

import os
import subprocess
import sys
import tempfile
import unittest

from tool_fixture import TOOLS

import tool_files


class Failed(Exception):
    pass


class Replacing(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.path = os.path.join(self.dir.name, "report.json")

    def test_a_file_written_whole_is_alone_with_the_mode_of_any_new_file(self):
        for umask, mode in ((0o022, 0o644), (0o077, 0o600)):
            with self.subTest(umask=oct(umask)):
                old = os.umask(umask)
                try:
                    tool_files.write_file(self.path, "new\n")
                finally:
                    os.umask(old)
                with open(self.path) as f:
                    self.assertEqual(f.read(), "new\n")
                self.assertEqual(os.stat(self.path).st_mode & 0o777, mode)
                self.assertEqual(os.listdir(self.dir.name), ["report.json"])

    def test_a_failure_while_writing_leaves_what_was_there(self):
        # An interrupt too: it is no Exception.
        for failure in (OSError(28, "No space left on device"), KeyboardInterrupt(), Failed()):
            for before in (None, "old\n"):
                with self.subTest(failure=type(failure).__name__, before=before):
                    if before is not None:
                        with open(self.path, "w") as f:
                            f.write(before)
                    with self.assertRaises(type(failure)):
                        with tool_files.replacing(self.path) as scratch:
                            with open(scratch, "w") as f:
                                f.write("half")
                            raise failure
                    self.assertEqual(os.listdir(self.dir.name),
                                     [] if before is None else ["report.json"])
                    if before is not None:
                        with open(self.path) as f:
                            self.assertEqual(f.read(), before)
                        os.remove(self.path)

    def test_a_device_is_written_in_place_and_never_replaced(self):
        # Through a link of the test's own: if it were replaced, the link would be, not the device.
        link = os.path.join(self.dir.name, "null")
        os.symlink(os.devnull, link)
        tool_files.write_file(link, "new\n")
        self.assertTrue(os.path.islink(link))
        self.assertEqual(os.listdir(self.dir.name), ["null"])

    def test_a_folder_that_is_not_there_is_an_os_error(self):
        with self.assertRaises(FileNotFoundError):
            tool_files.write_file(os.path.join(self.dir.name, "absent", "report.json"), "x")
        self.assertEqual(os.listdir(self.dir.name), [])


KEPT = os.path.join(TOOLS, "..", "docs", "sweep.json")
# What each kind of bad path is, and what the tools say of it when reading and when writing.
KINDS = {
    "a directory": ("d", "it is a directory, not a file", "it is a directory, not a file"),
    "a path through a file": ("f/x", "its path runs through a file",
                              "f is not a directory"),
    "a loop of symbolic links": ("loop", "its symbolic links go round in a loop", None),
    "a directory that is not there": ("absent/x", "it does not exist",
                                      "its directory absent does not exist"),
}
# Permissions bind all but root.
if os.geteuid() != 0:
    KINDS["a file or a directory shut"] = ("shut/x", "permission denied",
                                           "its directory shut may not be written")
# Each file argument of the tools: the tool, its command line around the path, whether the path
# is read or written, and the file the message names, from the path.
ARGUMENTS = [
    ("phase-times", ["prog", "--against", "prog", "--placement", "{}"], "read", "{}"),
    ("placement", ["--build", "{}"], "read", "{}/CMakeFiles/sortbench.dir/link.txt"),
    ("placement", ["--build", "{}", "--unaligned"], "read", "{}/compile_commands.json"),
    # A build without a link command, so that nothing is run even when the file is only tried
    # at the end.
    ("placement", ["--build", "d", "--out", "{}"], "write", "{}"),
    ("sweep", ["--from", "{}"], "read", "{}"),
    # A kept sweep, for the same reason.
    ("sweep", ["--from", KEPT, "--out", "{}"], "write", "{}"),
    ("sweep", ["--from", KEPT, "--plot", "{}"], "write", "{}"),
]


class FileArguments(unittest.TestCase):
    """A file argument that cannot be read or written is one line in the tool's words, naming
    the file, with status 2; a report to be written is checked before any run."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        os.mkdir(os.path.join(self.dir.name, "d"))
        with open(os.path.join(self.dir.name, "f"), "w") as f:
            f.write("{}")
        os.symlink("loop", os.path.join(self.dir.name, "loop"))
        with open(os.path.join(self.dir.name, "prog"), "w") as f:
            f.write("#!/bin/sh\n")
        os.chmod(os.path.join(self.dir.name, "prog"), 0o755)
        shut = os.path.join(self.dir.name, "shut")
        os.mkdir(shut)
        os.chmod(shut, 0)
        self.addCleanup(os.chmod, shut, 0o700)

    def test_a_path_that_cannot_be_used_is_one_line_and_status_2(self):
        for tool, words, use, named in ARGUMENTS:
            for kind, (path, read, written) in KINDS.items():
                said = read if use == "read" else written
                # A link to nowhere is written over; a build's folder is read into.
                if said is None or (named != "{}" and kind == "a directory"):
                    continue
                if named != "{}" and kind == "a directory that is not there":
                    said = "it does not exist"
                with self.subTest(tool=tool, args=words, kind=kind):
                    done = subprocess.run([sys.executable, os.path.join(TOOLS, tool),
                                           *[w.format(path) for w in words]],
                                          cwd=self.dir.name, capture_output=True, text=True,
                                          stdin=subprocess.DEVNULL, timeout=60)
                    self.assertEqual((done.returncode, done.stdout), (2, ""), done.stderr)
                    self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                    self.assertTrue(done.stderr.startswith(f"{tool}: "), done.stderr)
                    self.assertIn(named.format(path), done.stderr)
                    self.assertIn(said, done.stderr)
                    self.assertNotIn("Errno", done.stderr)


if __name__ == "__main__":
    unittest.main()
