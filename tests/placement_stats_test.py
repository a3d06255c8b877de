"""The statistics of tools/placement on figures fixed here."""

import json
import os
import random
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
sys.dont_write_bytecode = True

import placement_stats  # noqa: E402


def runs(table):
    """{placement: [{"merge": s}, ...]} from {placement: [s, ...]}."""
    return {p: [{"merge": s} for s in values] for p, values in table.items()}


class Spreads(unittest.TestCase):
    CASES = [
        # name, seconds per placement (the k-th of each in round k), medians, across, run to
        # run, paired
        ("one placement, one run", {0: [2.0]}, {0: 2.0}, 0.0, 0.0, 0.0),
        ("placements apart, runs tight", {0: [1.0, 1.0, 1.01], 16: [2.0, 2.0, 2.02]},
         {0: 1.0, 16: 2.0}, 1.0, 0.01, 1.0),
        ("runs loose, medians together", {0: [1.0, 1.5, 2.0], 16: [1.5, 1.0, 2.0]},
         {0: 1.5, 16: 1.5}, 0.0, 1.0, 0.0),
        # Round 0 puts the first 2/3 and the second 4/3 of its median, round 1 6/5 and 4/5.
        ("an even count's median is the middle pair's mean", {0: [1.0, 3.0], 16: [2.0, 2.0]},
         {0: 2.0, 16: 2.0}, 0.0, 1.0, (8 / 7.5) / (7 / 7.5) - 1),
        # The median of each placement's own spread, not their mean: one loose placement does
        # not make the runs loose.
        ("one loose placement of three", {0: [1.0, 1.0], 16: [1.0, 1.0], 32: [1.0, 3.0]},
         {0: 1.0, 16: 1.0, 32: 2.0}, 1.0, 0.0, 1.0),
        # A placement with its round's median every time, its two runs under different loads:
        # apart from the others by its median alone, not once the rounds are taken out.
        ("a round's load taken out", {0: [1.0, 2.0], 16: [1.0, 2.0], 32: [1.2, 1.6]},
         {0: 1.5, 16: 1.5, 32: 1.4}, 1.5 / 1.4 - 1, 1.0, 0.0),
        ("one placement slower in every round, whatever the load",
         {0: [1.0, 3.0, 2.0], 16: [1.0, 3.0, 2.0], 32: [1.1, 3.3, 2.2]},
         {0: 2.0, 16: 2.0, 32: 2.2}, 0.1, 2.0, 0.1),
    ]

    def test_cases(self):
        for name, table, medians, across, run_to_run, paired in self.CASES:
            with self.subTest(name):
                row = placement_stats.phase_spreads(runs(table), ["merge"])["merge"]
                self.assertEqual(row["medians"], medians)
                self.assertAlmostEqual(row["across"], across)
                self.assertAlmostEqual(row["run_to_run"], run_to_run)
                self.assertAlmostEqual(row["paired"], paired)

    def test_moved_by_placement_and_within(self):
        # moved_by_placement(paired, noise); within(ratio, across).
        cases = [(placement_stats.moved_by_placement, (0.05, 0.01), True),
                 (placement_stats.moved_by_placement, (0.01, 0.01), False),
                 (placement_stats.moved_by_placement, (0.01, 0.05), False),
                 (placement_stats.within, (1.03, 0.05), True),
                 (placement_stats.within, (0.97, 0.05), True),
                 (placement_stats.within, (1.04, 0.05), True),
                 (placement_stats.within, (1.06, 0.05), False),
                 (placement_stats.within, (0.9, 0.05), False),
                 (placement_stats.within, (1.0, 0.0), True)]
        for function, args, expected in cases:
            with self.subTest(function.__name__, args=args):
                self.assertEqual(function(*args), expected)


class NoiseSpread(unittest.TestCase):
    """What relabelling the placements gives, checked on simulated rounds: eight placements,
    ten rounds, each round under a load of its own and each run 3 % noise."""

    def rounds(self, rng, slower):
        out = []
        for _ in range(10):
            load = rng.uniform(1.0, 1.5)
            out.append([load * rng.lognormvariate(0, 0.03) * (1 + slower * (p == 3))
                        for p in range(8)])
        return out

    def calls(self, slower, trials=100):
        rng = random.Random(7)
        return sum(placement_stats.moved_by_placement(
            placement_stats.paired_spread(r), placement_stats.noise_spread(r, draws=200))
            for r in (self.rounds(rng, slower) for _ in range(trials)))

    def test_noise_alone_is_called_placement_about_one_time_in_twenty(self):
        self.assertLessEqual(self.calls(0.0), 12)

    def test_one_placement_8_percent_slower_is_found(self):
        self.assertGreaterEqual(self.calls(0.08), 95)

    def test_a_verdict_only_where_shuffles_can_reach_five_percent(self):
        # (placements, rounds): two placements swap as one in all rounds half the time.
        for placements, rounds, expected in [(8, 1, False), (8, 2, True), (2, 3, False),
                                             (2, 5, False), (2, 6, True), (3, 2, False),
                                             (3, 3, True)]:
            with self.subTest(placements=placements, rounds=rounds):
                self.assertEqual(placement_stats.can_tell(placements, rounds), expected)

    def test_the_figure_is_the_spread_that_share_of_the_relabellings_lie_below(self):
        # The relabellings' spreads stood in for by 0 .. draws - 1, in a shuffled order: at 0.95
        # of 2000, 1900 lie below the figure and 99 above; at 0.9 of 20, 18 below and 1 above.
        for draws, share, figure in ((2000, 0.95, 1900), (20, 0.9, 18), (20, 0.95, 19)):
            with self.subTest(draws=draws, share=share):
                spreads = list(range(draws))
                random.Random(5).shuffle(spreads)
                with mock.patch.object(placement_stats, "paired_spread", side_effect=spreads):
                    found = placement_stats.noise_spread([[1.0, 2.0]], draws=draws, share=share)
                self.assertEqual(found, figure)

    def test_the_same_rounds_give_the_same_figure(self):
        rounds = self.rounds(random.Random(3), 0.0)
        self.assertEqual(placement_stats.noise_spread(rounds), placement_stats.noise_spread(rounds))


class Report(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def written(self, text):
        path = os.path.join(self.dir.name, "placement.json")
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_a_report_gives_each_phase_s_spread_and_the_runs_behind_it(self):
        report = {"paddings": [0, 16, 4096], "runs": 3,
                  "phases": {"merge": {"across": 0.02, "run_to_run": 0.01},
                             "quicksort": {"across": 0.5}}}
        read = placement_stats.read_report(self.written(json.dumps(report)))
        self.assertEqual(read.across, {"merge": 0.02, "quicksort": 0.5})
        self.assertEqual((read.placements, read.runs), (3, 3))

    def test_no_report_is_no_spread(self):
        self.assertIsNone(placement_stats.read_report(os.path.join(self.dir.name, "none")))

    def test_a_file_that_is_no_report_is_refused(self):
        good = {"paddings": [0, 16], "runs": 2, "phases": {"merge": {"across": 0.1}}}
        cases = [("not JSON", "{"), ("no phases", "{}"), ("a list", "[]"),
                 ("no across", '{"phases": {"merge": {}}}'),
                 ("across not a number", '{"phases": {"merge": {"across": "x"}}}')]
        cases += [(name, json.dumps({**good, **change}))
                  for name, change in [("no runs", {"runs": None}), ("no runs at all", {"runs": 0}),
                                       ("runs as text", {"runs": "3"}),
                                       ("runs as a truth", {"runs": True}),
                                       ("runs not whole", {"runs": 2.5}),
                                       ("no paddings", {"paddings": None}),
                                       ("no placement", {"paddings": []})]]
        cases.append(("runs left out", json.dumps({k: v for k, v in good.items() if k != "runs"})))
        for name, text in cases:
            with self.subTest(name):
                with self.assertRaisesRegex(ValueError, "placement.json"):
                    placement_stats.read_report(self.written(text))


if __name__ == "__main__":
    unittest.main()
