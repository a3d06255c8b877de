"""What the tools say: one line on standard error, their reports on standard output, a command
line's refusals in one line with status 2, the option checks behind them, and the line on a
terminal that shows what runs now."""

import argparse
import errno
import os
import sys


def positive(text):
    """An option's type: a whole number from 1."""
    value = int(text)
    if value < 1:
        raise argparse.ArgumentTypeError("must be at least 1")
    return value


def positive_up_to(most):
    """An option's type: a whole number from 1 to most."""
    def read(text):
        value = positive(text)
        if value > most:
            raise argparse.ArgumentTypeError(f"must be at most {most:,}")
        return value

    read.__name__ = "positive"  # what argparse names in its own message for a word
    return read


def say(tool, message):
    """One line on standard error, if it can still be written."""
    try:
        if sys.stderr is not None:
            sys.stderr.write(f"{tool}: {message}\n")
            sys.stderr.flush()
    except OSError:
        pass


def fail(tool, message, status=1):
    say(tool, message)
    # Leaves at once: the interpreter's own flush of a broken stdout would end in a traceback.
    os._exit(status)


def write_out(tool, text):
    """Writes to standard output; on failure says so in one line and ends with status 1 at once."""
    try:
        if sys.stdout is None:
            raise OSError(errno.EBADF, os.strerror(errno.EBADF))
        sys.stdout.write(text)
        sys.stdout.flush()
    except OSError as e:
        fail(tool, f"write error: {e.strerror or e}")


class Parser(argparse.ArgumentParser):
    """Writes --help as the report is written, so that a write error is one line too, and says
    what is wrong with a command line in one line, with status 2."""

    def error(self, message):
        fail(self.prog, f"{message} (see --help)", 2)

    def add_output(self):
        """The report's forms besides plain text: --json or --markdown."""
        output = self.add_mutually_exclusive_group()
        output.add_argument("--json", action="store_true", help="print the results as JSON")
        output.add_argument("--markdown", action="store_true", help="print the tables as Markdown")

    def _print_message(self, message, file=None):
        if message and file in (None, sys.stdout):
            write_out(self.prog, message)
        else:
            super()._print_message(message, file)


class Live:
    """The line on standard error that shows what runs now, when that is a terminal."""

    def __init__(self, stream):
        self.stream = stream
        self.enabled = stream is not None and stream.isatty()
        self.shown = False

    def show(self, text):
        if self.enabled:
            self.stream.write("\r\x1b[K" + text)
            self.stream.flush()
            self.shown = True

    def clear(self):
        if self.shown:
            self.shown = False
            try:
                self.stream.write("\r\x1b[K")
                self.stream.flush()
            except OSError:  # a terminal hung up
                pass
