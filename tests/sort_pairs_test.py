"""tools/sort-pairs with stand-ins for the sweep's timer and the suite: the rounds' order, the
figures each kind of program gives, the ratios asked for, and what it refuses."""

import json
import os
import unittest

from tool_fixture import TOOLS, Fixture, git

SORT_PAIRS = os.path.join(TOOLS, "sort-pairs")

# A stand-in timer: logs the sort it runs, then prints the sort's seconds, the same in every
# round but for a drift of 1 % a run, which weighs on both runs of a round alike.
TIMER = """echo "$1 $2" >> "$(dirname "$0")/log"
runs=$(wc -l < "$(dirname "$0")/log")
case "$1" in
  slow) base=300 ;; fast) base=100 ;; mid) base=200 ;; *) echo "no sort $1" >&2; exit 2 ;;
esac
echo "{\\"seconds\\": $((base * (100 + runs))).0e-5, \\"compiler\\": \\"GNU 12\\",
 \\"flags\\": \\"-O3\\", \\"build_type\\": \\"Release\\"}"
"""

# A stand-in suite: two entries each with three repetitions and their aggregates, in the units
# the suite gives; the median is not the mean, so that which is read shows.
SUITE_ROWS = {
    "lab/one": ("ms", [10.0, 11.0, 30.0]),
    "lab/two": ("us", [5000.0, 5500.0, 15000.0]),
}


def suite_report(pattern):
    rows = []
    for name, (unit, times) in SUITE_ROWS.items():
        if pattern not in name and pattern != "lab/":
            continue
        rows += [{"name": name, "run_name": name, "run_type": "iteration", "real_time": t,
                  "time_unit": unit} for t in times]
        for aggregate, value in (("mean", sum(times) / 3), ("median", sorted(times)[1])):
            rows.append({"name": f"{name}_{aggregate}", "run_name": name,
                         "run_type": "aggregate", "aggregate_name": aggregate,
                         "real_time": value, "time_unit": unit})
    return {"context": {}, "benchmarks": rows}


class SortPairsTest(Fixture):
    def timer(self):
        return self.program(TIMER, "timer")

    def log(self):
        with open(os.path.join(self.dir.name, "log")) as f:
            return [line.split()[0] for line in f]

    def pairs(self, *args):
        return self.run_tool(*args, tool=SORT_PAIRS)

    def report(self, *args):
        result = self.pairs("--json", *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)

    def test_the_order_reverses_every_round(self):
        # Of any two sorts, each goes first in half of the rounds.
        for sorts, rounds, expected in [
                (["slow", "fast"], "4", ["slow", "fast", "fast", "slow"] * 2),
                (["slow", "mid", "fast"], "2", ["slow", "mid", "fast", "fast", "mid", "slow"])]:
            with self.subTest(sorts=sorts):
                log = os.path.join(self.dir.name, "log")
                if os.path.exists(log):
                    os.remove(log)
                self.report("--timer", self.timer(), "-n", rounds, *sorts)
                self.assertEqual(self.log(), expected)

    def test_each_ratio_from_its_rounds(self):
        report = self.report("--timer", self.timer(), "-n", "6", "slow", "mid", "fast")
        # Each against the first by default, from the figures the timer printed.
        self.assertEqual([(r["a"], r["b"]) for r in report["ratios"]],
                         [("mid", "slow"), ("fast", "slow")])
        mid, fast = report["ratios"]
        self.assertAlmostEqual(mid["estimate"], 2 / 3, delta=0.01)
        self.assertAlmostEqual(fast["estimate"], 1 / 3, delta=0.01)
        self.assertEqual((mid["verdict"], fast["verdict"]), ("faster", "faster"))
        self.assertLess(fast["low"], fast["estimate"])
        self.assertGreater(fast["high"], fast["estimate"])
        self.assertEqual(len(report["samples"]["slow"]), 6)
        self.assertEqual(report["context"]["build"],
                         {"compiler": "GNU 12", "flags": "-O3", "build_type": "Release"})

    def test_ratios_asked_for_and_arguments_passed(self):
        report = self.report("--timer", self.timer(), "--ratio", "slow/fast", "fast", "slow",
                             "--", "--seed", "7")
        self.assertEqual([(r["a"], r["b"]) for r in report["ratios"]], [("slow", "fast")])
        self.assertAlmostEqual(report["ratios"][0]["estimate"], 3, delta=0.05)
        self.assertEqual(report["ratios"][0]["verdict"], "slower")
        with open(os.path.join(self.dir.name, "log")) as f:
            self.assertEqual({line.split()[1] for line in f}, {"--seed"})

    def test_the_revision_is_that_of_the_timer_s_build(self):
        # A build folder whose cache names a tree of one commit, the timer inside it.
        tree, build = os.path.join(self.dir.name, "tree"), os.path.join(self.dir.name, "build")
        os.makedirs(tree)
        os.makedirs(build)
        git(tree, "init", "-q")
        git(tree, "commit", "-q", "--allow-empty", "-m", "one")
        commit = git(tree, "rev-parse", "--short", "HEAD").stdout.strip()
        with open(os.path.join(build, "CMakeCache.txt"), "w") as f:
            f.write(f"CMAKE_HOME_DIRECTORY:INTERNAL={tree}\n")
        timer = self.timer()
        os.rename(timer, os.path.join(build, "timer"))
        report = self.report("--timer", os.path.join(build, "timer"), "-n", "2", "slow", "fast")
        self.assertEqual(report["context"]["revision"], commit)
        # Outside any build it is not known.
        os.rename(os.path.join(build, "timer"), timer)
        report = self.report("--timer", timer, "-n", "2", "slow", "fast")
        self.assertEqual(report["context"]["revision"], "unknown")

    def test_the_suite_gives_each_entry_its_median(self):
        body = ("exec python3 -c 'import json, sys\nsys.path.insert(0, sys.argv[1])\n"
                "from sort_pairs_test import suite_report\n"
                "print(json.dumps(suite_report(sys.argv[2].split(\"=\")[1])))' "
                f"{os.path.dirname(os.path.abspath(__file__))} \"$1\"")
        suite = self.program(body, "suite")
        report = self.report("--suite", suite, "-n", "6", "--ratio", "lab/one/lab/two",
                             "lab/two", "lab/one")
        self.assertAlmostEqual(report["sorts"]["lab/one"]["median"], 0.011)
        self.assertAlmostEqual(report["sorts"]["lab/two"]["median"], 0.0055)
        # The ratio's slash is the one with an entry on each side.
        self.assertEqual([(r["a"], r["b"]) for r in report["ratios"]], [("lab/one", "lab/two")])
        self.assertAlmostEqual(report["ratios"][0]["estimate"], 2)
        # A pattern that takes both entries is no sort.
        result = self.pairs("--suite", suite, "-n", "6", "lab/", "lab/one")
        self.assertOneLineError(result, "matched 2 entries", tool="sort-pairs", status=1)

    def test_whole_commands_timed_from_start_to_exit(self):
        report = self.report("--wall", "-n", "2", "sleep 0.05", "sleep 0.2")
        self.assertGreaterEqual(min(report["samples"]["sleep 0.05"]), 0.05)
        self.assertGreaterEqual(min(report["samples"]["sleep 0.2"]), 0.2)
        # Each process's own time, whatever the load adds to both.
        self.assertGreater(report["ratios"][0]["estimate"], 1.5)
        self.assertIsNone(report["ratios"][0]["low"])
        self.assertEqual(report["ratios"][0]["verdict"], "too few runs")

    def test_an_odd_count_is_rounded_up(self):
        result = self.pairs("--json", "--timer", self.timer(), "-n", "3", "slow", "fast")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("rounded up to 4", result.stderr)
        self.assertEqual(json.loads(result.stdout)["rounds"], 4)

    def test_a_failing_program_is_named_in_one_line(self):
        timer = self.timer()
        for sorts, words in [(["slow", "none"], ["timer none", "no sort none"]),
                             (["slow", "fast"], ["cannot run", "missing"])]:
            with self.subTest(sorts=sorts):
                program = timer if "none" in sorts else os.path.join(self.dir.name, "missing")
                result = self.pairs("--timer", program, *sorts)
                self.assertOneLineError(result, *words, tool="sort-pairs", status=1)
        # A program that prints no figure.
        result = self.pairs("--timer", self.program("echo '{}'", "quiet"), "a", "b")
        self.assertOneLineError(result, "printed no figure", tool="sort-pairs", status=1)

    def test_refusals(self):
        for args in [["slow"], ["slow", "slow"], ["--ratio", "slow", "slow", "fast"],
                     ["--ratio", "slow/other", "slow", "fast"],
                     ["--ratio", "slow/slow", "slow", "fast"],
                     ["--wall", "true", "false", "--", "x"], ["-n", "0", "slow", "fast"],
                     ["--suite", "b", "--wall", "slow", "fast"]]:
            with self.subTest(args=args):
                result = self.pairs("--timer", self.timer(), *args) if "--wall" not in args \
                    else self.pairs(*args)
                self.assertOneLineError(result, "see --help", tool="sort-pairs", status=2)
        self.assertFalse(os.path.exists(os.path.join(self.dir.name, "log")))


if __name__ == "__main__":
    unittest.main()
