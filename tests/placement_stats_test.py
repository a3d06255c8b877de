"""The statistics of tools/placement on figures fixed here."""

import datetime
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
                 (placement_stats.within, (1.05, 0.05), True),
                 (placement_stats.within, (1.06, 0.05), False),
                 # As far from 1 as 1.05, the other way; 0.95 is further.
                 (placement_stats.within, (1 / 1.05, 0.05), True),
                 (placement_stats.within, (0.95, 0.05), False),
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


class Marks(unittest.TestCase):
    def test_a_row_called_different_is_weighed_by_its_interval_s_nearer_end(self):
        def row(low, high, verdict):
            return {"estimate": (low * high) ** 0.5, "low": low, "high": high, "verdict": verdict}
        cases = [("slower, low end within", row(1.04, 1.5, "slower"), 0.05, True),
                 ("slower, low end beyond", row(1.06, 1.08, "slower"), 0.05, False),
                 # 0.96 lies 4.2 % from 1 the other way, 0.94 6.4 %.
                 ("faster, high end within", row(0.5, 0.96, "faster"), 0.05, True),
                 ("faster, high end beyond", row(0.9, 0.94, "faster"), 0.05, False),
                 ("not called different", row(0.5, 1.5, "not significant"), 0.05, None),
                 ("too few runs", {"estimate": 0.5, "low": None, "high": None,
                                   "verdict": "too few runs"}, 0.05, None),
                 ("an estimate, no verdict", row(1.5, 1.6, None), 0.05, None),
                 ("no figure of placement", row(1.5, 1.6, "slower"), None, None)]
        for name, r, spread, mark in cases:
            with self.subTest(name):
                self.assertEqual(placement_stats.placement_mark(r, spread), mark)


class Report(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def written(self, text):
        path = os.path.join(self.dir.name, "placement.json")
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_an_older_report_gives_each_phase_s_spread_and_says_what_is_assumed(self):
        report = {"paddings": [0, 16, 4096], "runs": 3,
                  "phases": {"merge": {"across": 0.02, "run_to_run": 0.01},
                             "quicksort": {"across": 0.5}}}
        read = placement_stats.read_report(self.written(json.dumps(report)))
        self.assertEqual(read.spread, {"merge": 0.02, "quicksort": 0.5})
        self.assertEqual(read.moved, {"merge": None, "quicksort": None})
        self.assertEqual((read.placements, read.runs), (3, 3))
        self.assertEqual((read.program, read.revision, read.flags, read.date), (None,) * 4)
        self.assertEqual(read.assumed, [
            "it names no revision or date, so it is taken as current",
            "it gives no verdict on noise, so no row is set beside it"])
        self.assertIsNone(read.moving("quicksort"))

    def test_the_paired_spread_and_the_report_s_verdict_are_taken(self):
        phases = {
            # Its own word first; without one, paired against noise, where shuffles can tell.
            "merge": {"across": 0.5, "paired": 0.04, "noise": 0.01, "moved": False},
            "quicksort": {"across": 0.5, "paired": 0.04, "noise": 0.01},
            "insertion": {"across": 0.5, "paired": 0.01, "noise": 0.04},
            "total": {"across": 0.5, "paired": 0.04, "noise": 0.01, "moved": None}}
        fields = {"program_path": "/x/sortbench", "revision": "abc1234", "flags": "Release -O3",
                  "date": "2026-01-01T00:00:00+00:00"}
        # Two placements swap as one in every round half the time: three rounds cannot tell.
        for paddings, rounds, quicksort in (([0, 16, 32], 10, True), ([0, 16, 32], 1, False),
                                            ([0, 16], 3, False)):
            with self.subTest(paddings=paddings, rounds=rounds):
                report = {"paddings": paddings, "runs": rounds, "phases": phases, **fields}
                read = placement_stats.read_report(self.written(json.dumps(report)))
                self.assertEqual(read.spread, dict.fromkeys(phases, 0.04) | {"insertion": 0.01})
                self.assertEqual(read.moved, {"merge": False, "quicksort": quicksort,
                                              "insertion": False, "total": None})
                self.assertEqual(read.moving("quicksort"), 0.04 if quicksort else None)
                self.assertIsNone(read.moving("merge"))
                self.assertEqual((read.program, read.revision, read.flags, read.date),
                                 tuple(fields.values()))
                self.assertEqual(read.assumed,
                                 ["it gives no verdict on noise, so no row is set beside it"])

    def test_a_report_no_longer_of_its_program_is_stale(self):
        made = "2026-01-01T12:00:00+00:00"
        report = {"paddings": [0, 16], "runs": 2, "phases": {"merge": {"across": 0.1}},
                  "program_digest": "ab" * 32, "revision": "abc1234", "flags": "Release -O3",
                  "date": made}
        before = datetime.datetime(2026, 1, 1, 11, 0, tzinfo=datetime.timezone.utc)
        after = datetime.datetime(2026, 1, 1, 13, 0, tzinfo=datetime.timezone.utc)
        gone = placement_stats.Build(None, "abc1234", "Release -O3", None)
        # The program's bytes decide: a commit since, or a relink giving the same bytes, is not
        # another layout.
        cases = [("the same bytes", ("ab" * 32, "def5678", "Release -O3", after), None),
                 ("other bytes", ("cd" * 32, "abc1234", "Release -O3", before),
                  "the program is no longer the one it linked"),
                 ("other bytes, another revision", ("cd" * 32, "def5678", "Release -O3", before),
                  "the program is no longer the one it linked (made at revision abc1234, the "
                  "build is at def5678)"),
                 ("other bytes, other flags", ("cd" * 32, "abc1234", "Debug -g", before),
                  "the program is no longer the one it linked (made with flags 'Release -O3', "
                  "the build has 'Debug -g')")]
        # A report without a digest is judged by its build and its date.
        undigested = [("current", ("x", "abc1234", "Release -O3", before), None),
                      ("another revision", ("x", "def5678", "Release -O3", before),
                       "it was made at revision abc1234, the build is at def5678"),
                      ("other flags", ("x", "abc1234", "Debug -g", before),
                       "it was made with flags 'Release -O3', the build has 'Debug -g'"),
                      ("linked again", ("x", "abc1234", "Release -O3", after),
                       "the program was linked again after it")]
        for fields, table in ((report, cases),
                              ({k: v for k, v in report.items() if k != "program_digest"},
                               undigested)):
            read = placement_stats.read_report(self.written(json.dumps(fields)))
            self.assertEqual(placement_stats.staleness(read, gone), "the program it linked is gone")
            for name, now, said in table:
                with self.subTest(name):
                    self.assertEqual(placement_stats.staleness(read, placement_stats.Build(*now)),
                                     said)
        # A report that names none of them is taken as current.
        older = placement_stats.read_report(self.written(json.dumps(
            {k: v for k, v in report.items()
             if k not in ("program_digest", "revision", "flags", "date")})))
        self.assertIsNone(placement_stats.staleness(
            older, placement_stats.Build("x", "def5678", "Debug -g", after)))

    def test_a_file_s_digest(self):
        path = self.written("abc")
        self.assertEqual(placement_stats.digest(path),
                         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")
        self.assertIsNone(placement_stats.digest(os.path.join(self.dir.name, "none")))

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
                                       ("no placement", {"paddings": []}),
                                       ("a revision not text", {"revision": 3}),
                                       ("a verdict not a truth",
                                        {"phases": {"merge": {"across": 0.1, "moved": "yes"}}})]]
        cases.append(("runs left out", json.dumps({k: v for k, v in good.items() if k != "runs"})))
        for name, text in cases:
            with self.subTest(name):
                with self.assertRaisesRegex(ValueError, "placement.json"):
                    placement_stats.read_report(self.written(text))


if __name__ == "__main__":
    unittest.main()
