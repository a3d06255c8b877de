"""The statistics of saved results set side by side (phase-times --compare): the runs of two
sittings are not paired, so each row's ratio NEW/OLD is the two-sample Hodges-Lehmann estimate
(the median of the m n differences of log seconds, each new run against each old one), its
interval the exact one of the Wilcoxon-Mann-Whitney test over those differences at LEVEL, and
rows are summed up by their geometric mean, as benchstat does.

The exact cut counts, over every way the two sittings' runs can interleave, how many give each
count of new runs above old ones (the coefficients of a Gaussian binomial); past EXACT_MOST
differences, where that takes seconds, the normal approximation gives it instead. Two sittings
are also further apart than pairs run side by side: a change of load between them moves every
run of one, which no such interval covers.
"""

import functools
import math
import statistics

from paired_stats import tail_cut

LEVEL = 0.95
# The most differences whose exact distribution is counted: beyond, it takes seconds.
EXACT_MOST = 10000


@functools.lru_cache(maxsize=None)
def u_counts(m, n):
    """How many of the C(m + n, m) orderings of m old and n new runs give each count u of
    (old, new) pairs with the new one above, u = 0 .. m n: the coefficients of the Gaussian
    binomial [m + n, m], built one old run at a time."""
    counts = [1]
    for k in range(1, m + 1):
        # Multiply by (1 - q^(n + k)) / (1 - q^k).
        grown = counts + [0] * n
        for i in range(len(grown) - 1, n + k - 1, -1):
            grown[i] -= grown[i - n - k]
        for i in range(k, len(grown)):
            grown[i] += grown[i - k]
        counts = grown
    return tuple(counts)


def cut(m, n, level=LEVEL):
    """How many of the ordered differences the interval leaves out at each end: the count of u
    with P(U <= u) <= (1 - level) / 2; 0 where no interval has the level."""
    if m * n > EXACT_MOST:
        mean, spread = m * n / 2, math.sqrt(m * n * (m + n + 1) / 12)
        z = statistics.NormalDist().inv_cdf(1 - (1 - level) / 2)
        return max(0, math.floor(mean - z * spread + 0.5))
    return tail_cut(u_counts(m, n), level)


def ratio(old, new, level=LEVEL):
    """NEW/OLD of two sittings' runs of a row: estimate, interval (None where too few runs
    allow one) and verdict (faster, slower, not significant, too few runs; n/a without
    positive times)."""
    result = {"estimate": None, "low": None, "high": None}
    if not old or not new or min(old) <= 0 or min(new) <= 0:
        return {**result, "verdict": "n/a"}
    differences = sorted(math.log(y) - math.log(x) for x in old for y in new)
    result["estimate"] = math.exp(statistics.median(differences))
    k = cut(len(old), len(new), level)
    if k == 0:
        return {**result, "verdict": "too few runs"}
    low, high = differences[k - 1], differences[-k]
    verdict = "faster" if high < 0 else "slower" if low > 0 else "not significant"
    return {**result, "low": math.exp(low), "high": math.exp(high), "verdict": verdict}


def false_call_rate(m, n, level=LEVEL):
    """The exact chance that two sittings of one program are called different: 2 P(U < cut)."""
    counts = u_counts(m, n)
    return 2 * sum(counts[:cut(m, n, level)]) / sum(counts)


def geometric_mean(values):
    """The geometric mean of positive values; None when any is missing or not positive."""
    if not values or any(v is None or v <= 0 for v in values):
        return None
    return math.exp(statistics.fmean(math.log(v) for v in values))
