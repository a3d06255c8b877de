"""The spread that where the code lands makes, beside the spread from run to run.

tools/placement times the same objects linked at several placements; phase-times and
compare-revision read its report to say when a difference is within what placement moves.
"""

import datetime
import hashlib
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


def within(ratio, spread):
    """Whether a ratio A/B lies no further from 1, either way, than placement alone moves the
    phase (spread, slowest over fastest less 1): 1.05 and 1 / 1.05 lie as far, to within the
    rounding of the division."""
    return max(ratio, 1 / ratio) <= (1 + spread) * (1 + 1e-12)


def nearer_end(row):
    """The end of a row's interval nearer to 1, for a row called faster or slower; else None:
    the least the comparison says the change is."""
    if row.get("verdict") == "faster":
        return row["high"]
    if row.get("verdict") == "slower":
        return row["low"]
    return None


def placement_mark(row, spread):
    """Whether a row called different lies within what placement alone moves its phase
    (spread, None where the report did not find placement beyond noise): True, False, or None
    for a row not called different or with no such figure."""
    end = nearer_end(row)
    return None if end is None or spread is None else within(end, spread)


class Placements:
    """What a comparison takes from a report of tools/placement: per phase the spread
    placement alone gives it (the paired one; across in a report older than it) and whether
    the report's own verdict found it beyond noise (None: no verdict); how many placements and
    runs each; the program it linked and its digest, its build's revision and flags and the
    date, each None in an older report that left them out, with the words saying what is
    assumed instead."""

    def __init__(self, report, placements, runs):
        phases = report["phases"]
        self.spread = {phase: float(row.get("paired", row["across"]))
                       for phase, row in phases.items()}
        self.moved = {phase: verdict_of(row, placements, runs) for phase, row in phases.items()}
        self.placements, self.runs = placements, runs
        self.program = text_or_none(report.get("program_path"))
        self.digest = text_or_none(report.get("program_digest"))
        self.revision = text_or_none(report.get("revision"))
        self.flags = text_or_none(report.get("flags"))
        self.date = text_or_none(report.get("date"))
        self.assumed = []
        if self.revision is None or self.date is None:
            self.assumed.append("it names no revision or date, so it is taken as current")
        if any(v is None for v in self.moved.values()):
            self.assumed.append("it gives no verdict on noise, so no row is set beside it")

    def moving(self, phase):
        """The spread of phase where the report found placement beyond noise, else None."""
        return self.spread.get(phase) if self.moved.get(phase) else None


def verdict_of(row, placements, runs):
    """The report's verdict on a phase: its own word, or paired against noise where it gives
    both figures and shuffles can tell them apart; None where it says nothing."""
    if "moved" in row:
        if row["moved"] not in (True, False, None):
            raise ValueError(row["moved"])
        return row["moved"]
    if "paired" not in row or "noise" not in row:
        return None
    return runs > 1 and can_tell(placements, runs) and \
        moved_by_placement(float(row["paired"]), float(row["noise"]))


def text_or_none(value):
    if value is not None and not isinstance(value, str):
        raise ValueError(value)
    return value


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
        return Placements(report, count(len(report["paddings"])), count(report["runs"]))
    except (KeyError, TypeError, ValueError, AttributeError):
        raise ValueError(f"{path} is not a report of tools/placement") from None


def digest(path):
    """The SHA-256 of a file, in hexadecimal; None when it cannot be read."""
    found = hashlib.sha256()
    try:
        with open(path, "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                found.update(block)
    except OSError:
        return None
    return found.hexdigest()


class Build:
    """What a program is now: its bytes' digest, its build's revision and flags, and when it
    was written (a datetime); digest None when the program is gone."""

    def __init__(self, digest, revision, flags, modified):
        self.digest, self.revision, self.flags, self.modified = digest, revision, flags, modified


def staleness(placements, now):
    """Why a report no longer describes the program it linked (now, a Build), or None. The
    same bytes are the same layout, whatever the tree's revision has become since; a report
    that names no digest is judged by its build's revision and flags, and by whether the
    program was written after its date."""
    if now.digest is None:
        return "the program it linked is gone"
    if placements.digest is not None:
        if placements.digest == now.digest:
            return None
        return "the program is no longer the one it linked" + changed(placements, now)
    if placements.revision is not None and placements.revision != now.revision:
        return f"it was made at revision {placements.revision}, the build is at {now.revision}"
    if placements.flags is not None and placements.flags != now.flags:
        return f"it was made with flags {placements.flags!r}, the build has {now.flags!r}"
    if placements.date is not None:
        try:
            made = datetime.datetime.fromisoformat(placements.date)
        except ValueError:
            return f"its date {placements.date!r} cannot be read"
        if now.modified > made:
            return "the program was linked again after it"
    return None


def changed(placements, now):
    """What else differs between the report's build and the program's now, in words."""
    if placements.revision is not None and placements.revision != now.revision:
        return f" (made at revision {placements.revision}, the build is at {now.revision})"
    if placements.flags is not None and placements.flags != now.flags:
        return f" (made with flags {placements.flags!r}, the build has {now.flags!r})"
    return ""
