"""The warnings of a row's runs (tools/run_checks.py): outliers by the modified z-score, two
modes by Hartigan's dip test, on fixed figures and on simulated runs from fixed seeds.

Noise alone must warn seldom: of Gaussian log seconds, at 2 % a run, an outlier in at most
1.5 % of samples at each count tried (0.55 to 1.35 % here; the cut is set for 1 %, and heavy
tails have outliers by their nature); of those, of heavy-tailed ones (Student's t, 3 degrees of
freedom) and of skewed ones (log-normal log seconds), two modes in at most 5 % (0 to 2.6 %
here). What they are for must warn: one run 30 % slow among runs 2 % apart, and two groups six
times their own spread apart, or the 210 and 310 ms of a merge that jumps.
"""

import math
import os
import random
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
sys.dont_write_bytecode = True

import run_checks  # noqa: E402

SAMPLES = 2000
COUNTS = (6, 8, 12, 20, 40)


def gaussian(rng):
    return rng.gauss(0, 0.02)


def heavy_tailed(rng):
    spread = sum(rng.gauss(0, 1) ** 2 for _ in range(3)) / 3
    return 0.02 * rng.gauss(0, 1) / math.sqrt(spread)


def skewed(rng):
    return 0.02 * math.exp(rng.gauss(0, 1))


def seconds(rng, n, noise):
    return [math.exp(noise(rng)) for _ in range(n)]


class OutlierTest(unittest.TestCase):
    def test_fixed_runs(self):
        tight = [1.0, 1.01, 0.99, 1.02, 0.98, 1.005]
        cases = [("none", tight, []),
                 ("one slow run", tight[:5] + [1.3], [5]),
                 ("one fast run", [0.6] + tight[1:], [0]),
                 ("too few runs to tell", [1.0, 1.0, 1.0, 5.0], [])]
        for name, runs, found in cases:
            with self.subTest(name):
                flagged, _ = run_checks.outliers(runs)
                self.assertEqual([k for k, _ in flagged], found)
        # Half the runs equal: no spread to measure one against.
        self.assertEqual(run_checks.outliers([1.0] * 4 + [1.1, 5.0]), ([], 10.1))
        self.assertEqual(run_checks.outlier_cut(4), None)
        self.assertEqual((run_checks.outlier_cut(6), run_checks.outlier_cut(500)), (10.1, 5.0))

    def test_gaussian_noise_alone_seldom_has_an_outlier(self):
        for n in COUNTS:
            with self.subTest(n=n):
                rng = random.Random(n)
                hits = sum(bool(run_checks.outliers(seconds(rng, n, gaussian))[0])
                           for _ in range(SAMPLES))
                self.assertLessEqual(hits / SAMPLES, 0.015)

    def test_one_run_30_percent_slow_is_found(self):
        # Six runs give the MAD little to stand on: the cut that keeps noise to 1 % there
        # finds the run in two samples of three (128 of 200 here), from 12 runs nearly always.
        least = {6: 120, 8: 170}
        for n in COUNTS:
            with self.subTest(n=n):
                rng = random.Random(n)
                found = 0
                for _ in range(200):
                    runs = seconds(rng, n, gaussian)
                    runs[rng.randrange(n)] *= 1.3
                    flagged, _ = run_checks.outliers(runs)
                    found += len(flagged) == 1 and runs[flagged[0][0]] == max(runs)
                self.assertGreaterEqual(found, least.get(n, 190))


class DipTest(unittest.TestCase):
    def test_fixed_values(self):
        cases = [("two tight groups", [0, 0.01, 0.02, 1, 1.01, 1.02], 0.245),
                 ("fewer than four", [0, 1, 2], 0.0),
                 ("all equal", [3.0] * 6, 0.0),
                 # An even grid is as unimodal as it gets: each step one run in n.
                 ("an even grid", list(range(10)), 1 / 20)]
        for name, values, expected in cases:
            with self.subTest(name):
                self.assertAlmostEqual(run_checks.dip(values), expected)
                # Neither the order, a scale nor a shift changes it; nor turning it over.
                turned = [-3 * v + 7 for v in reversed(values)]
                self.assertAlmostEqual(run_checks.dip(turned), expected)

    def test_the_dip_is_never_above_a_quarter_nor_below_one_over_2n(self):
        rng = random.Random(4)
        for _ in range(500):
            n = rng.randint(4, 50)
            values = [rng.gauss(0, 1) + 5 * (rng.random() < 0.5) for _ in range(n)]
            found = run_checks.dip(values)
            self.assertLessEqual(found, 0.25 + 1e-12)
            self.assertGreaterEqual(found, 1 / (2 * n) - 1e-12)

    def test_unimodal_runs_seldom_have_two_modes(self):
        for noise in (gaussian, heavy_tailed, skewed):
            for n in COUNTS:
                with self.subTest(noise=noise.__name__, n=n):
                    rng = random.Random(n)
                    hits = sum(run_checks.two_modes(seconds(rng, n, noise)) is not None
                               for _ in range(SAMPLES // 4))
                    self.assertLessEqual(hits / (SAMPLES // 4), 0.05)

    def test_one_outlier_is_not_two_modes(self):
        self.assertIsNone(run_checks.two_modes([1.0, 1.01, 1.02, 1.015, 1.005, 2.0]))

    def test_two_groups_apart_are_found(self):
        # 210 ms and 310 ms, each group 1 % wide, half the runs in each.
        rng = random.Random(2)
        for n, least in ((6, 0.95), (12, 0.95)):
            with self.subTest(n=n):
                found = sum(run_checks.two_modes(
                    [(0.21 if k % 2 else 0.31) * math.exp(rng.gauss(0, 0.01)) for k in range(n)])
                    is not None for _ in range(200))
                self.assertGreaterEqual(found / 200, least)
        # Six times their own spread apart, at 20 runs.
        found = sum(run_checks.two_modes(
            [math.exp(rng.gauss(0, 0.02) + 0.12 * (k % 2)) for k in range(20)]) is not None
            for _ in range(200))
        self.assertGreaterEqual(found / 200, 0.8)


if __name__ == "__main__":
    unittest.main()
