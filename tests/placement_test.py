"""Every timed routine of the built programs starts a 64-byte line, as CMakeLists.txt asks.

Reads each program's symbols with nm and fails naming every timed routine that is off a line
or missing. The routines' times hang on where they land (see SORTBENCH_PLACEMENT_OPTIONS), so
a program built without the alignment would time other code than the others do.

Usage: placement_test.py NM NAME=PROGRAM...
"""

import re
import subprocess
import sys
import unittest

NM = sys.argv[1] if len(sys.argv) > 1 else "nm"
PROGRAMS = dict(arg.split("=", 1) for arg in sys.argv[2:])
LINE = 64
LIBRARY = ["sortbench::" + name for name in
           ("triRapide", "sousTriRapide", "partition", "triFusion", "sousTriFusion", "fusion",
            "triInsertion")]
BASELINES = ["bench::baseline::" + name for name in ("triRapide", "partition", "triFusion")]
# The lab sorts of variants/, as their long instantiations, and the suite's long* copies of two.
LAB = ["variants::" + name for name in
       ("lomuto", "lomutoRange", "hoare", "hoareRange", "threeWay", "threeWayRange",
        "topdownMerge", "topdownMergeRange", "topdownMergeRuns", "oneBufferMerge",
        "oneBufferMergeRange")]
PLAIN = ["bench::plain::hoare", "bench::plain::oneBufferMerge"]
# The routines each program times, by its target name.
TIMED = {
    "sortbench": LIBRARY,
    "sortbench-sweep-cell": LIBRARY + LAB,
    "sortbench_bench": LIBRARY + BASELINES + LAB + PLAIN,
    "sortbench-baseline": BASELINES,
    "sortbench-baseline-O3": BASELINES,
}
ROUTINE_NAMES = {name.rsplit("::", 1)[1] for name in LIBRARY + BASELINES + LAB + PLAIN}
# `0000000000003300 T sortbench::partition(long*, ...)`, `... t void
# bench::baseline::plain::fusion<long>(long*, ...) [clone .part.0]`: the address, and the
# routine's qualified name without its template arguments.
SYMBOL = re.compile(r"^([0-9a-f]+) [tTwW] (?:.*\s)?((?:sortbench|bench::baseline(?:::plain)?"
                    r"|variants|bench::plain(?:::\(anonymous namespace\))?)::(\w+))(?:<long>)?"
                    r"\(.*$")


def timed_symbols(nm_text):
    """[(qualified name, address, line of nm)) of the timed routines that nm_text lists.

    The cold parts that g++ splits off (`[clone .cold]`) are left out: they are the paths that
    do not run, and sit in a section of their own."""
    out = []
    for line in nm_text.splitlines():
        match = SYMBOL.match(line)
        if match and match.group(3) in ROUTINE_NAMES and "[clone .cold" not in line:
            out.append((match.group(2), int(match.group(1), 16), line))
    return out


def misplaced(nm_text, required):
    """The faults of nm_text: each routine of required not listed, each timed one off a line."""
    found = timed_symbols(nm_text)
    names = {name for name, _, _ in found}
    faults = [f"{name} not found" for name in required if name not in names]
    faults += [f"{line}: {address % LINE} bytes past a {LINE}-byte line"
               for _, address, line in found if address % LINE]
    return faults


class Checker(unittest.TestCase):
    """The reading of nm's lines, on lines written here."""

    CASES = [
        ("on a line", "0000000000003300 T sortbench::partition(long*, unsigned long)", [], 0),
        ("16 bytes past", "0000000000003310 T sortbench::partition(long*, unsigned long)", [], 1),
        ("a clone, 32 past",
         "0000000000003ae0 t sortbench::sousTriFusion(long*, unsigned long, unsigned long)"
         " [clone .part.0]", [], 1),
        ("a template baseline, 8 past",
         "0000000000002d48 t unsigned long bench::baseline::plain::partition<long>(long*)",
         [], 1),
        ("a cold clone is not timed",
         "0000000000003035 t sortbench::fusion(long*, unsigned long) [clone .cold]", [], 0),
        ("another routine is not timed",
         "0000000000003015 T sortbench::allocateArray(unsigned long)", [], 0),
        ("a routine missing", "0000000000003300 T sortbench::partition(long*, unsigned long)",
         ["sortbench::partition", "sortbench::triInsertion"], 1),
        ("a lab sort's long instantiation, 32 past",
         "0000000000011a20 W void variants::hoareRange<long>(long*, unsigned long, unsigned long)",
         ["variants::hoareRange"], 1),
        ("a lab sort's counted instantiation is not timed",
         "0000000000011a20 W void variants::hoare<sortbench::lab::Counted>("
         "sortbench::lab::Counted*, unsigned long)", [], 0),
        ("a long* copy's own step, 16 past",
         "0000000000010250 t bench::plain::(anonymous namespace)::hoareRange(long*, unsigned long,"
         " unsigned long)", [], 1),
        ("a name that only begins the same",
         "0000000000003300 T sortbench::triRapideX(long*, unsigned long)",
         ["sortbench::triRapide"], 1),
    ]

    def test_cases(self):
        for label, text, required, faults in self.CASES:
            with self.subTest(label):
                self.assertEqual(len(misplaced(text, required)), faults, misplaced(text, required))


class Programs(unittest.TestCase):
    """The programs of this build."""

    def test_timed_routines_start_a_line(self):
        self.assertTrue(PROGRAMS, "no program given")
        for name, path in PROGRAMS.items():
            with self.subTest(name):
                text = subprocess.run([NM, "-C", "--defined-only", path], capture_output=True,
                                      text=True, check=True).stdout
                self.assertEqual(misplaced(text, TIMED[name]), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
