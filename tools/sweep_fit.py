"""The sweep's fit: what each counted operation costs, from cells' times and counts.

Per sort, seconds = sum over its operations of cost_k * count_k, fitted by non-negative least
squares with every cell weighted by its own time: the least squares of measured / fitted - 1, so
that a cell of a microsecond counts as much as one of a thousand seconds. Each cost comes with
twice its standard error, from the residual variance over n - p (n cells, p costs left free),
and whether the cells can tell it apart from the others' at all (told_apart).
"""

import math

# Within this of 1, a cell's measured / fitted counts as a fit that holds.
HOLDS = 0.10


def solve(columns, y):
    """Least squares of y on the columns (lists of equal length) by modified Gram-Schmidt, each
    column scaled to unit length first. Returns (coefficients, inverse of R^T R in the columns'
    own units), or None when the columns are dependent."""
    p = len(columns)
    scale = [math.sqrt(sum(v * v for v in c)) for c in columns]
    if any(s == 0 for s in scale):
        return None
    q = [[v / s for v in c] for c, s in zip(columns, scale)]
    r = [[0.0] * p for _ in range(p)]
    for j in range(p):
        for i in range(j):
            r[i][j] = sum(a * b for a, b in zip(q[i], q[j]))
            q[j] = [b - r[i][j] * a for a, b in zip(q[i], q[j])]
        r[j][j] = math.sqrt(sum(v * v for v in q[j]))
        if r[j][j] < 1e-10:
            return None
        q[j] = [v / r[j][j] for v in q[j]]
    qty = [sum(a * b for a, b in zip(qj, y)) for qj in q]
    z = [0.0] * p
    for j in reversed(range(p)):
        z[j] = (qty[j] - sum(r[j][k] * z[k] for k in range(j + 1, p))) / r[j][j]
    inv = upper_inverse(r)
    # (R^T R)^-1 = R^-1 R^-T, back in the columns' units.
    cov = [[sum(inv[i][k] * inv[j][k] for k in range(p)) / (scale[i] * scale[j])
            for j in range(p)] for i in range(p)]
    return [zj / s for zj, s in zip(z, scale)], cov


def upper_inverse(r):
    """The inverse of an upper triangular matrix with a non-zero diagonal, by back substitution."""
    p = len(r)
    inv = [[0.0] * p for _ in range(p)]
    for j in range(p):
        inv[j][j] = 1 / r[j][j]
        for i in reversed(range(j)):
            inv[i][j] = -sum(r[i][k] * inv[k][j] for k in range(i + 1, j + 1)) / r[i][i]
    return inv


def nnls(columns, y):
    """Non-negative least squares over at most a few columns, by trying every set of columns
    left free: the solution is the free set's own least squares with every coefficient
    positive and the smallest residual. Returns (coefficients, covariance factor of the free
    ones by index pair, residual sum of squares)."""
    p = len(columns)
    best = ([0.0] * p, {}, sum(v * v for v in y))
    for mask in range(1, 2 ** p):
        free = [j for j in range(p) if mask >> j & 1]
        solved = solve([columns[j] for j in free], y)
        if solved is None or min(solved[0]) <= 0:
            continue
        x = [0.0] * p
        for j, v in zip(free, solved[0]):
            x[j] = v
        rss = sum((yi - sum(x[j] * columns[j][i] for j in free)) ** 2 for i, yi in enumerate(y))
        if rss < best[2]:
            best = (x, {(a, b): solved[1][i][k] for i, a in enumerate(free)
                        for k, b in enumerate(free)}, rss)
    return best


def unit(column):
    """column scaled to length 1, or None for a column of zeros."""
    length = math.sqrt(sum(v * v for v in column))
    return None if length == 0 else [v / length for v in column]


def off_span(column, others):
    """The sine of the angle between column and the span of others, all of length 1: how far
    column is from every combination of them."""
    basis = []
    for other in others:
        for b in basis:
            dot = sum(u * v for u, v in zip(b, other))
            other = [v - dot * u for u, v in zip(b, other)]
        other = unit(other) if math.sqrt(sum(v * v for v in other)) > 1e-12 else None
        if other is not None:
            basis.append(other)
    for b in basis:
        dot = sum(u * v for u, v in zip(b, column))
        column = [v - dot * u for u, v in zip(b, column)]
    return math.sqrt(sum(v * v for v in column))


def told_apart(columns, precision):
    """Per column of the weighted fit (count / seconds per cell), whether its cost can be told
    from the others': (counted, apart). A count that is 0 in every cell is not counted. One
    whose column lies within precision (the sine of the angle, columns scaled to length 1) of
    the span of the others' is not apart: handing any share of the time it takes to them moves
    the fitted times, root mean square over the cells, by less than precision times that
    share, and no cells timed to precision can tell which way the time goes."""
    scaled = [unit(c) for c in columns]
    counted = [c for c in scaled if c is not None]
    out = []
    for c in scaled:
        if c is None:
            out.append((False, False))
            continue
        others = [o for o in counted if o is not c]
        out.append((True, off_span(c, others) >= precision))
    return out


def fit(rows, operations, precision):
    """Fits seconds = sum of c_k * count_k over rows ({"seconds", "counts"}), every row weighted
    by its own time, the times known to precision (relative). Returns each coefficient in ns
    with its error: twice its standard error, about a 95 % interval when the cells scatter as
    independent noise; None for a cost held at 0, or with no more cells than costs left free;
    and whether its count was counted at all and its cost told apart from the others'."""
    columns = [[row["counts"][op] / row["seconds"] for row in rows] for op in operations]
    x, cov, rss = nnls(columns, [1.0] * len(rows))
    told = told_apart(columns, precision)
    free = sum(1 for v in x if v > 0)
    spare = len(rows) - free
    s2 = rss / spare if spare > 0 else None
    coefficients = {}
    for j, op in enumerate(operations):
        error = None
        if x[j] > 0 and s2 is not None:
            error = 2 * math.sqrt(max(cov[j, j], 0) * s2) * 1e9
        coefficients[op] = {"ns": x[j] * 1e9, "error_ns": error, "counted": told[j][0],
                            "told_apart": told[j][1]}
    return coefficients


def predict(coefficients, counts):
    """The seconds the fitted costs give for those counts."""
    return sum(c["ns"] * 1e-9 * counts[op] for op, c in coefficients.items())


def fit_sorts(cells, operations, precision):
    """Fits each sort of operations ({sort: the counts its time is fitted against}) over its
    cells marked in_fit, each timed to precision, and sets every cell's fitted time and
    measured / fitted. A sort with no such cell gets None."""
    fits = {}
    for sort, ops in operations.items():
        mine = [c for c in cells if c["sort"] == sort]
        rows = [c for c in mine if c["in_fit"]]
        if not rows:
            fits[sort] = None
            continue
        coefficients = fit(rows, ops, precision)
        for c in mine:
            c["fitted_seconds"] = predict(coefficients, c["counts"])
            c["residual"] = (c["seconds"] / c["fitted_seconds"] if c["fitted_seconds"] > 0
                             else None)
        fits[sort] = {"operations": ops, "coefficients": coefficients, "cells": len(rows),
                      **residual_summary([c["residual"] for c in rows])}
    return fits


def residual_summary(residuals):
    """How the fitted cells' measured / fitted spread about 1."""
    known = [r for r in residuals if r is not None]
    if not known:
        return {"within_10_percent": 0, "residual_min": None, "residual_max": None,
                "rms_relative": None}
    return {"within_10_percent": sum(1 for r in known if abs(r - 1) <= HOLDS),
            "residual_min": min(known), "residual_max": max(known),
            "rms_relative": math.sqrt(sum((r - 1) ** 2 for r in known) / len(known))}
