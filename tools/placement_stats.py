"""The spread that where the code lands makes, beside the spread from run to run.

tools/placement times the same objects linked at several placements; phase-times and
compare-revision read its report to say when a difference is within what placement moves.
"""

import json
import statistics

from tool_common import cannot_read

# The name of the report tools/placement leaves beside the program it linked.
REPORT = "placement.json"


def spread(values):
    """(max - min) / min of values, all > 0; 0 for one value."""
    return (max(values) - min(values)) / min(values)


def phase_spreads(runs, phases):
    """Per phase of phases, from runs = {placement: [{phase: seconds}, ...]} (each placement with
    at least one run): the median of each placement, the spread of those medians across the
    placements, and the spread from run to run, the median over placements of each one's own."""
    out = {}
    for phase in phases:
        medians = {p: statistics.median(r[phase] for r in rs) for p, rs in runs.items()}
        own = [spread([r[phase] for r in rs]) for rs in runs.values()]
        out[phase] = {"medians": medians, "across": spread(list(medians.values())),
                      "run_to_run": statistics.median(own)}
    return out


def moved_by_placement(across, run_to_run):
    """Whether the placements' medians lie further apart than one placement's runs do."""
    return across > run_to_run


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
        raise ValueError(f"cannot read {path}: not JSON ({e})") from None
    try:
        across = {phase: float(row["across"]) for phase, row in report["phases"].items()}
        return Placements(across, count(len(report["paddings"])), count(report["runs"]))
    except (KeyError, TypeError, ValueError, AttributeError):
        raise ValueError(f"{path} is not a report of tools/placement") from None
