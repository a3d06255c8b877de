"""cmake --install of a build: what the installed tree holds, and how a consumer finds it.

Usage: install_test.py CMAKE BUILD_DIR CXX VERSION BINDIR LIBDIR INCLUDEDIR [unittest arguments]
where the last three are the install folders relative to the prefix.
The tree is installed once, then moved, so that every check also shows it does not depend on
the prefix it was installed to.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CMAKE, BUILD, CXX, VERSION, BINDIR, LIBDIR, INCLUDEDIR = sys.argv[1:8]
del sys.argv[1:8]

# Each public header with the source folder it comes from.
PUBLIC_HEADERS = {"tris.hpp": "src", "utils.hpp": "src", "lab.hpp": "lab"}
PACKAGE_FILES = [os.path.join(LIBDIR, f) for f in (
    "cmake/sortbench/sortbenchConfig.cmake", "cmake/sortbench/sortbenchConfigVersion.cmake",
    "cmake/sortbench/sortbenchTargets.cmake", "pkgconfig/sortbench.pc")]

# A consumer that writes what find_package gave it. It has a language, as a real one has, so
# that CMake also searches the architecture's library folder (lib/x86_64-linux-gnu under /usr).
PROBE = """cmake_minimum_required(VERSION 3.25)
project(probe CXX)
find_package(sortbench @REQUESTED@ CONFIG QUIET)
if(sortbench_FOUND)
  set(include "$<TARGET_PROPERTY:sortbench::sortbench,INTERFACE_INCLUDE_DIRECTORIES>")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/found.txt
       CONTENT "${include}|$<TARGET_FILE:sortbench::sortbench>")
else()
  file(WRITE ${CMAKE_BINARY_DIR}/found.txt "not found")
endif()
"""

# A project with one lab sort, called @NAME@ in CMake, and its source, registering @NAME@: a
# sort that does nothing.
MISNAMED = """cmake_minimum_required(VERSION 3.25)
project(misnamed CXX)
find_package(sortbench CONFIG REQUIRED)
sortbench_add_sort(@NAME@ sort.cpp)
"""
MISNAMED_SOURCE = """#include <sortbench/lab.hpp>

#include <cstddef>

template <class T>
void nothing(T*, std::size_t) {}

SORTBENCH_LAB_SORT(@NAME@, nothing);
"""


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, **kwargs)


def internal_names():
    """The file names of the source tree's units that are not the public headers."""
    names = set()
    for folder in ("src", "counts"):
        names.update(os.listdir(os.path.join(SOURCE, folder)))
    return names - set(PUBLIC_HEADERS) - {"CMakeLists.txt"}


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        first = os.path.join(cls.dir.name, "first")
        result = run([CMAKE, "--install", BUILD, "--prefix", first])
        if result.returncode != 0:
            cls.dir.cleanup()
            raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)
        cls.prefix = os.path.join(cls.dir.name, "moved")
        os.rename(first, cls.prefix)
        cls.files = set()
        for root, _, names in os.walk(cls.prefix):
            cls.files.update(os.path.relpath(os.path.join(root, n), cls.prefix) for n in names)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_holds_the_public_parts_and_nothing_internal(self):
        headers = {f for f in self.files if f.startswith(INCLUDEDIR + "/")}
        self.assertEqual(headers,
                         {os.path.join(INCLUDEDIR, "sortbench", h) for h in PUBLIC_HEADERS})
        for header, folder in PUBLIC_HEADERS.items():
            with open(os.path.join(SOURCE, folder, header), "rb") as f:
                source = f.read()
            with open(os.path.join(self.prefix, INCLUDEDIR, "sortbench", header), "rb") as f:
                self.assertEqual(f.read(), source, header)
        leaked = {f for f in self.files
                  if os.path.basename(f) in internal_names() or f.endswith(".cpp")}
        self.assertEqual(leaked, set())
        # The lab's parts lie in a folder of their own, out of a linker's default search.
        self.assertEqual({f for f in self.files if f.endswith(".a") and
                          not f.startswith(os.path.join(LIBDIR, "sortbench") + "/")},
                         {os.path.join(LIBDIR, "libsortbench.a")})
        for package_file in PACKAGE_FILES:
            self.assertIn(package_file, self.files)
        programs = {f for f in self.files if f.startswith(BINDIR + "/")}
        self.assertIn(os.path.join(BINDIR, "sortbench"), programs)
        for program in programs:
            self.assertTrue(os.access(os.path.join(self.prefix, program), os.X_OK), program)

    def test_each_header_compiles_with_the_installed_tree_alone(self):
        # Only the installed folder on the include path, and the oldest language the headers
        # claim: a header that reached back into the sources, or past the standard library,
        # fails here.
        include = os.path.join(self.prefix, INCLUDEDIR)
        for header in PUBLIC_HEADERS:
            with self.subTest(header):
                result = run([CXX, "-std=c++17", "-fsyntax-only", "-Wall", "-Wextra",
                              "-Wpedantic", "-Werror", "-I", include, "-x", "c++", "-"],
                             input=f"#include <sortbench/{header}>\n")
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_find_package_takes_a_compatible_version_from_where_the_tree_lies(self):
        # Below 1.0 a minor release may break its callers (0.2 moved the library into a
        # namespace, so a 0.1 caller no longer builds): only the same minor version meets a
        # request. From 1.0 on, any version of the same major one does.
        major, minor = (int(part) for part in VERSION.split(".")[:2])
        cases = [(VERSION, True), (f"{major}.{minor}", True), (f"{major}.{minor + 1}", False),
                 (f"{major + 1}", False)]
        if major == 0:
            cases += [(f"0.{minor - 1}", False)] if minor > 0 else []
        else:
            cases += [(f"{major}.0.0", True)]
        for requested, found in cases:
            with self.subTest(requested=requested):
                expected = (os.path.join(self.prefix, INCLUDEDIR) + "|" +
                            os.path.join(self.prefix, LIBDIR, "libsortbench.a"))
                self.assertEqual(self.find_package(requested), expected if found else "not found")

    def find_package(self, requested):
        """Finds the package in the moved tree; its include folder and library, or not found."""
        with tempfile.TemporaryDirectory() as probe:
            with open(os.path.join(probe, "CMakeLists.txt"), "w") as f:
                f.write(PROBE.replace("@REQUESTED@", requested))
            build = os.path.join(probe, "build")
            result = run([CMAKE, "-S", probe, "-B", build, f"-DCMAKE_PREFIX_PATH={self.prefix}",
                          f"-DCMAKE_CXX_COMPILER={CXX}"])
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(os.path.join(build, "found.txt")) as f:
                return f.read()

    def test_a_lab_sort_of_ones_own_is_counted_traced_timed_and_swept_through_the_tree(self):
        # examples/lab_sort, outside this tree, gets a counting program, a trace and a timer of
        # its own with its sort built in, from the package alone; the sweep takes the two it
        # runs from there.
        with tempfile.TemporaryDirectory() as build:
            for step in ([CMAKE, "-S", os.path.join(SOURCE, "examples", "lab_sort"), "-B", build,
                          f"-DCMAKE_PREFIX_PATH={self.prefix}", f"-DCMAKE_CXX_COMPILER={CXX}",
                          "-DCMAKE_BUILD_TYPE=Release",
                          "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic -Werror"],
                         [CMAKE, "--build", build]):
                result = run(step)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            programs = {name: os.path.join(build, name)
                        for name in ("sortbench-counts", "sortbench-sweep-cell", "sortbench-trace")}
            for name, program in programs.items():
                self.assertTrue(os.access(program, os.X_OK), name)
            self.check_counts_and_cell(programs)
            self.check_trace(programs["sortbench-trace"], build)
            self.check_sweep(programs)

    def check_counts_and_cell(self, programs):
        """The project's counting program counts its sort after the library's, and its timer
        times either; both list the sort they hold."""
        counts = run([programs["sortbench-counts"], "--lab", "shell_sort", "--size", "1000",
                      "--json"])
        self.assertEqual(counts.returncode, 0, counts.stderr)
        phases = json.loads(counts.stdout)["phases"]
        self.assertEqual(list(phases), ["insertion", "quicksort", "merge", "shell_sort"])
        self.assertGreater(phases["shell_sort"]["comparisons"], 0)
        for sort in ("shell_sort", "quicksort"):
            cell = run([programs["sortbench-sweep-cell"], sort, "--size", "1000", "--arrays", "1",
                        "--min-time", "0.001"])
            self.assertEqual(cell.returncode, 0, cell.stderr)
            self.assertIn(f'"sort": "{sort}"', cell.stdout)
        for name in ("sortbench-counts", "sortbench-sweep-cell"):
            listed = run([programs[name], "--lab-sorts"])
            self.assertEqual((listed.returncode, listed.stdout), (0, "shell_sort\n"), name)

    def test_a_lab_sort_misnamed_stops_the_configure_in_one_line(self):
        # A project's lab sort named as one of the library's, or under another name in CMake
        # than in its source, is refused as the project is configured, not as its programs
        # start.
        cases = [("quicksort", "quicksort",
                  "sortbench_add_sort(quicksort sort.cpp): 'quicksort' is the library's sort of "
                  "that name: a lab sort takes another, none of insertion, quicksort, merge"),
                 ("shell", "shell_sort",
                  "sortbench_add_sort(shell sort.cpp): its SORTBENCH_LAB_SORT registers "
                  "'shell_sort', not 'shell': give the sort one name in both")]
        for name, registered, said in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as project:
                with open(os.path.join(project, "CMakeLists.txt"), "w") as f:
                    f.write(MISNAMED.replace("@NAME@", name))
                with open(os.path.join(project, "sort.cpp"), "w") as f:
                    f.write(MISNAMED_SOURCE.replace("@NAME@", registered))
                result = run([CMAKE, "-S", project, "-B", os.path.join(project, "build"),
                              f"-DCMAKE_PREFIX_PATH={self.prefix}",
                              f"-DCMAKE_CXX_COMPILER={CXX}", "-DCMAKE_BUILD_TYPE=Release"])
                self.assertNotEqual(result.returncode, 0, result.stdout)
                lines = [line.strip() for line in result.stderr.splitlines()
                         if "sortbench_add_sort(" in line]
                self.assertEqual(lines, [said], result.stderr)

    def check_trace(self, trace, build):
        """The project's own trace takes its sort by name, and the library's beside it, as
        text, JSON Lines or the page."""
        text = run([trace, "shell_sort", "3", "1", "2"])
        self.assertEqual(text.returncode, 0, text.stderr)
        lines = text.stdout.splitlines()
        self.assertEqual((lines[0], lines[-2]), ("before [ 3 , 1 , 2 ]", "after [ 1 , 2 , 3 ]"))
        self.assertTrue(any(line.startswith("compare ") for line in lines), text.stdout)
        events = run([trace, "shell_sort", "--json", "3", "1", "2"])
        self.assertEqual(events.returncode, 0, events.stderr)
        events = [json.loads(line) for line in events.stdout.splitlines()]
        self.assertEqual((events[0]["event"], events[0]["sort"]), ("before", "shell_sort"))
        self.assertEqual(events[-1]["event"], "counts")
        library = run([trace, "quicksort", "3", "1", "2"])
        self.assertEqual(library.returncode, 0, library.stderr)
        page = os.path.join(build, "race.html")
        race = run([trace, "quicksort,shell_sort", "--html", page, "3", "1", "2"])
        self.assertEqual((race.returncode, race.stdout), (0, ""), race.stderr)
        with open(page) as f:
            html = f.read()
        self.assertTrue(html.startswith("<!DOCTYPE html>"), html[:80])
        self.assertIn('"shell_sort"', html)
        unknown = run([trace, "no_such_sort", "3", "1", "2"])
        self.assertEqual(unknown.returncode, 2, unknown.stdout + unknown.stderr)

    def check_sweep(self, programs):
        """tools/sweep runs the project's timer and counting program on its sort, beside the
        library's quicksort, and refuses a sort they do not hold."""
        sweep = [sys.executable, os.path.join(SOURCE, "tools", "sweep"), "--timer",
                 programs["sortbench-sweep-cell"], "--counts", programs["sortbench-counts"]]
        swept = run(sweep + ["--sorts", "quicksort,shell_sort", "--sizes", "2^10", "--values",
                             "300", "--quick", "--json"])
        self.assertEqual(swept.returncode, 0, swept.stderr)
        report = json.loads(swept.stdout)
        self.assertEqual([(c["sort"], c["size"], c["values"]) for c in report["cells"]],
                         [("quicksort", 1024, 300), ("shell_sort", 1024, 300)])
        self.assertGreater(report["cells"][1]["counts"]["comparisons"], 0)
        self.assertIn("shell_sort", report["fit"])
        refused = run(sweep + ["--sorts", "no_such_sort", "--quick"])
        self.assertEqual(refused.returncode, 2, refused.stderr)
        self.assertEqual(len(refused.stderr.splitlines()), 1, refused.stderr)

    def test_a_wrong_lab_sort_is_named_in_one_line(self):
        # Built through the package, a sort that writes past its array is stopped there and
        # named by the project's own counting program, status 1.
        with tempfile.TemporaryDirectory() as project:
            with open(os.path.join(project, "CMakeLists.txt"), "w") as f:
                f.write(MISNAMED.replace("@NAME@", "past_the_end"))
            with open(os.path.join(project, "sort.cpp"), "w") as f:
                f.write(MISNAMED_SOURCE.replace("@NAME@", "past_the_end")
                        .replace("void nothing(T*, std::size_t) {}",
                                 "void nothing(T* A, std::size_t n) { A[n] = A[0]; }"))
            build = os.path.join(project, "build")
            for step in ([CMAKE, "-S", project, "-B", build, f"-DCMAKE_PREFIX_PATH={self.prefix}",
                          f"-DCMAKE_CXX_COMPILER={CXX}", "-DCMAKE_BUILD_TYPE=Release"],
                         [CMAKE, "--build", build, "--target", "sortbench-counts"]):
                result = run(step)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            counts = run([os.path.join(build, "sortbench-counts"), "--lab", "past_the_end",
                          "--seed", "1", "--size", "50"])
            self.assertEqual(counts.returncode, 1, counts.stderr)
            self.assertEqual(counts.stdout, "")
            self.assertEqual(counts.stderr,
                             "sortbench-counts: lab sort 'past_the_end' indexed outside its array "
                             "of 50 elements: index 50 (seed 1)\n")

    @unittest.skipIf(shutil.which("pkg-config") is None,
                     "pkg-config not found (Debian package: pkgconf)")
    def test_pkg_config_points_into_the_tree_where_it_lies(self):
        env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(self.prefix, LIBDIR, "pkgconfig"))
        version = run(["pkg-config", "--modversion", "sortbench"], env=env)
        self.assertEqual(version.returncode, 0, version.stderr)
        self.assertEqual(version.stdout.strip(), VERSION)
        flags = run(["pkg-config", "--cflags", "--libs", "sortbench"], env=env)
        self.assertEqual(flags.returncode, 0, flags.stderr)
        paths = {flag[:2]: os.path.normpath(flag[2:]) for flag in flags.stdout.split()}
        self.assertEqual(paths, {"-I": os.path.join(self.prefix, INCLUDEDIR),
                                 "-L": os.path.join(self.prefix, LIBDIR), "-l": "sortbench"})


if __name__ == "__main__":
    unittest.main()
