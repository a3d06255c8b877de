"""The context a tool's results name: the processor they were taken on, the revision of the
tree, the CMake build a program comes from (its folder, its source's revision, its flags), and what
on the machine moves timings."""

import os
import platform
import subprocess

import system_readings


def cpu_model():
    """The processor's model name, as /proc/cpuinfo gives it."""
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                key, _, value = line.partition(":")
                if key.strip() == "model name":
                    return value.strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def git_revision(folder):
    """The revision of the tree that holds folder, marked when it has uncommitted changes."""
    try:
        done = subprocess.run(["git", "-C", folder, "describe", "--always", "--dirty=+dirty"],
                              capture_output=True, text=True, timeout=10)
    except (OSError, subprocess.TimeoutExpired):
        return "unknown"
    return done.stdout.strip() if done.returncode == 0 and done.stdout.strip() else "unknown"


def system_line(root="/"):
    """What on this machine moves timings, in the one line of tools/system-check --line: read at
    once, the steal since boot."""
    return system_readings.line(system_readings.read_all(root, interval=0))


def cmake_cache(build_dir):
    """The entries of a build folder's CMake cache: {name: (type, value)}; {} without one."""
    entries = {}
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt")) as cache:
            for line in cache:
                if line.startswith(("#", "//")) or "=" not in line or ":" not in line:
                    continue
                key, value = line.rstrip("\n").split("=", 1)
                name, _, kind = key.partition(":")
                entries[name] = (kind, value)
    except OSError:
        pass
    return entries


def build_folder(program):
    """The CMake build folder that holds program (the nearest folder up with a CMakeCache.txt),
    or None for a program outside any build."""
    folder = os.path.dirname(os.path.abspath(program))
    while not os.path.isfile(os.path.join(folder, "CMakeCache.txt")):
        if os.path.dirname(folder) == folder:
            return None
        folder = os.path.dirname(folder)
    return folder


def source_tree(program):
    """The source folder of the CMake build that holds program, as its cache names it, or None
    for a program outside any build."""
    folder = build_folder(program)
    entry = cmake_cache(folder).get("CMAKE_HOME_DIRECTORY") if folder else None
    return entry[1] if entry else None


def build_revision(program):
    """The revision of the tree that program was built from, or "unknown" when that tree is not
    to be found (a build from a removed worktree, a copied program)."""
    source = source_tree(program)
    return git_revision(source) if source and os.path.isdir(source) else "unknown"


def build_flags(program):
    """How program's build compiles, in one line: its build type and C++ flags as its cache
    names them; "unknown" outside any build."""
    folder = build_folder(program)
    if folder is None:
        return "unknown"
    cache = cmake_cache(folder)
    kind = cache.get("CMAKE_BUILD_TYPE", ("", ""))[1] or "Release"
    flags = [cache.get(name, ("", ""))[1] for name in
             ("CMAKE_CXX_FLAGS", f"CMAKE_CXX_FLAGS_{kind.upper()}")]
    return " ".join([kind] + [f for f in flags if f])
