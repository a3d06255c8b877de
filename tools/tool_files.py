"""The files the tools read and write: what is wrong with a path, in the tools' words rather
than Python's, before a run and after it, and a file written whole or not at all."""

import contextlib
import errno
import json
import os
import secrets


def unrunnable(path):
    """Why path cannot be run as a program, or None when it can be tried."""
    return ("it does not exist" if not os.path.exists(path)
            else "it is a directory" if os.path.isdir(path)
            else "it is not executable" if not os.access(path, os.X_OK) else None)


# What an error of the system says of a file, in the tools' words rather than Python's.
FILE_TROUBLE = {
    errno.ENOENT: "it does not exist",
    errno.EISDIR: "it is a directory, not a file",
    errno.ENOTDIR: "its path runs through a file, not a directory",
    errno.EACCES: "permission denied",
    errno.EPERM: "permission denied",
    errno.ELOOP: "its symbolic links go round in a loop",
    errno.ENAMETOOLONG: "its name is too long",
}


def file_trouble(error):
    """What an OSError on a file says of it, in a few words of the tools' own."""
    return FILE_TROUBLE.get(error.errno) or (error.strerror or str(error)).lower()


def cannot_read(path, error):
    """The one line saying why path could not be read."""
    return f"cannot read {path}: {file_trouble(error)}"


def not_json(path, error):
    """The one line saying why what path holds is not JSON, error being what json.load raised."""
    if isinstance(error, UnicodeDecodeError):
        return f"cannot read {path}: not JSON, not even text (byte {error.start} is not UTF-8)"
    if isinstance(error, json.JSONDecodeError):
        return (f"cannot read {path}: not JSON (line {error.lineno}, column {error.colno}: "
                f"{error.msg[0].lower() + error.msg[1:]})")
    return f"cannot read {path}: not JSON (nested too deep)"


def unwritable(path):
    """Why path cannot be written as a file, or None when it can be tried: checked before a long
    run, so that its figures are not lost at the end."""
    if os.path.isdir(path):
        return "it is a directory, not a file"
    if os.path.exists(path) and not os.path.isfile(path):  # a device, written in place
        return None if os.access(path, os.W_OK) else "permission denied"
    folder = os.path.dirname(os.path.abspath(path))
    if not os.path.exists(folder):
        return f"its directory {os.path.dirname(path) or '.'} does not exist"
    if not os.path.isdir(folder):
        return f"{os.path.dirname(path)} is not a directory"
    if not os.access(folder, os.W_OK | os.X_OK):
        return f"its directory {os.path.dirname(path) or '.'} may not be written"
    return None


def fresh_file(folder, name):
    """Creates an empty file in folder under a name of its own, derived from name, with the mode
    any new file gets there; returns its path."""
    while True:
        path = os.path.join(folder, f".{name}.{secrets.token_hex(4)}.partial")
        try:
            os.close(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o666))
            return path
        except FileExistsError:
            continue


@contextlib.contextmanager
def replacing(path):
    """Yields a new file beside path to write into. It takes path's place when the block ends
    well, and is removed on any failure, an interrupt included: path is then as it was. Beside
    it, the rename stays within one file system, and cannot be half done. A path that names a
    device or a pipe is yielded itself, written in place: renamed over, a device would be gone
    for every program."""
    if os.path.exists(path) and not os.path.isfile(path):
        yield path
        return
    folder, name = os.path.split(os.path.abspath(path))
    scratch = None
    try:
        scratch = fresh_file(folder, name)
        yield scratch
        os.replace(scratch, path)
    except BaseException:
        if scratch is not None:
            with contextlib.suppress(OSError):
                os.remove(scratch)
        raise


def write_file(path, text):
    """Writes text to path whole, or leaves path as it was and raises OSError."""
    with replacing(path) as scratch, open(scratch, "w") as f:
        f.write(text)
