"""Checks on a row's runs that a table of medians hides: a run far from the others, and runs
that fall into two groups.

Outliers: Iglewicz and Hoaglin's modified z-score, 0.6745 |x - median| / MAD, of each run's
log seconds. Their 3.5 flags one sample in ten of Gaussian noise at these counts (the MAD of
a few runs is often small), so the cut is the one that Gaussian noise alone passes in 1 % of
samples of that count (OUTLIER_CUTS, simulated from 100,000 samples per count; 5.0 from 30
runs, where it passes fewer than 1 %).

Two modes: Hartigan and Hartigan's dip, the distance from the runs' distribution to the
nearest unimodal one (computed as in Hartigan's algorithm AS 217), and its p-value against the
uniform distribution, the unimodal one whose dip is largest: the share of DIP_DRAWS uniform
samples of the same count whose dip is at least as large (seeded, so that the same runs give
the same answer). Two modes are warned of below DIP_LEVEL.
"""

import bisect
import functools
import math
import random
import statistics

# The cut of the modified z-score by count of runs, from 5 runs: Gaussian noise passes it in
# 1 % of samples. Fewer runs get no check.
OUTLIER_CUTS = {5: 18.8, 6: 10.1, 7: 10.6, 8: 8.0, 9: 8.3, 10: 6.9, 11: 7.0, 12: 6.3, 13: 6.4,
                14: 5.9, 15: 5.9, 16: 5.6, 17: 5.7, 18: 5.4, 19: 5.5, 20: 5.2, 21: 5.3, 22: 5.1,
                23: 5.2, 24: 5.0, 25: 5.1, 26: 4.9, 27: 4.9, 28: 4.8, 29: 4.9}
OUTLIER_CUT = 5.0
LEAST_OUTLIER_RUNS = min(OUTLIER_CUTS)
# Hartigan's dip needs four values at least.
LEAST_DIP_RUNS = 4
DIP_LEVEL = 0.05
DIP_DRAWS = 2000


def outlier_cut(n):
    """The modified z-score beyond which a run of n is an outlier; None below 5 runs."""
    if n < LEAST_OUTLIER_RUNS:
        return None
    return OUTLIER_CUTS.get(n, OUTLIER_CUT)


def modified_z(values):
    """Each value's modified z-score; None when the MAD is 0 (half the values equal)."""
    middle = statistics.median(values)
    mad = statistics.median([abs(v - middle) for v in values])
    if mad == 0:
        return None
    return [0.6745 * abs(v - middle) / mad for v in values]


def outliers(seconds):
    """The indices of the runs whose log seconds are outliers, with their scores and the cut:
    ([(index, score), ...], cut); ([], None) where there are too few runs to tell."""
    cut = outlier_cut(len(seconds))
    if cut is None or min(seconds) <= 0:
        return [], None
    scores = modified_z([math.log(s) for s in seconds])
    if scores is None:
        return [], cut
    return [(k, z) for k, z in enumerate(scores) if z > cut], cut


def hulls(x):
    """For sorted x: each point's previous vertex on the greatest convex minorant of the
    empirical distribution, and its next vertex on the least concave majorant."""
    n = len(x)
    back, ahead = [0] * n, [n - 1] * n
    for j in range(1, n):
        p = j - 1
        while p > 0 and (x[j] - x[p]) * (p - back[p]) >= (x[p] - x[back[p]]) * (j - p):
            p = back[p]
        back[j] = p
    for k in range(n - 2, -1, -1):
        p = k + 1
        while p < n - 1 and (x[k] - x[p]) * (p - ahead[p]) >= (x[p] - x[ahead[p]]) * (k - p):
            p = ahead[p]
        ahead[k] = p
    return back, ahead


def widest_gap(x, gcm, lcm):
    """The largest vertical distance, in counts, between the minorant (gcm, vertices from the
    high end down) and the majorant (lcm, from the low end up), and the positions in each where
    it lies."""
    ix, iv = len(gcm) - 2, 1
    d, ig, ih = 0.0, len(gcm) - 1, len(lcm) - 1
    if len(gcm) == 2 and len(lcm) == 2:
        return 1.0, ig, ih
    while True:
        g, v = gcm[ix], lcm[iv]
        if g > v:
            g1 = gcm[ix + 1]
            dx = (v - g1 + 1) - (x[v] - x[g1]) * (g - g1) / (x[g] - x[g1])
            iv += 1
            if dx >= d:
                d, ig, ih = dx, ix + 1, iv - 1
        else:
            v1 = lcm[iv - 1]
            dx = (x[g] - x[v1]) * (v - v1) / (x[v] - x[v1]) - (g - v1 - 1)
            ix -= 1
            if dx >= d:
                d, ig, ih = dx, ix + 1, iv
        ix, iv = max(ix, 0), min(iv, len(lcm) - 1)
        if gcm[ix] == lcm[iv]:
            return d, ig, ih


def side_dip(x, ends, rising):
    """The largest distance, in counts, of the empirical distribution from the hull segments
    between consecutive ends: below them on the minorant's side (rising), above on the
    majorant's."""
    worst = 0.0
    for a, b in zip(ends, ends[1:]):
        lo, hi = min(a, b), max(a, b)
        here = 1.0
        if hi - lo > 1 and x[hi] != x[lo]:
            slope = (hi - lo) / (x[hi] - x[lo])
            for r in range(lo, hi + 1):
                gap = (r - lo + 1) - (x[r] - x[lo]) * slope if rising \
                    else (x[r] - x[lo]) * slope - (r - lo - 1)
                here = max(here, gap)
        worst = max(worst, here)
    return worst


def dip(values):
    """Hartigan's dip of values: 0 for fewer than four or all equal, at most 1/4."""
    x = sorted(values)
    n = len(x)
    if n < LEAST_DIP_RUNS or x[0] == x[-1]:
        return 0.0
    back, ahead = hulls(x)
    low, high, best = 0, n - 1, 1.0
    while True:
        gcm = [high]
        while gcm[-1] > low:
            gcm.append(back[gcm[-1]])
        lcm = [low]
        while lcm[-1] < high:
            lcm.append(ahead[lcm[-1]])
        d, ig, ih = widest_gap(x, gcm, lcm)
        if d < best:
            break
        best = max(best, side_dip(x, gcm[ig:], True), side_dip(x, lcm[ih:], False))
        if (low, high) == (gcm[ig], lcm[ih]):
            break
        low, high = gcm[ig], lcm[ih]
    return best / (2 * n)


@functools.lru_cache(maxsize=None)
def uniform_dips(n, draws=DIP_DRAWS):
    """The dips of draws uniform samples of n, sorted; seeded by n."""
    rng = random.Random(n)
    return tuple(sorted(dip([rng.random() for _ in range(n)]) for _ in range(draws)))


def dip_test(values):
    """(dip, p-value against the uniform), or None below four runs."""
    if len(values) < LEAST_DIP_RUNS:
        return None
    found, null = dip(values), uniform_dips(len(values))
    above = len(null) - bisect.bisect_left(null, found - 1e-12)
    return found, (above + 1) / (len(null) + 1)


def two_modes(seconds):
    """(dip, p) when the runs' log seconds have two modes by the dip test, else None."""
    if min(seconds) <= 0:
        return None
    tested = dip_test([math.log(s) for s in seconds])
    return tested if tested is not None and tested[1] < DIP_LEVEL else None
