"""The paired comparison of tools/phase-times on simulated runs, from a fixed seed.

Each comparison draws pairs of runs as the tool takes them, the order alternating, at the tool's
default count of pairs, at an odd count (one order then runs once more than the other) and at an
even one; both of those give an even number of pairwise averages, whose median is the mean of
the two middle ones. Every run carries noise, Gaussian or heavy-tailed (Student's t with 3
degrees of freedom), and a drift of the machine that falls on whichever program runs at the
time: none, a random walk, a steady rise, or the first run of each pair slower than the second.

Between equal programs the test at the heart of the verdict calls a difference with a chance
known exactly from the count of pairs. Each rate measured over COMPARISONS comparisons must lie
within 4.5 of its binomial standard errors of that chance, or below it under a drift, which can
only make the alternating pairs more cautious. The bounds hold for every seed from 1 to 30
(tried by hand); the test runs seed 1.
"""

import itertools
import math
import os
import random
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))

import paired_stats  # noqa: E402

SEED = 1
COMPARISONS = 4000
DEFAULT_PAIRS = 6
# The default count, an odd one and an even one.
COUNTS = (DEFAULT_PAIRS, 7, 8)
NOISE = 0.02


def gaussian(rng):
    return rng.gauss(0, NOISE)


def heavy_tailed(rng):
    """Student's t with 3 degrees of freedom, at the Gaussian's scale: now and then a run strays
    by several times the usual."""
    spread = sum(rng.gauss(0, 1) ** 2 for _ in range(3)) / 3
    return NOISE * rng.gauss(0, 1) / math.sqrt(spread)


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


def first_slower(runs, _rng):
    """The first run of each pair 2 % slower than the second, as after a cold start."""
    return [0.02 if run % 2 == 0 else 0.0 for run in range(runs)]


NOISES = {"gaussian": gaussian, "heavy-tailed": heavy_tailed}
DRIFTS = {"no drift": no_drift, "random walk": random_walk, "steady rise": steady_rise,
          "first run slower": first_slower}


def simulated_pairs(rng, pairs, noise, drift, ratio):
    """Times of A and B over pairs run A B, B A, ...; A's true time is ratio times B's, and the
    drift's log-offset of each run falls on whichever program ran then."""
    shared = iter(drift(2 * pairs, rng))
    a, b = [], []
    for k in range(pairs):
        taken = {}
        for who in "AB" if k % 2 == 0 else "BA":
            base = ratio if who == "A" else 1.0
            taken[who] = base * math.exp(next(shared) + noise(rng))
        a.append(taken["A"])
        b.append(taken["B"])
    return a, b


def verdicts(comparisons, pairs, noise, drift, ratio, seed=SEED):
    """How often each verdict comes out over simulated comparisons."""
    rng, counts = random.Random(seed), {}
    for _ in range(comparisons):
        a, b = simulated_pairs(rng, pairs, noise, drift, ratio)
        verdict = paired_stats.paired_ratio(a, b)["verdict"]
        counts[verdict] = counts.get(verdict, 0) + 1
    return counts


def exact_level(pairs):
    """The chance of a call between equal programs, counted over every way of signing the pairs'
    ranks: the interval leaves out the k lowest pairwise averages at each end, where k is the
    most that keeps the rank sums that low within 2.5 % of the signings."""
    sums = sorted(sum(rank for rank, up in zip(range(1, pairs + 1), signs) if up)
                  for signs in itertools.product((False, True), repeat=pairs))
    top = pairs * (pairs + 1) // 2
    allowed = [w for w in range(top + 1) if sum(s <= w for s in sums) <= 0.025 * len(sums)]
    return 2 * sum(s <= max(allowed) for s in sums) / len(sums) if allowed else 0.0


class LevelTest(unittest.TestCase):
    def test_the_chance_of_a_call_between_equal_programs_is_exact_and_at_most_five_percent(self):
        for pairs in range(2, 13):
            with self.subTest(pairs=pairs):
                level = exact_level(pairs)
                self.assertAlmostEqual(paired_stats.false_call_rate(pairs), level)
                self.assertLessEqual(level, 0.05)
                self.assertEqual(level > 0, pairs >= paired_stats.LEAST_PAIRS)
        # Six pairs all on one side, the fewest that can make a call: 2 signings in 64.
        self.assertEqual(paired_stats.LEAST_PAIRS, 6)
        self.assertAlmostEqual(paired_stats.false_call_rate(6), 2 / 64)

    def test_below_six_pairs_there_is_an_estimate_but_no_interval_and_no_verdict(self):
        rng = random.Random(SEED)
        for pairs in range(1, paired_stats.LEAST_PAIRS):
            with self.subTest(pairs=pairs):
                a, b = simulated_pairs(rng, pairs, gaussian, no_drift, 0.5)
                r = paired_stats.paired_ratio(a, b)
                self.assertEqual((r["low"], r["high"], r["verdict"]), (None, None, "too few runs"))
                self.assertAlmostEqual(r["estimate"], 0.5, delta=0.05)


class CalibrationTest(unittest.TestCase):
    def test_equal_programs_are_called_different_at_the_exact_rate_whatever_the_noise(self):
        for pairs, noise, drift in itertools.product(COUNTS, NOISES, DRIFTS):
            with self.subTest(pairs=pairs, noise=noise, drift=drift):
                counts = verdicts(COMPARISONS, pairs, NOISES[noise], DRIFTS[drift], 1.0)
                self.assertEqual(set(counts) - {"faster", "slower", "not significant"}, set())
                calls = (counts.get("faster", 0) + counts.get("slower", 0)) / COMPARISONS
                level = exact_level(pairs)
                margin = 4.5 * math.sqrt(level * (1 - level) / COMPARISONS)
                self.assertLessEqual(calls, level + margin, counts)
                if drift == "no drift":
                    self.assertGreaterEqual(calls, level - margin, counts)

    def test_a_five_percent_change_is_found_through_the_drifts_that_pairs_cancel(self):
        # A rise of 1 % a run spreads each program's runs over 16 %, far more than the change;
        # drawn apart, the runs would hide it. The first-run effect cancels across the pairs.
        for drift, ratio in itertools.product(("no drift", "steady rise", "first run slower"),
                                              (0.95, 1 / 0.95)):
            with self.subTest(drift=drift, ratio=round(ratio, 3)):
                counts = verdicts(400, 8, gaussian, DRIFTS[drift], ratio)
                found, wrong = ("faster", "slower") if ratio < 1 else ("slower", "faster")
                self.assertGreaterEqual(counts.get(found, 0) / 400, 0.85, counts)
                self.assertNotIn(wrong, counts)

    def test_a_against_b_is_b_against_a_turned_over(self):
        rng = random.Random(SEED)
        for pairs, noise in itertools.product(COUNTS, NOISES.values()):
            for _ in range(100):
                a, b = simulated_pairs(rng, pairs, noise, random_walk, 0.98)
                ab, ba = paired_stats.paired_ratio(a, b), paired_stats.paired_ratio(b, a)
                self.assertAlmostEqual(ab["estimate"] * ba["estimate"], 1, places=12, msg=pairs)
                self.assertAlmostEqual(ab["low"] * ba["high"], 1, places=12, msg=pairs)
                self.assertAlmostEqual(ab["high"] * ba["low"], 1, places=12, msg=pairs)
                mirror = {"faster": "slower", "slower": "faster"}
                self.assertEqual(mirror.get(ab["verdict"], ab["verdict"]), ba["verdict"])


def sequential(rng, noise, ratio, share, level=paired_stats.UNTIL_LEVEL, most=40):
    """One comparison that adds pairs as --until does, two at a time from the rule's start
    until the interval lies within share of its estimate or most pairs are taken; returns the
    last look's row and the pairs taken."""
    rule = paired_stats.Until(share, paired_stats.LEAST_PAIRS, most)
    a, b = simulated_pairs(rng, rule.start, noise, no_drift, ratio)
    while True:
        row = paired_stats.paired_ratio(a, b, level=level)
        if rule.next_count(len(a), {"row": row}) is None:
            return row, len(a)
        more_a, more_b = simulated_pairs(rng, rule.STEP, noise, no_drift, ratio)
        a, b = a + more_a, b + more_b


class UntilTest(unittest.TestCase):
    """The stopping rule of --until on simulated comparisons, from a fixed seed: the noise of a
    run (2 %) two-thirds of the precision asked, as wide, and 1.4 times as wide, where stopping
    on a narrow interval favours the lopsided samples most. At 97 % a look, 3.1 to 4.2 % of
    comparisons call equal programs different; at 95 %, 5.6 to 7.1 %."""

    COMPARISONS = 1500
    CASES = [("gaussian", 0.03), ("gaussian", 0.02), ("heavy-tailed", 0.02), ("gaussian", 0.014)]

    def calls(self, noise, share, level, ratio=1.0):
        rng, counts, pairs = random.Random(SEED), {}, 0
        for _ in range(self.COMPARISONS):
            row, taken = sequential(rng, NOISES[noise], ratio, share, level)
            counts[row["verdict"]] = counts.get(row["verdict"], 0) + 1
            pairs += taken
        return counts, pairs / self.COMPARISONS

    def test_looking_again_and_again_calls_equal_programs_different_within_five_percent(self):
        margin = 2 * math.sqrt(0.05 * 0.95 / self.COMPARISONS)
        for noise, share in self.CASES:
            with self.subTest(noise=noise, share=share):
                counts, pairs = self.calls(noise, share, paired_stats.UNTIL_LEVEL)
                calls = (counts.get("faster", 0) + counts.get("slower", 0)) / self.COMPARISONS
                self.assertLessEqual(calls, 0.05 + margin, (counts, pairs))
        # The fixed count's level, looked at as often, calls them different too often.
        counts, _ = self.calls("gaussian", 0.014, paired_stats.LEVEL)
        calls = (counts.get("faster", 0) + counts.get("slower", 0)) / self.COMPARISONS
        self.assertGreater(calls, 0.05 + margin, counts)

    def test_it_stops_once_narrow_enough_and_finds_a_real_change(self):
        rng = random.Random(SEED)
        found = 0
        for _ in range(200):
            row, taken = sequential(rng, gaussian, 0.97, 0.02)
            self.assertEqual(taken % 2, 0)
            self.assertTrue(taken == 40 or paired_stats.precise_within(row, 0.02), (row, taken))
            found += row["verdict"] == "faster"
        self.assertGreaterEqual(found, 180)

    def test_its_first_look_has_an_interval_and_each_program_first_as_often(self):
        # At 97 % 7 pairs are the fewest with an interval; 8 keeps the orders balanced.
        for start, most, first, last in ((6, 40, 8, 40), (9, 9, 10, 10), (20, 7, 20, 20)):
            with self.subTest(start=start, most=most):
                rule = paired_stats.Until(0.01, start, most)
                self.assertEqual((rule.start, rule.most), (first, last))


if __name__ == "__main__":
    unittest.main()
