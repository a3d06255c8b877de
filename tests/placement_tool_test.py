"""tools/placement with a stand-in build: a compiler that records its command lines and links
a stand-in program with known phases. Nothing is timed against a figure."""

import datetime
import hashlib
import json
import os
import shlex
import signal
import stat
import subprocess
import sys

from tool_fixture import Fixture, QUICK, TOOLS, alive, wait_for

TOOL = os.path.join(TOOLS, "placement")


# The stand-in compiler: notes each command line, one a line, and writes at -o either an empty
# object or, for a link, the stand-in program given in its environment. With HANG set, a link
# keeps a temporary file and waits on a child of its own, as the compiler's driver waits on its
# linker, noting the child's pid in HANG; asked to end, it removes its file as a compiler does.
COMPILER = """#!/bin/sh
printf '%s\\n' "$*" >> "$LOG"
out=; prev=; link=yes
for a in "$@"; do
  [ "$prev" = -o ] && out=$a; [ "$a" = -c ] && link=; prev=$a
done
if [ -n "$HANG" ] && [ -n "$link" ]; then
  scratch=$TMPDIR/cc-scratch.o; : > "$scratch"; trap 'rm -f "$scratch"; exit 1' TERM
  sleep 60 & echo $! > "$HANG.new"; mv "$HANG.new" "$HANG"; wait; exit 1
fi
if [ -n "$link" ]; then cp "$PROGRAM" "$out"; else : > "$out"; fi
"""


class PlacementTool(Fixture):
    def build(self):
        """A build folder holding what tools/placement reads of a CMake build."""
        build = os.path.join(self.dir.name, "build")
        os.makedirs(os.path.join(build, "CMakeFiles", "sortbench.dir"), exist_ok=True)
        cxx = os.path.join(self.dir.name, "c++")
        with open(cxx, "w") as f:
            f.write(COMPILER)
        os.chmod(cxx, stat.S_IRWXU)
        with open(os.path.join(build, "CMakeFiles", "sortbench.dir", "link.txt"), "w") as f:
            f.write(f"{cxx} -O3 main.o -o sortbench  libsortbench.a common/libcommon.a\n")
        units = [{"directory": build, "file": f"src/{u}.cpp",
                  "command": f"{cxx} -O3 -falign-functions=64 -falign-loops=64 -o "
                             f"CMakeFiles/sortbench_lib.dir/src/{u}.cpp.o -c src/{u}.cpp"}
                 for u in ("tris", "utils")]
        units.append({"directory": build, "file": "src/main.cpp",
                      "command": f"{cxx} -O3 -falign-loops=64 -o CMakeFiles/sortbench.dir/"
                                 "src/main.cpp.o -c src/main.cpp"})
        with open(os.path.join(build, "compile_commands.json"), "w") as f:
            json.dump(units, f)
        with open(os.path.join(build, "sortbench"), "w") as f:
            f.write("the build's own program\n")
        with open(os.path.join(build, "CMakeCache.txt"), "w") as f:
            f.write("CMAKE_BUILD_TYPE:STRING=Release\nCMAKE_CXX_FLAGS:STRING=-march=native\n"
                    "CMAKE_CXX_FLAGS_RELEASE:STRING=-O3 -DNDEBUG\n")
        return build

    def placed(self, *args, body=QUICK):
        build, log = self.build(), os.path.join(self.dir.name, "log")
        env = dict(os.environ, LOG=log, PROGRAM=self.program(body))
        result = self.run_tool("--build", build, *args, tool=TOOL, env=env)
        try:
            with open(log) as f:
                return result, build, [shlex.split(line) for line in f]
        except FileNotFoundError:  # nothing compiled or linked
            return result, build, []

    def test_links_the_build_s_objects_behind_each_padding(self):
        result, build, commands = self.placed("--paddings", "0,16,4096", "-n", "2", "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        links = [c for c in commands if "-c" not in c]
        self.assertEqual(len(links), 3)
        for padding, link in zip((0, 16, 4096), links):
            with self.subTest(padding):
                # The padding first, then the build's own command, its output elsewhere.
                self.assertEqual(os.path.basename(link[0]), f"pad{padding}.o")
                out = link[link.index("-o") + 1]
                self.assertEqual(os.path.basename(out), f"sortbench-{padding}")
                self.assertNotEqual(os.path.dirname(out), build)
                rest = [w for w in link if w not in (link[0], out)]
                self.assertEqual(rest, ["-O3", "main.o", "-o", "libsortbench.a",
                                        "common/libcommon.a"])
        report = json.loads(result.stdout)
        self.assertEqual(report["paddings"], [0, 16, 4096])
        self.assertTrue(report["aligned"])
        self.assertRegex(report["context"]["system"], r"^(moves timings|fine|not read): ")
        # What phase-times needs to tell a report no longer of its build: the program linked,
        # its build's revision (no source tree here) and flags, and when the runs began.
        self.assertEqual(report["program_path"], os.path.join(build, "sortbench"))
        self.assertEqual(report["program_digest"],
                         hashlib.sha256(b"the build's own program\n").hexdigest())
        self.assertEqual(report["revision"], "unknown")
        self.assertEqual(report["flags"], "Release -march=native -O3 -DNDEBUG")
        began = datetime.datetime.fromisoformat(report["date"])
        self.assertLess(abs(datetime.datetime.now(datetime.timezone.utc) - began).total_seconds(),
                        600)
        for phase in ("insertion", "quicksort", "merge", "total"):
            row = report["phases"][phase]
            self.assertEqual(set(row["medians"]), {"0", "16", "4096"})
            for key in ("across", "run_to_run", "paired", "noise"):
                self.assertGreaterEqual(row[key], 0, key)
            # Three placements of two rounds: 36 relabellings, too few to reach 5 %.
            self.assertIsNone(row["moved"])
        with open(os.path.join(build, "placement.json")) as f:
            self.assertEqual(json.load(f), report)

    def test_the_largest_padding_is_taken(self):
        result, _, commands = self.placed("--paddings", "1048576", "-n", "1")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual([os.path.basename(c[0]) for c in commands if "-c" not in c],
                         ["pad1048576.o"])

    def test_each_round_takes_the_placements_in_the_other_order(self):
        # Each linked program notes its name as it runs.
        runs = os.path.join(self.dir.name, "runs")
        result, _, _ = self.placed("--paddings", "0,16,32", "-n", "3",
                                   body=f'basename "$0" >> {runs}\n{QUICK}')
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(runs) as f:
            order = [int(name.rsplit("-", 1)[1]) for name in f.read().split()]
        self.assertEqual(order, [0, 16, 32, 32, 16, 0, 0, 16, 32])

    def test_a_report_it_could_not_write_is_refused_before_anything_runs(self):
        # A directory where the report would go, given or by default beside the program.
        taken = os.path.join(self.dir.name, "taken")
        os.mkdir(taken)
        for name, args in (("given", ["--out", taken]), ("the default", [])):
            with self.subTest(name):
                build = self.build()
                os.makedirs(os.path.join(build, "placement.json"), exist_ok=True)
                result, _, commands = self.placed("--paddings", "0", "-n", "1", *args)
                self.assertOneLineError(result, "--out", "it is a directory", tool="placement",
                                        status=2)
                self.assertEqual(commands, [])

    def test_unaligned_compiles_the_library_again_without_its_alignment(self):
        result, build, commands = self.placed("--paddings", "0", "-n", "1", "--unaligned")
        self.assertEqual(result.returncode, 0, result.stderr)
        units = [c for c in commands if "-c" in c and "assembler" not in c]
        self.assertEqual([c[-1] for c in units], ["src/tris.cpp", "src/utils.cpp"])
        for unit in units:
            self.assertEqual([w for w in unit if w.startswith("-falign")], [])
        objects = [unit[unit.index("-o") + 1] for unit in units]
        link = [c for c in commands if "-c" not in c][0]
        self.assertNotIn("libsortbench.a", link)
        self.assertEqual(link[1:3], objects)
        self.assertIn("the library unaligned", result.stdout)
        # Its figures are not the build's: they take no report's place.
        self.assertFalse(os.path.exists(os.path.join(build, "placement.json")))

    def test_a_bad_command_line_is_one_line_and_status_2(self):
        # A build whose compiler is gone.
        moved = os.path.join(self.dir.name, "moved")
        os.makedirs(os.path.join(moved, "CMakeFiles", "sortbench.dir"))
        with open(os.path.join(moved, "CMakeFiles", "sortbench.dir", "link.txt"), "w") as f:
            f.write(f"{os.path.join(self.dir.name, 'gone')} main.o -o sortbench\n")
        cases = [(["--paddings", "0,x"], "not a list"), (["--paddings", "0,0"], "distinct"),
                 (["--paddings", "-16"], "distinct"), (["-n", "0"], "-n"),
                 (["--paddings", "0,1048577"], "1 MiB"), (["--paddings", "99999999999"], "1 MiB"),
                 (["--build", os.path.join(self.dir.name, "none")], "link.txt"),
                 (["--build", moved], "gone: it does not exist")]
        for args, word in cases:
            with self.subTest(args=args):
                result = self.run_tool(*args, tool=TOOL)
                self.assertOneLineError(result, word, tool="placement", status=2)

    def test_leaves_nothing_of_its_links_behind_however_it_ends(self):
        build, log = self.build(), os.path.join(self.dir.name, "log")
        started = os.path.join(self.dir.name, "started")
        sleeper = self.program(f"touch {started}; exec sleep 60", name="sleeper")
        hang = os.path.join(self.dir.name, "linking")
        cases = [("a build it cannot read", ["--build", os.path.join(self.dir.name, "none")],
                  None, 2),
                 ("a run that fails", [], self.program("exit 3", name="failing"), 1),
                 ("stopped by SIGTERM", [], sleeper, 128 + signal.SIGTERM),
                 # Its link asked to end, not killed: the compiler's own files go too.
                 ("stopped by SIGTERM while linking", [], "link", 128 + signal.SIGTERM)]
        for number, (name, args, program, status) in enumerate(cases):
            with self.subTest(name):
                tmp = os.path.join(self.dir.name, f"tmp-{number}")
                os.makedirs(tmp)
                env = dict(os.environ, TMPDIR=tmp, LOG=log, PROGRAM=program or sleeper)
                if program == "link":
                    env.update(HANG=hang, PROGRAM=sleeper)
                tool = subprocess.Popen([sys.executable, TOOL, "--build", build, "-n", "1",
                                         *args], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True)
                if program in (sleeper, "link"):
                    self.assertTrue(wait_for(lambda: os.path.exists(
                        hang if program == "link" else started), 20))
                    tool.send_signal(signal.SIGTERM)
                _, err = tool.communicate(timeout=60)
                self.assertEqual(tool.returncode, status, err)
                self.assertEqual(os.listdir(tmp), [])
                if program == "link":
                    with open(hang) as f:
                        self.assertFalse(alive(int(f.read())))


if __name__ == "__main__":
    import unittest
    unittest.main(argv=sys.argv[:1])
