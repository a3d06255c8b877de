"""Two sittings' runs set side by side (tools/unpaired_stats.py): the exact distribution the
interval is cut from, checked against every interleaving counted by hand; the estimate and
interval on fixed runs; the chance of a call between sittings of one program; the geometric
mean."""

import itertools
import math
import os
import random
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
sys.dont_write_bytecode = True

import unpaired_stats  # noqa: E402


def counted(m, n):
    """The counts of u over every interleaving of m old and n new runs, by enumeration."""
    counts = [0] * (m * n + 1)
    for places in itertools.combinations(range(m + n), m):
        # Each old run at a place: the new runs after it are the pairs with the new one above.
        u = sum((m + n - 1 - place) - (m - 1 - k) for k, place in enumerate(places))
        counts[u] += 1
    return counts


class DistributionTest(unittest.TestCase):
    def test_the_counts_are_those_of_every_interleaving(self):
        for m, n in itertools.product(range(1, 7), range(1, 7)):
            with self.subTest(m=m, n=n):
                self.assertEqual(list(unpaired_stats.u_counts(m, n)), counted(m, n))

    def test_the_cut_and_the_chance_of_a_call_between_sittings_of_one_program(self):
        # At 3 and 3 the likeliest call, all new above all old, is 1 of 20: no cut below 5 %.
        for m, n, cut in ((3, 3, 0), (4, 4, 1), (6, 6, 6), (10, 10, 24)):
            with self.subTest(m=m, n=n):
                self.assertEqual(unpaired_stats.cut(m, n), cut)
                rate = unpaired_stats.false_call_rate(m, n)
                self.assertLessEqual(rate, 0.05)
                counts = counted(m, n)
                self.assertAlmostEqual(rate, 2 * sum(counts[:cut]) / sum(counts))

    def test_the_normal_approximation_takes_over_close_to_the_exact_cut(self):
        for m, n in ((20, 20), (40, 60), (100, 100)):
            with self.subTest(m=m, n=n):
                exact = unpaired_stats.cut(m, n)
                saved = unpaired_stats.EXACT_MOST
                unpaired_stats.EXACT_MOST = 0
                try:
                    approximate = unpaired_stats.cut(m, n)
                finally:
                    unpaired_stats.EXACT_MOST = saved
                self.assertLessEqual(abs(approximate - exact), max(2, exact // 100))


class RatioTest(unittest.TestCase):
    def test_fixed_runs(self):
        old = [1.0, 1.1, 0.9, 1.05, 0.95, 1.02]
        cases = [("the same runs", old, old, "not significant"),
                 ("twice as slow", old, [2 * x for x in old], "slower"),
                 ("half the time", old, [x / 2 for x in old], "faster"),
                 ("too few runs", old[:3], [2 * x for x in old[:3]], "too few runs"),
                 ("no time", old, [0.0] * 6, "n/a")]
        for name, a, b, verdict in cases:
            with self.subTest(name):
                r = unpaired_stats.ratio(a, b)
                self.assertEqual(r["verdict"], verdict)
                if r["low"] is not None:
                    self.assertLessEqual(r["low"], r["estimate"])
                    self.assertLessEqual(r["estimate"], r["high"])

    def test_the_estimate_and_interval_are_the_differences_median_and_cut_ends(self):
        old, new = [1.0, 1.2, 0.8, 1.1], [1.5, 1.3, 1.9, 1.4]
        differences = sorted(math.log(y / x) for x in old for y in new)
        r = unpaired_stats.ratio(old, new)
        self.assertAlmostEqual(math.log(r["estimate"]), (differences[7] + differences[8]) / 2)
        # 4 and 4 leave out one difference at each end.
        self.assertAlmostEqual(math.log(r["low"]), differences[0])
        self.assertAlmostEqual(math.log(r["high"]), differences[-1])

    def test_new_against_old_is_old_against_new_turned_over(self):
        rng = random.Random(1)
        for _ in range(50):
            old = [rng.lognormvariate(0, 0.05) for _ in range(rng.randint(4, 12))]
            new = [rng.lognormvariate(0.03, 0.05) for _ in range(rng.randint(4, 12))]
            ab, ba = unpaired_stats.ratio(old, new), unpaired_stats.ratio(new, old)
            self.assertAlmostEqual(ab["estimate"] * ba["estimate"], 1)
            self.assertAlmostEqual(ab["low"] * ba["high"], 1)

    def test_sittings_of_one_program_are_called_different_within_the_exact_rate(self):
        rng, calls = random.Random(3), 0
        for _ in range(2000):
            a = [rng.lognormvariate(0, 0.02) for _ in range(6)]
            b = [rng.lognormvariate(0, 0.02) for _ in range(6)]
            calls += unpaired_stats.ratio(a, b)["verdict"] in ("faster", "slower")
        rate = unpaired_stats.false_call_rate(6, 6)
        self.assertLessEqual(abs(calls / 2000 - rate), 4.5 * math.sqrt(rate * (1 - rate) / 2000))

    def test_geometric_mean(self):
        self.assertAlmostEqual(unpaired_stats.geometric_mean([1.0, 4.0]), 2.0)
        self.assertAlmostEqual(unpaired_stats.geometric_mean([0.5, 2.0, 1.0]), 1.0)
        for values in ([], [1.0, None], [1.0, 0.0]):
            self.assertIsNone(unpaired_stats.geometric_mean(values))


if __name__ == "__main__":
    unittest.main()
