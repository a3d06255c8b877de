"""tools/setup, which make test runs first: what it installs, through what, and what it says,
with stand-ins for dpkg-query, apt-get, sudo, id and cmake on a PATH of their own. Nothing is
installed: the stand-ins write down what they were asked.

Usage: setup_test.py SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), ".."))
SETUP = os.path.join(SOURCE, "tools", "setup")

# Each stand-in writes its name and arguments, one call a line, to $SETUP_LOG.
STAND_INS = {
    # Installed: the packages named in $INSTALLED.
    "dpkg-query": """
for p in $INSTALLED; do
  [ "$p" = "$3" ] && { printf 'install ok installed'; exit 0; }
done
echo "dpkg-query: no packages found matching $3" >&2
exit 1""",
    "apt-get": """
echo "apt-get $* (DEBIAN_FRONTEND=$DEBIAN_FRONTEND)" >>"$SETUP_LOG"
exit "${APT_STATUS:-0}" """,
    # "sudo -n true" succeeds when $SUDO_STATUS is 0; anything else runs as asked.
    "sudo": """
echo "sudo $*" >>"$SETUP_LOG"
[ "$1" = -n ] && shift
[ "$1" = true ] && exit "$SUDO_STATUS"
while [ "${1#*=}" != "$1" ]; do export "$1"; shift; done
exec "$@" """,
    "id": 'echo "$SETUP_UID"',
    "cmake": 'echo "cmake $*" >>"$SETUP_LOG"',
    "present-tool": "exit 0",
}

# beta counts as there by its command; gamma's command is nowhere; two shares gamma with one.
LIST = """\
# A list of the test's own.
one: alpha beta:present-tool gamma:absent-tool

two: gamma delta
"""

ROOT, USER = "0", "1000"
INSTALL = "apt-get install -y -q --no-install-recommends"
NONINTERACTIVE = "(DEBIAN_FRONTEND=noninteractive)"
BY_HAND = "to install them: sudo apt-get install"


def case(name, parts, uid=ROOT, sudo=1, installed="", apt=0, status=0, out="", err="", log=(),
         options=(), build=None):
    """A run of setup --for 'make test' and what it must do: its status, standard output and
    error, and the stand-ins' calls; build is the folder given, configured before or not."""
    return dict(name=name, parts=parts, uid=uid, sudo=sudo, installed=installed, apt=apt,
                status=status, out=out, err=err, log=list(log), options=list(options),
                build=build)


CASES = [
    case("nothing missing", ["one"], installed="alpha gamma"),
    case("root installs what is missing", ["one"],
         out="make test: installing alpha gamma\n",
         log=[f"apt-get update -q {NONINTERACTIVE}",
              f"{INSTALL} alpha gamma {NONINTERACTIVE}"]),
    case("a package two parts need is installed once", ["one", "two"], installed="alpha",
         out="make test: installing gamma delta\n",
         log=[f"apt-get update -q {NONINTERACTIVE}",
              f"{INSTALL} gamma delta {NONINTERACTIVE}"]),
    case("sudo without a password installs", ["one"], uid=USER, sudo=0,
         out="make test: installing alpha gamma\n",
         log=["sudo -n true",
              "sudo -n DEBIAN_FRONTEND=noninteractive apt-get update -q",
              f"apt-get update -q {NONINTERACTIVE}",
              f"sudo -n DEBIAN_FRONTEND=noninteractive {INSTALL} alpha gamma",
              f"{INSTALL} alpha gamma {NONINTERACTIVE}"]),
    case("sudo that asks for a password: the command is named", ["one"], uid=USER,
         err=f"make test: missing alpha gamma; {BY_HAND} alpha gamma\n",
         log=["sudo -n true"]),
    case("--strict fails where it cannot install", ["one"], uid=USER, status=1,
         err=f"make test: missing alpha gamma; {BY_HAND} alpha gamma\n",
         log=["sudo -n true"], options=["--strict"]),
    case("a failed install is named, and make test goes on", ["two"], apt=100,
         out="make test: installing gamma delta\n",
         err=f"make test: could not install gamma delta; {BY_HAND} gamma delta\n",
         log=[f"apt-get update -q {NONINTERACTIVE}"]),
    case("a folder configured before is configured again", ["two"], installed="gamma",
         out="make test: installing delta\nmake test: configuring {build} again, to find what "
             "was installed\n",
         log=[f"apt-get update -q {NONINTERACTIVE}", f"{INSTALL} delta {NONINTERACTIVE}",
              "cmake -S {source} -B {build}"], build="configured"),
    case("a folder not configured yet is left to make", ["two"], installed="gamma",
         out="make test: installing delta\n",
         log=[f"apt-get update -q {NONINTERACTIVE}", f"{INSTALL} delta {NONINTERACTIVE}"],
         build="new"),
    case("nothing installed, nothing configured", ["two"], installed="gamma delta",
         build="configured"),
    case("an unknown part", ["three"], status=2,
         err="make test: unknown part 'three' (the parts: one two)\n"),
]


class Setup(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="setup-test-")
        self.addCleanup(shutil.rmtree, self.dir)
        self.bin = os.path.join(self.dir, "bin")
        os.mkdir(self.bin)
        for name, body in STAND_INS.items():
            self.stand_in(name, body)
        # The real programs the script runs besides the stand-ins.
        for name in ("bash", "env"):
            os.symlink(shutil.which(name), os.path.join(self.bin, name))
        self.list = os.path.join(self.dir, "packages.txt")
        with open(self.list, "w") as f:
            f.write(LIST)
        self.log = os.path.join(self.dir, "log")

    def stand_in(self, name, body):
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + body + "\n")
        os.chmod(path, 0o755)

    def run_setup(self, args, uid=ROOT, sudo=1, installed="", apt=0, packages=None):
        open(self.log, "w").close()
        env = {"PATH": self.bin, "SETUP_LOG": self.log, "SETUP_UID": uid,
               "SUDO_STATUS": str(sudo), "INSTALLED": installed, "APT_STATUS": str(apt)}
        done = subprocess.run([SETUP, "--list", packages or self.list, *args], env=env,
                              capture_output=True, text=True, timeout=60)
        with open(self.log) as f:
            return done, f.read().splitlines()

    def test_what_it_installs_through_what_and_what_it_says(self):
        for c in CASES:
            with self.subTest(c["name"]):
                build = []
                names = {"source": SOURCE}
                if c["build"]:
                    names["build"] = os.path.join(self.dir, c["build"])
                    os.makedirs(names["build"], exist_ok=True)
                    if c["build"] == "configured":
                        open(os.path.join(names["build"], "CMakeCache.txt"), "w").close()
                    build = ["--build", names["build"]]
                done, log = self.run_setup(["--for", "make test", *build, *c["options"],
                                            *c["parts"]], c["uid"], c["sudo"], c["installed"],
                                           c["apt"])
                self.assertEqual(done.returncode, c["status"], done.stderr)
                self.assertEqual(done.stdout, c["out"].format(**names))
                self.assertEqual(done.stderr, c["err"])
                self.assertEqual(log, [line.format(**names) for line in c["log"]])

    def test_without_dpkg_query_it_leaves_the_packages_to_the_configure(self):
        os.remove(os.path.join(self.bin, "dpkg-query"))
        done, log = self.run_setup(["one"])
        self.assertEqual((done.returncode, done.stdout, done.stderr, log), (0, "", "", []))

    def test_a_bad_line_in_the_list_is_named(self):
        with open(self.list, "a") as f:
            f.write("three alpha\n")
        done, log = self.run_setup(["one"])
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, f"setup: {self.list}: not 'part: packages': three alpha\n")

    def test_the_project_s_list_has_the_parts_make_test_and_ci_set_up(self):
        # Every package there: nothing to install, nothing said.
        with open(os.path.join(SOURCE, "tools", "packages.txt")) as f:
            words = [w for line in f if not line.startswith("#") and ":" in line
                     for w in line.split(":", 1)[1].split()]
        everything = " ".join(w.split(":")[0] for w in words)
        for parts in (["test", "bench", "page"],
                      ["build", "test", "bench", "lint", "fuzz", "page"]):
            with self.subTest(parts=parts):
                done, log = self.run_setup(parts, installed=everything,
                                           packages=os.path.join(SOURCE, "tools",
                                                                 "packages.txt"))
                self.assertEqual((done.returncode, done.stdout, done.stderr, log),
                                 (0, "", "", []))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
