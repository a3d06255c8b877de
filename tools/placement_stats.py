"""The spread that where the code lands makes, beside the spread from run to run.

tools/placement times the same objects linked at several placements; phase-times and
compare-revision read its report to say when a difference is within what placement moves.
"""

import json
import math
import random
import statistics

from tool_files import cannot_read, not_json

# The name of the report tools/placement leaves beside the program it linked.
REPORT = "placement.json"


def spread(values):
    """(max - min) / min of values, all > 0; 0 for one value."""
    return (max(values) - min(values)) / min(values)


def phase_spreads(runs, phases):
    """Per phase of phases, from runs = {placement: [{phase: seconds}, ...]} (every placement
    with as many runs, its k-th run in round k): the median of each placement, the spread of
    those medians across the placements, the spread from run to run (the median over
    placements of each one's own), the paired spread and the noise spread of the rounds."""
    out = {}
    for phase in phases:
        medians = {p: statistics.median(r[phase] for r in rs) for p, rs in runs.items()}
        own = [spread([r[phase] for r in rs]) for rs in runs.values()]
        rounds = [list(times) for times in zip(*([r[phase] for r in rs] for rs in runs.values()))]
        out[phase] = {"medians": medians, "across": spread(list(medians.values())),
                      "run_to_run": statistics.median(own), "paired": paired_spread(rounds),
                      "noise": noise_spread(rounds)}
    return out


def paired_spread(rounds):
    """The spread of the placements once each round's load is taken out: rounds is a list of
    rounds, each the placements' times in one order; each time is divided by its round's
    median, and the spread is that of each placement's median of those ratios."""
    ratios = [[t / statistics.median(times) for t in times] for times in rounds]
    return spread([statistics.median(column) for column in zip(*ratios)])


def noise_spread(rounds, draws=2000, share=0.95, seed=1):
    """The paired spread that noise alone gives these rounds: the placements relabelled at
    random within each round, draws times, and the share-th quantile of the spreads, the one
    that share * draws of them lie below (1900 of 2000, 99 above it). A paired spread above it
    is placement's (a permutation test at 1 - share); the seed keeps a report the same from one
    reading to the next."""
    rng = random.Random(seed)
    spreads = sorted(paired_spread([rng.sample(times, len(times)) for times in rounds])
                     for _ in range(draws))
    return spreads[min(draws - 1, int(share * draws))]


def can_tell(placements, rounds, share=0.95):
    """Whether shuffling labels within rounds can put a paired spread beyond noise at all: the
    same shuffle in every round gives the same spread, so the observed one is matched at least
    once in placements! ** (rounds - 1) shuffles."""
    return math.factorial(placements) ** (rounds - 1) * (1 - share) >= 1


def moved_by_placement(paired, noise):
    """Whether the placements lie further apart than relabelling them at random puts them."""
    return paired > noise


def within(ratio, across):
    """Whether a ratio A/B is no further from 1 than placement alone moves the phase (across)."""
    return abs(ratio - 1) <= across


class Placements:
    """What a comparison takes from a report of tools/placement: each phase's spread across the
    placements ({phase: across}), how many placements and how many runs each."""

    def __init__(self, across, placements, runs):
        self.across, self.placements, self.runs = across, placements, runs


def count(value):
    """value when it is a whole number from 1; raises ValueError otherwise."""
    if isinstance(value, bool) or not isinstance(value, int) or value < 1:
        raise ValueError(value)
    return value


def read_report(path):
    """The Placements of a report of tools/placement; None when there is none. Raises ValueError
    when the file is there but not such a report."""
    try:
        with open(path) as f:
            report = json.load(f)
    except FileNotFoundError:
        return None
    except OSError as e:
        raise ValueError(cannot_read(path, e)) from None
    except (ValueError, RecursionError) as e:
        raise ValueError(not_json(path, e)) from None
    try:
        across = {phase: float(row["across"]) for phase, row in report["phases"].items()}
        return Placements(across, count(len(report["paddings"])), count(report["runs"]))
    except (KeyError, TypeError, ValueError, AttributeError):
        raise ValueError(f"{path} is not a report of tools/placement") from None
