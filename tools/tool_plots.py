"""The tools' pictures: gnuplot's quoting, and a picture drawn by gnuplot that takes its name
only once whole."""

import subprocess
import tempfile

from tool_files import file_trouble, replacing


def quoted(text):
    """text as a gnuplot single-quoted string."""
    return "'" + str(text).replace("'", "''") + "'"


class _Refused(Exception):
    """What gnuplot said when it failed: the picture it began is dropped."""


def draw(script_for, out):
    """Runs gnuplot on script_for(datadir, picture) and gives the picture out's name once whole:
    gnuplot opens its output before it draws. Returns None, or what went wrong."""
    try:
        with tempfile.TemporaryDirectory() as datadir, replacing(out) as picture:
            done = subprocess.run(["gnuplot"], input=script_for(datadir, picture), text=True,
                                  capture_output=True)
            if done.returncode != 0:
                said = [line.strip() for line in done.stderr.splitlines() if line.strip()]
                last = said[-1] if said else f"status {done.returncode}"
                raise _Refused(f"gnuplot failed: {last}")
    except _Refused as e:
        return str(e)
    except OSError as e:
        return f"cannot write {out}: {file_trouble(e)}"
    return None
