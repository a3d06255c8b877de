"""What phase-times makes of a sitting's runs: each program's spread per row, the paired ratios
of a comparison, each pair's own ratios, the runs that other tasks disturbed, and the warnings
of outliers and two modes."""

import paired_stats
import placement_stats
import run_checks
import run_resources

# Sorts whose phase also holds a fill the size of the insertion phase's, in sortbench's runs.
NET_OF_FILL = ["quicksort", "merge"]


def rows_of(labels):
    """The table's rows: the phases and the whole run."""
    return labels.phases + ["total"]


def net_rows(labels):
    """The phases less the fill: sortbench's own alone has a fill phase."""
    return NET_OF_FILL if labels.strict else []


def with_net_of_fill(runs, labels):
    """Adds to each run the sorts' estimated times less the fill."""
    for run in runs:
        for phase in net_rows(labels):
            run[phase + " - fill"] = run[phase] - run["insertion"]
    return runs


def summarise(runs, labels):
    """One program's runs: the spread of each row, the samples, the resources and the rows of
    each run that other tasks disturbed."""
    describe = paired_stats.describe
    rows = rows_of(labels)
    resources = [r["resources"] for r in runs]
    return {
        "seconds": {key: describe([r[key] for r in runs]) for key in rows},
        "net_of_fill": {phase: describe([r[phase + " - fill"] for r in runs])
                        for phase in net_rows(labels)},
        "samples": {key: [r[key] for r in runs] for key in rows},
        "resources": resources,
        "resources_sum": run_resources.summed(resources),
        "resources_sources": run_resources.sources(resources),
        "disturbed": [run_resources.disturbed(r["resources"], r) for r in runs],
    }


def disturbed_count(summaries, row):
    """How many runs of the programs had row disturbed."""
    return sum(row in rows for s in summaries for rows in s["disturbed"])


def compare(runs_a, runs_b, labels, level, summaries):
    """Each row's paired ratio at level, with how many of its runs were disturbed; the rows
    less the fill are estimates and get no verdict."""
    paired_ratio = paired_stats.paired_ratio
    ratio = {}
    for key in rows_of(labels):
        ratio[key] = paired_ratio([r[key] for r in runs_a], [r[key] for r in runs_b],
                                  level=level)
        ratio[key]["disturbed_runs"] = disturbed_count(summaries, key)
    net = {phase: paired_ratio([r[phase + " - fill"] for r in runs_a],
                               [r[phase + " - fill"] for r in runs_b], verdict=False,
                               level=level)
           for phase in net_rows(labels)}
    return ratio, net


def pair_ratios(runs_a, runs_b, labels, pairs, summaries):
    """Each pair's own ratio A/B per row, its order and paddings, and the rows on which a run
    of it was disturbed."""
    out = []
    for k, (a, b) in enumerate(zip(runs_a, runs_b)):
        hit = set(summaries[0]["disturbed"][k]) | set(summaries[1]["disturbed"][k])
        ratios = {row: (a[row] / b[row] if a[row] > 0 and b[row] > 0 else None)
                  for row in rows_of(labels)}
        out.append({**pairs[k], "ratios": ratios,
                    "disturbed": [row for row in rows_of(labels) if row in hit]})
    return out


def with_placement(ratio, net, placements):
    """Marks each row called different whose interval's nearer end is within what placement
    alone moves its phase, where the report found placement beyond noise: True, False, or None
    (not called different, or no such figure). The rows less the fill get no verdict, and so
    no mark."""
    for key, row in ratio.items():
        spread = placements.moving(key) if placements else None
        row["placement_spread"] = spread
        row["within_placement"] = placement_stats.placement_mark(row, spread)
    for row in net.values():
        row["placement_spread"] = row["within_placement"] = None


def warnings(summaries, sides, labels, pairs=None):
    """The outliers and two modes in each program's runs of each row, and the outliers among
    the pairs' ratios: [{"who", "row", "kind", ...}], in the order of the rows."""
    out = []
    for row in rows_of(labels):
        for side, summary in zip(sides, summaries):
            seconds = summary["samples"][row]
            out += checked(side, row, seconds, "run")
        if pairs is not None:
            ratios = [p["ratios"][row] for p in pairs]
            if None not in ratios:
                out += checked("pairs", row, ratios, "pair", modes=False)
    return out


def checked(who, row, values, unit, modes=True):
    found = []
    flagged, cut = run_checks.outliers(values)
    if flagged:
        found.append({"who": who, "row": row, "kind": "outliers", "cut": cut, "unit": unit,
                      "at": [{"number": k + 1, "value": values[k], "score": z}
                             for k, z in flagged]})
    tested = run_checks.two_modes(values) if modes else None
    if tested is not None:
        found.append({"who": who, "row": row, "kind": "two modes", "dip": tested[0],
                      "p": tested[1], "unit": unit})
    return found


def false_call_rate(pairs, until):
    """The chance that a row between equal programs is called different: exact at a fixed
    count, at most 5 % (found by simulation) with --until; None where no call can be made."""
    if until:
        return None
    rate = paired_stats.false_call_rate(pairs)
    return rate if rate > 0 else None
