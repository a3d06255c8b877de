"""What the tools share, on its own: a file written whole or not at all."""

import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))

import tool_common  # noqa: E402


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
                    tool_common.write_file(self.path, "new\n")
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
                        with tool_common.replacing(self.path) as scratch:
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
        tool_common.write_file(link, "new\n")
        self.assertTrue(os.path.islink(link))
        self.assertEqual(os.listdir(self.dir.name), ["null"])

    def test_a_folder_that_is_not_there_is_an_os_error(self):
        with self.assertRaises(FileNotFoundError):
            tool_common.write_file(os.path.join(self.dir.name, "absent", "report.json"), "x")
        self.assertEqual(os.listdir(self.dir.name), [])


if __name__ == "__main__":
    unittest.main()
