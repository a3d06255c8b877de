"""The statistics of tools/phase-times: each phase's spread, and two programs set side by side in
pairs.

A comparison takes the log of each pair's ratio A/B. Its estimate is the Hodges-Lehmann one,
the median of those logs averaged two by two (each with itself too); its interval and verdict
come from the exact Wilcoxon signed-rank test of them. Run in pairs whose order alternates, two
equal programs give logs whose signs are a coin toss whatever the shape of the noise, so the
test's chance of a call between them is known exactly from the count of pairs alone: no more
than 5 %, and what drifts alike over both runs of a pair cancels out.
"""

import functools
import math
import statistics

LEVEL = 0.95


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
def cut(n):
    """How many of the ordered pairwise averages the interval leaves out at each end: the count
    of rank sums w with P(W <= w) <= (1 - LEVEL) / 2. None are left out (0) where even the most
    lopsided sum is likelier than that, and then no interval has the level."""
    counts, allowed = rank_sums(n), (1 - LEVEL) / 2 * 2 ** n
    taken, below = 0, 0
    for count in counts:
        below += count
        if below > allowed:
            break
        taken += 1
    return taken


def false_call_rate(n):
    """The exact chance that two equal programs are called different at n pairs, 0 where no
    call can be made: 2 P(W <= cut(n) - 1)."""
    return 2 * sum(rank_sums(n)[:cut(n)]) / 2 ** n


# All pairs on one side, the likeliest call, happens 2 times in 2**n by chance: 6 pairs are the
# fewest that can make it within 5 %.
LEAST_PAIRS = next(n for n in range(1, 64) if cut(n) > 0)


def paired_ratio(a, b, verdict=True):
    """The ratio A/B of runs taken in pairs (a[i], b[i]): the estimate, the interval at LEVEL
    (None below LEAST_PAIRS) and, when asked, the verdict it allows."""
    result = {"estimate": None, "low": None, "high": None}
    if not a or min(a) <= 0 or min(b) <= 0:
        return {**result, "verdict": "n/a" if verdict else None}
    logs = [math.log(x / y) for x, y in zip(a, b)]
    n = len(logs)
    averages = sorted((logs[i] + logs[j]) / 2 for i in range(n) for j in range(i, n))
    result["estimate"] = math.exp(median(averages))
    k = cut(n)
    if k == 0:
        return {**result, "verdict": "too few runs" if verdict else None}
    low, high = averages[k - 1], averages[-k]
    result.update(low=math.exp(low), high=math.exp(high))
    call = None
    if verdict:
        call = "faster" if high < 0 else "slower" if low > 0 else "not significant"
    return {**result, "verdict": call}
