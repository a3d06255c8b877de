"""The statistics of tools/phase-times: each phase's spread, and two programs set side by side in
pairs.

A comparison takes the log of each pair's ratio A/B. Its estimate is the Hodges-Lehmann one,
the median of those logs averaged two by two (each with itself too); its interval and verdict
come from the exact Wilcoxon signed-rank test of them. Run in pairs whose order alternates, two
equal programs give logs whose signs are a coin toss whatever the shape of the noise, so the
test's chance of a call between them is known exactly from the count of pairs alone: no more
than 5 %, and what drifts alike over both runs of a pair cancels out.

Pairs added until the intervals are narrow enough (--until) are looked at again and again, and
a rule that stops when an interval is narrow calls equal programs different more often than its
level says: lopsided samples give narrow intervals. Such a comparison takes its intervals at
UNTIL_LEVEL instead, which keeps the rule's chance of that call within 5 % (found by simulation,
tests/phase_stats_test.py).
"""

import functools
import math
import statistics

LEVEL = 0.95
# The level of each look of a comparison that adds pairs until its intervals are narrow: at
# 95 % the rule called equal programs different in up to 7.2 % of comparisons, at 97 % in at
# most 4.3 % (Gaussian and heavy-tailed noise, 2,000 to 3,000 comparisons per case).
UNTIL_LEVEL = 0.97


def median(values):
    """The middle value, or the mean of the two middle ones of an even count."""
    ordered = sorted(values)
    half = len(ordered) // 2
    if len(ordered) % 2:
        return ordered[half]
    return (ordered[half - 1] + ordered[half]) / 2


def describe(values):
    """Minimum, median, maximum, mean and sample standard deviation (None for one value)."""
    return {"min": min(values), "median": median(values), "max": max(values),
            "mean": statistics.fmean(values),
            "stdev": statistics.stdev(values) if len(values) > 1 else None}


@functools.lru_cache(maxsize=None)
def rank_sums(n):
    """How many of the 2**n ways of signing the ranks 1 .. n give each sum w of the positive
    ones, w = 0 .. n(n + 1)/2."""
    counts = [1]
    for rank in range(1, n + 1):
        counts = [x + y for x, y in zip(counts + [0] * rank, [0] * rank + counts)]
    return tuple(counts)


@functools.lru_cache(maxsize=None)
def cut(n, level=LEVEL):
    """How many of the ordered pairwise averages the interval leaves out at each end: the count
    of rank sums w with P(W <= w) <= (1 - level) / 2. None are left out (0) where even the most
    lopsided sum is likelier than that, and then no interval has the level."""
    return tail_cut(rank_sums(n), level)


def tail_cut(counts, level=LEVEL):
    """How many of the smallest values of a statistic whose values 0, 1, ... come counts[k]
    ways each lie in its lower tail of probability at most (1 - level) / 2: the ordered
    estimates an exact interval leaves out at each end."""
    allowed, below, taken = (1 - level) / 2 * sum(counts), 0, 0
    for count in counts:
        below += count
        if below > allowed:
            break
        taken += 1
    return taken


def false_call_rate(n, level=LEVEL):
    """The exact chance that two equal programs are called different at n pairs, 0 where no
    call can be made: 2 P(W <= cut(n) - 1)."""
    return 2 * sum(rank_sums(n)[:cut(n, level)]) / 2 ** n


def least_pairs(level):
    """The fewest pairs whose interval can exclude 1 at level: all of them on one side, the
    likeliest call, happens 2 times in 2**n by chance."""
    return next(n for n in range(1, 64) if cut(n, level) > 0)


# 6 pairs at 95 %; 7 at 97 %, 8 once balanced.
LEAST_PAIRS = least_pairs(LEVEL)


def paired_ratio(a, b, verdict=True, level=LEVEL):
    """The ratio A/B of runs taken in pairs (a[i], b[i]): the estimate, the interval at level
    (None below its least pairs) and, when asked, the verdict it allows."""
    result = {"estimate": None, "low": None, "high": None}
    if not a or min(a) <= 0 or min(b) <= 0:
        return {**result, "verdict": "n/a" if verdict else None}
    logs = [math.log(x / y) for x, y in zip(a, b)]
    n = len(logs)
    averages = sorted((logs[i] + logs[j]) / 2 for i in range(n) for j in range(i, n))
    result["estimate"] = math.exp(median(averages))
    k = cut(n, level)
    if k == 0:
        return {**result, "verdict": "too few runs" if verdict else None}
    low, high = averages[k - 1], averages[-k]
    result.update(low=math.exp(low), high=math.exp(high))
    call = None
    if verdict:
        call = "faster" if high < 0 else "slower" if low > 0 else "not significant"
    return {**result, "verdict": call}


def precise_within(row, share):
    """Whether a row's interval lies within share of its estimate either way (ratios from
    1 - share to 1 + share of it); False without an interval."""
    if row["low"] is None or row["estimate"] is None:
        return False
    return row["high"] <= row["estimate"] * (1 + share) and \
        row["low"] >= row["estimate"] * (1 - share)


def half_width(row):
    """The interval's wider side from its estimate, as a share of it; None without one."""
    if row["low"] is None or row["estimate"] is None:
        return None
    return max(row["high"] / row["estimate"] - 1, 1 - row["low"] / row["estimate"])


class Until:
    """Pairs added until every chosen row's interval lies within share of its estimate either
    way, or most pairs are taken: the first look after start pairs (even, and enough for an
    interval at UNTIL_LEVEL), then one after every two pairs more, so that each program runs
    first in half of them at every look."""

    STEP = 2

    def __init__(self, share, start, most):
        least = least_pairs(UNTIL_LEVEL)
        self.share = share
        self.start = max(start + start % 2, least + least % 2)
        self.most = max(most + most % 2, self.start)

    def ratios(self, a, b, rows):
        """Each row's ratio at UNTIL_LEVEL: a and b are {row: [seconds of each pair]}."""
        return {row: paired_ratio(a[row], b[row], level=UNTIL_LEVEL) for row in rows}

    def done(self, ratios):
        return all(precise_within(r, self.share) for r in ratios.values())

    def next_count(self, pairs, ratios):
        """How many pairs to take in all before the next look, or None to stop here."""
        if self.done(ratios) or pairs >= self.most:
            return None
        return min(pairs + self.STEP, self.most)
