"""The paired comparison of tools/phase-times on simulated runs, from fixed seeds.

Each comparison draws 9 pairs of runs as the tool takes them, the order alternating, with
log-normal noise on every run and, in some cases, a drift of the machine that both programs of a
pair share. The verdict is the tool's own.
"""

import math
import random
import unittest

from tool_fixture import load_tool

PAIRS = 9
NOISE = 0.02


def no_drift(runs, _rng):
    return [0.0] * runs


def random_walk(runs, rng):
    """The machine's speed wanders by 5 % a run, as under a changing load."""
    level, levels = 0.0, []
    for _ in range(runs):
        level += rng.gauss(0, 0.05)
        levels.append(level)
    return levels


def steady_rise(runs, _rng):
    """Each run 1 % slower than the one before, as a machine warming up or filling up."""
    return [0.01 * run for run in range(runs)]


def simulated_pairs(rng, drift_rng, drift, ratio, pairs=PAIRS):
    """Times of A and B over pairs run A B, B A, ...; A's true time is ratio times B's, and the
    drift's log-offset of each run falls on whichever program ran then."""
    shared = iter(drift(2 * pairs, drift_rng))
    a, b = [], []
    for k in range(pairs):
        taken = {}
        for who in "AB" if k % 2 == 0 else "BA":
            base = ratio if who == "A" else 1.0
            taken[who] = base * math.exp(next(shared) + rng.gauss(0, NOISE))
        a.append(taken["A"])
        b.append(taken["B"])
    return a, b


class PairedComparisonTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tool = load_tool()

    def verdicts(self, comparisons, drift, ratio, seed=20261222):
        """How often each verdict comes out over simulated comparisons."""
        rng, drift_rng = random.Random(seed), random.Random(seed + 1)
        counts = {}
        for _ in range(comparisons):
            a, b = simulated_pairs(rng, drift_rng, drift, ratio)
            verdict = self.tool.paired_ratio(a, b)["verdict"]
            counts[verdict] = counts.get(verdict, 0) + 1
        return counts

    def test_equal_programs_are_called_different_about_one_time_in_twenty(self):
        rates = {}
        for name, drift in (("no drift", no_drift), ("random walk", random_walk),
                            ("steady rise", steady_rise)):
            with self.subTest(name):
                counts = self.verdicts(1000, drift, 1.0)
                self.assertEqual(set(counts) - {"faster", "slower", "not significant"}, set())
                rates[name] = (counts.get("faster", 0) + counts.get("slower", 0)) / 1000
                self.assertGreaterEqual(rates[name], 0.02, counts)
                self.assertLessEqual(rates[name], 0.08, counts)
                # The drift is shared within a pair, and the pairs are drawn whole.
                self.assertLessEqual(rates[name], rates["no drift"] + 0.01, rates)

    def test_a_five_percent_speed_up_under_two_percent_noise_is_found(self):
        for name, ratio, verdict in (("faster", 0.95, "faster"), ("slower", 1 / 0.95, "slower")):
            with self.subTest(name):
                counts = self.verdicts(300, no_drift, ratio)
                self.assertGreaterEqual(counts.get(verdict, 0) / 300, 0.8, counts)
                self.assertNotIn("faster" if verdict == "slower" else "slower", counts)

    def test_below_five_pairs_there_is_an_interval_but_no_verdict(self):
        rng = random.Random(5)
        for pairs in (2, 3, 4):
            with self.subTest(pairs=pairs):
                a, b = simulated_pairs(rng, rng, no_drift, 0.5, pairs)
                r = self.tool.paired_ratio(a, b)
                self.assertEqual(r["verdict"], "too few runs")
                self.assertLess(r["high"], 1)


if __name__ == "__main__":
    unittest.main()
