"""The context a tool's results name: the processor they were taken on and the revision of the
tree."""

import platform
import subprocess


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
