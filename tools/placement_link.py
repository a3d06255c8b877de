"""The build's objects linked again behind a padding of code: what tools/placement times at
each placement and phase-times --shuffle-layout draws a placement from for every pair.

A padding is a first object that holds only that many bytes of code, so that everything the
program runs moves by that much and nothing else changes. Compiles and links run in a process
group of their own; a failure raises BadProgram, as a program that cannot be started does.
"""

import os
import shlex
import subprocess

from phase_times_run import BadProgram
from tool_files import cannot_read, file_trouble
from tool_processes import end_group_gently, start_group

# How long a compile or link cut short is given to end by itself before it is killed: a
# compiler ended by SIGKILL leaves its temporary files behind.
GRACE = 5
# Past every cache set and page size that matters here; each padding is a file of that size.
MAX_PADDING = 1 << 20


def run(command, cwd, signals, source=None):
    """Runs a compile, an assembly or a link in a group of its own, with source on its standard
    input; on a signal asks the whole group to end, so that the compiler removes its temporary
    files, before passing the signal on. Returns its standard error; raises BadProgram when it
    cannot be started or fails."""
    try:
        child = start_group(command, signals, cwd=cwd, text=True, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL if source is None else subprocess.PIPE)
    except OSError as e:
        raise BadProgram(f"cannot run {command[0]}: {file_trouble(e)}") from None
    try:
        _, err = child.communicate(source)
    except BaseException:
        end_group_gently(child, GRACE)
        raise
    if child.returncode != 0:
        raise BadProgram(f"{shlex.join(command[:3])} ... failed: {err.strip()[:300]}")
    return err


def link_file(program):
    """Where CMake keeps the link command of program, beside it in its build folder."""
    folder, name = os.path.split(os.path.abspath(program))
    return os.path.join(folder, "CMakeFiles", f"{name}.dir", "link.txt")


def link_command(program):
    """The build's own link command for program, as words, and the folder it runs in."""
    path = link_file(program)
    try:
        with open(path) as f:
            return shlex.split(f.readline()), os.path.dirname(os.path.abspath(program))
    except OSError as e:
        raise BadProgram(f"{cannot_read(path, e)} (a CMake build of sortbench?)") from None


def link_at(program, padding, work, signals, library=None, name=None):
    """Links program again behind padding bytes of code, into work under name (default: the
    program's name and the padding); library, when given, is the list of objects that take
    libsortbench.a's place. Returns the new program's path."""
    words, cwd = link_command(program)
    name = name or f"{os.path.basename(program)}-{padding}"
    pad = os.path.join(work, f"pad{padding}.o")
    skip = f".skip {padding}\n" if padding else ""
    source = f'.text\n{skip}.section .note.GNU-stack,"",@progbits\n'
    run([words[0], "-x", "assembler", "-c", "-", "-o", pad], None, signals, source)
    out = os.path.join(work, name)
    words[words.index("-o") + 1] = out
    if library is not None:
        words = [w for w in words if os.path.basename(w) != "libsortbench.a"]
        words[1:1] = library
    words.insert(1, pad)
    run(words, cwd, signals)
    return out
