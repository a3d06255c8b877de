"""The sweep's fit on its own: known answers worked by hand, then grids of cells made from known
costs, exact and noisy, from fixed seeds."""

import math
import os
import random
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))

import sweep_fit  # noqa: E402
from sweep_plan import FULL_SIZES, VALUES  # noqa: E402

G = 1e9
# What a fitted cell is timed to, as the sweep fits them.
PRECISION = 0.01


def rows(seconds, *counts):
    """Cells of those times; counts[k][i] is cell i's count of operation "abc"[k]."""
    per_cell = zip(*counts)
    return [{"seconds": t, "counts": dict(zip("abc", row))} for t, row in zip(seconds, per_cell)]


# Each: the cells, then the cost of each operation in ns and its error (None: none stated).
# Weighted by its own time, every cell fits measured / fitted to 1: with one operation free,
# x = sum(a) / sum(a^2) over a = count / seconds, and its error is twice
# sqrt(rss / (n - p) / sum(a^2)).
KNOWN = [
    ("an exact system of two costs, 2 and 5 ns",
     rows([17, 9, 16], [G, 2 * G, 3 * G], [3 * G, G, 2 * G]), [(2, 0), (5, 0)]),
    ("one cost over three cells: n - p = 2", rows([1, 1, 1], [G, G, 2 * G]),
     [(2 / 3, 1 / 3)]),
    # Unweighted, the least squares of the times would give 9/17 ns.
    ("each cell weighted by its own time", rows([1, 2], [G, 4 * G]), [(0.6, 0.4)]),
    # Free, b would cost -1 ns (a - b = 1 exactly): held at 0, a is fitted alone, over
    # n - 1 = 3 spare cells.
    ("a cost held at 0", rows([1, 1, 1, 1], [2 * G, 2 * G, 3 * G, 4 * G], [G, G, 2 * G, 3 * G]),
     [(1 / 3, 2 / (3 * math.sqrt(33))), (0, None)]),
    # Insertion sort over 1 value shifts nothing: that count costs 0, with no error. Here
    # a = 1, 2, 1.5 (in G), x = 18/29 and rss = 174/841.
    ("a count that is always 0", rows([1, 1, 2], [G, 2 * G, 3 * G], [0, 0, 0]),
     [(18 / 29, 2 * math.sqrt(174 / 841 / 2 / 7.25)), (0, None)]),
    ("no more cells than costs", rows([1], [G]), [(1, None)]),
]


def turned(sine):
    """Two columns of length 1 at the angle of that sine, over three cells."""
    return [[1.0, 0.0, 0.0], [math.sqrt(1 - sine ** 2), sine, 0.0]]


# Each: the columns, then whether each is counted and told apart. Within 1 % of the others'
# span, a column's cost is not told apart; a column of zeros is no count.
APART = [
    ("at right angles", [[1, 0, 0], [0, 2, 0]], [(True, True)] * 2),
    ("proportional", [[1, 2, 3], [2, 4, 6]], [(True, False)] * 2),
    ("just within 1 % of one another", turned(0.0099), [(True, False)] * 2),
    ("just beyond 1 %", turned(0.0101), [(True, True)] * 2),
    ("one the sum of two others", [[1, 0, 1], [0, 1, 1], [1, 1, 2]], [(True, False)] * 3),
    # The sum of the first two is far from either, yet close to the third.
    ("one near the others' plane, none near another",
     [[1, 0, 0], [0, 1, 0], [1, 1, 0.005]], [(True, False)] * 3),
    ("a column of zeros beside one", [[1, 2, 3], [0, 0, 0]], [(True, True), (False, False)]),
    ("two apart beside a third they are not near", [[1, 0, 0], [0, 1, 0], [0, 0, 1]],
     [(True, True)] * 3),
]


class KnownAnswers(unittest.TestCase):
    def test_costs_and_errors_come_out_as_worked_by_hand(self):
        for name, cells, answer in KNOWN:
            with self.subTest(name):
                ops = sorted(cells[0]["counts"])
                fitted = sweep_fit.fit(cells, ops, PRECISION)
                for op, (ns, error) in zip(ops, answer):
                    self.assertAlmostEqual(fitted[op]["ns"], ns, delta=1e-9)
                    if error is None:
                        self.assertIsNone(fitted[op]["error_ns"])
                    else:
                        self.assertAlmostEqual(fitted[op]["error_ns"], error, delta=1e-6)

    def test_which_costs_can_be_told_apart(self):
        for name, columns, answer in APART:
            with self.subTest(name):
                self.assertEqual(sweep_fit.told_apart(columns, PRECISION), answer)

    def test_counts_that_grow_together_are_fitted_but_not_told_apart(self):
        # An exchange at each comparison but one a cell: the time is fitted, not its split.
        sizes = [1000, 2000, 4000, 8000]
        comparisons = [n * n / 4 + n for n in sizes]
        exchanges = [n * n / 4 for n in sizes]
        seconds = [(3 * c + 2 * e) * 1e-9 for c, e in zip(comparisons, exchanges)]
        cells = [{"seconds": t, "counts": {"comparisons": c, "exchanges": e, "writes": 0}}
                 for t, c, e in zip(seconds, comparisons, exchanges)]
        fitted = sweep_fit.fit(cells, ["comparisons", "exchanges", "writes"], PRECISION)
        self.assertEqual([(c["counted"], c["told_apart"]) for c in fitted.values()],
                         [(True, False), (True, False), (False, False)])
        for cell in cells:
            self.assertAlmostEqual(sweep_fit.predict(fitted, cell["counts"]) / cell["seconds"],
                                   1, delta=1e-3)

    def test_the_cost_held_at_zero_would_be_negative_if_free(self):
        cells = KNOWN[3][1]
        columns = [[c["counts"][op] / c["seconds"] for c in cells] for op in "ab"]
        free, _ = sweep_fit.solve(columns, [1.0] * len(cells))
        self.assertLess(free[1], 0)

    def test_only_cells_in_the_fit_are_fitted_and_all_are_set_beside_it(self):
        # Two cells at 1 ns an operation, and one far off the fit that is not in it.
        cells = [{"sort": "s", "seconds": t, "counts": {"a": n}, "in_fit": in_fit}
                 for t, n, in_fit in ((1.0, G, True), (2.0, 2 * G, True), (9.0, 3 * G, False))]
        cells.append({"sort": "other", "seconds": 1.0, "counts": {"a": G}, "in_fit": False})
        fits = sweep_fit.fit_sorts(cells, {"s": ["a"], "other": ["a"]}, PRECISION)
        self.assertIsNone(fits["other"])
        self.assertAlmostEqual(fits["s"]["coefficients"]["a"]["ns"], 1.0)
        self.assertEqual((fits["s"]["cells"], fits["s"]["within_10_percent"]), (2, 2))
        self.assertAlmostEqual(fits["s"]["rms_relative"], 0.0)
        self.assertAlmostEqual(cells[2]["fitted_seconds"], 3.0)
        self.assertAlmostEqual(cells[2]["residual"], 3.0)
        self.assertNotIn("residual", cells[3])

    def test_the_residuals_summary(self):
        # Two of the three known off by more than 10 %; a cell fitted at 0 s has none.
        summary = sweep_fit.residual_summary([1.05, 0.8, 1.2, None])
        self.assertEqual(summary["within_10_percent"], 1)
        self.assertEqual((summary["residual_min"], summary["residual_max"]), (0.8, 1.2))
        self.assertAlmostEqual(summary["rms_relative"], math.sqrt((0.05 ** 2 + 0.08) / 3))


# --- grids of known costs -----------------------------------------------------------------------

def synthetic(ops, costs_ns, noise, seed):
    """Cells over the full grid's sizes and value counts with counts shaped like each sort's,
    and times made from them and the costs, each off by a relative normal error of sd noise."""
    rng = random.Random(seed)
    cells = []
    for n in FULL_SIZES:
        for v in VALUES:
            share = 1 / (1 + math.log(v))  # the share of a sort's work that grows with ties
            if ops[0] == "comparisons" and ops[1] == "exchanges":
                c = n * (share * n / 64 + 2 * math.log(n))
                counts = [c, c * (0.5 + 0.5 * share), n * (1 - 0.3 * share)]
            elif ops[1] == "copies":
                counts = [n * math.log2(n) * (0.6 + 0.4 * (1 - share)), n * math.log2(n) * 1.1,
                          2 * (n - 1)]
            else:
                s = 0 if v == 1 else n * n / 4 * (1 - 1 / v) / 64
                counts = [s + n, s]
            seconds = sum(k * x for k, x in zip(costs_ns, counts)) * 1e-9
            cells.append({"seconds": seconds * (1 + rng.gauss(0, noise)),
                          "counts": dict(zip(ops, counts))})
    return cells


GRIDS = [
    ("quicksort", ["comparisons", "exchanges", "partitions"], [0.45, 0.12, 30.0]),
    ("merge", ["comparisons", "copies", "allocations"], [3.0, 0.4, 18.0]),
    ("insertion", ["comparisons", "shifts"], [0.9, 0.3]),
]


class Grids(unittest.TestCase):
    def test_exact_times_give_back_the_costs(self):
        for name, ops, costs in GRIDS:
            with self.subTest(name):
                fitted = sweep_fit.fit(synthetic(ops, costs, 0, 1), ops, PRECISION)
                for op, cost in zip(ops, costs):
                    self.assertAlmostEqual(fitted[op]["ns"], cost, delta=1e-9 * cost)
                    self.assertLess(fitted[op]["error_ns"], 1e-6 * cost)

    def test_noisy_times_give_the_costs_within_the_stated_error(self):
        for name, ops, costs in GRIDS:
            with self.subTest(name):
                fitted = sweep_fit.fit(synthetic(ops, costs, 0.03, 7), ops, PRECISION)
                for op, cost in zip(ops, costs):
                    self.assertLessEqual(abs(fitted[op]["ns"] - cost), fitted[op]["error_ns"])

    def test_the_stated_error_covers_the_cost_about_95_times_in_100(self):
        # Simulated: 200 noisy grids of each sort, every coefficient pooled.
        covered = total = 0
        for name, ops, costs in GRIDS:
            for seed in range(200):
                fitted = sweep_fit.fit(synthetic(ops, costs, 0.03, 1000 + seed), ops, PRECISION)
                for op, cost in zip(ops, costs):
                    total += 1
                    covered += abs(fitted[op]["ns"] - cost) <= fitted[op]["error_ns"]
        self.assertTrue(0.91 <= covered / total <= 0.99, covered / total)

    def test_a_cost_is_never_negative(self):
        # Exchanges cost nothing here: free, noise would give them a negative cost about half
        # the time; the fit holds them at 0 and fits the others without them.
        ops, costs = GRIDS[0][1], [0.45, 0.0, 30.0]
        at_bound = 0
        for seed in range(40):
            fitted = sweep_fit.fit(synthetic(ops, costs, 0.03, seed), ops, PRECISION)
            for op, cost in zip(ops, costs):
                self.assertGreaterEqual(fitted[op]["ns"], 0)
                if fitted[op]["error_ns"] is not None:
                    # Twice the stated error: about 4 standard errors.
                    self.assertLessEqual(abs(fitted[op]["ns"] - cost),
                                         2 * fitted[op]["error_ns"] + 1e-3)
            if fitted["exchanges"]["ns"] == 0:
                at_bound += 1
                self.assertIsNone(fitted["exchanges"]["error_ns"])
        self.assertTrue(5 <= at_bound <= 35, at_bound)


if __name__ == "__main__":
    unittest.main()
