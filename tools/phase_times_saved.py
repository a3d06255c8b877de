"""Saved results of phase-times set side by side (--compare), as benchstat does: every row of
each file beside the first's, with an interval and a verdict, and the geometric mean over the
phases.

Files that all hold a comparison (--against) show each one's own ratio A/B, interval and
verdict; otherwise each file's runs (A's, of a comparison) are set against the first file's, a
two-sample ratio NEW/OLD (unpaired_stats). Every version's JSON is read: the first kept only
each phase's minimum, median and maximum (no runs, so no interval), and the ratios of the next
few were a ratio of medians, "median" where later ones say "estimate".
"""

import json

import unpaired_stats
from phase_times_report import Table, figure, interval_end, plural
from tool_files import cannot_read, not_json

RUNS_NOTE = ("N/1: the ratio of each file's runs to the first file's (Hodges-Lehmann's "
             "two-sample estimate, in the exact Mann-Whitney interval at 95 %); the sittings are "
             "not paired, and a change of load between them moves every run of one")
RATIOS_NOTE = "A/B: each file's own paired ratio, interval and verdict, as it was saved"
GEOMEAN_NOTE = "geomean: the geometric mean over the phases, the whole run left out"


class Saved:
    """One saved result: its rows in order, each row's runs (None where the file kept none) and
    median, the phases among the rows, and its own ratios when it is a comparison."""

    def __init__(self, path, doc):
        self.path = path
        seconds = doc["seconds"]
        self.rows = list(seconds)
        samples = doc.get("samples") or {}
        self.samples = {row: positive_list(samples.get(row)) for row in self.rows}
        self.medians = {row: number_or_none(seconds[row].get("median")) for row in self.rows}
        self.phases = [row for row in doc.get("phases") or self.rows if row != "total"]
        self.ratio = None
        if isinstance(doc.get("ratio"), dict):
            self.ratio = {row: saved_ratio(r) for row, r in doc["ratio"].items()}
        self.runs = doc.get("runs")
        self.context = doc.get("context") or {}


def positive_list(values):
    if values is None:
        return None
    if not isinstance(values, list) or not all(isinstance(v, (int, float)) for v in values):
        raise ValueError(values)
    return values


def number_or_none(value):
    if value is not None and (isinstance(value, bool) or not isinstance(value, (int, float))):
        raise ValueError(value)
    return value


def saved_ratio(row):
    """A saved row's ratio, whichever version wrote it."""
    estimate = row.get("estimate", row.get("median"))
    return {"estimate": number_or_none(estimate), "low": number_or_none(row.get("low")),
            "high": number_or_none(row.get("high")), "verdict": row.get("verdict")}


def read_saved(path):
    """The Saved of a file phase-times wrote; raises ValueError with the line to say when it
    cannot be read or is no such result."""
    try:
        with open(path) as f:
            doc = json.load(f)
    except OSError as e:
        raise ValueError(cannot_read(path, e)) from None
    except (ValueError, RecursionError) as e:
        raise ValueError(not_json(path, e)) from None
    try:
        return Saved(path, doc)
    except (KeyError, TypeError, ValueError, AttributeError):
        raise ValueError(f"{path} is not a result of phase-times --json") from None


def all_rows(files):
    """The rows of every file, in the first file's order, then those only later ones have."""
    return list(dict.fromkeys(row for saved in files for row in saved.rows))


def interval_text(r):
    if r is None or r["low"] is None:
        return "n/a"
    return f"{interval_end(r['low'])} - {interval_end(r['high'])}"


def against_first(files, rows):
    """{row: [ratio of file k's runs to the first's, for k from 1]}."""
    first = files[0]
    out = {}
    for row in rows:
        out[row] = []
        for saved in files[1:]:
            old, new = first.samples.get(row), saved.samples.get(row)
            if old is None or new is None:
                out[row].append({"estimate": ratio_of(first.medians.get(row),
                                                      saved.medians.get(row)),
                                 "low": None, "high": None, "verdict": "no runs saved"})
            else:
                out[row].append(unpaired_stats.ratio(old, new))
    return out


def ratio_of(old, new):
    return new / old if old and new else None


def geomeans(files):
    """Per file, the geometric mean of its medians over the phases the first file has; and
    per file, of its own ratios A/B over them."""
    phases = files[0].phases
    medians = [unpaired_stats.geometric_mean([s.medians.get(p) for p in phases]) for s in files]
    ratios = [unpaired_stats.geometric_mean([(s.ratio or {}).get(p, {}).get("estimate")
                                             for p in phases]) for s in files]
    return {"phases": phases, "medians": medians, "ratios": ratios}


def compared(files):
    """What --compare shows, as one dictionary: the files, the mode, each row's figures and
    the geometric means."""
    rows = all_rows(files)
    mode = "ratios" if all(s.ratio is not None for s in files) else "runs"
    out = {"files": [{"path": s.path, "runs": s.runs, "context": s.context} for s in files],
           "legend": legend(files), "mode": mode, "rows": {}, "geomean": geomeans(files)}
    later = against_first(files, rows) if mode == "runs" else None
    for row in rows:
        entry = {"medians": [s.medians.get(row) for s in files]}
        if mode == "ratios":
            entry["ratios"] = [s.ratio.get(row) for s in files]
        else:
            entry["against_first"] = later[row]
        out["rows"][row] = entry
    geo = out["geomean"]
    if mode == "runs":
        geo["against_first"] = [ratio_of(geo["medians"][0], m) for m in geo["medians"][1:]]
    return out


def legend(files):
    lines = []
    for k, saved in enumerate(files, 1):
        ctx = saved.context
        what = [plural(saved.runs) if isinstance(saved.runs, int) else "runs not said"]
        if ctx.get("revision"):
            what.append(f"revision {ctx['revision']}")
        if ctx.get("date"):
            what.append(ctx["date"])
        lines.append(f"{k}: {saved.path} ({', '.join(what)})")
    return lines


def runs_table(result, markdown):
    count = len(result["files"])
    header = ["row", "1: median s"]
    for k in range(2, count + 1):
        header += [f"{k}: median s", f"{k}/1", "95 % interval", f"{k} is"]
    table = Table(header, markdown)
    for row, entry in result["rows"].items():
        cells = [row, figure(entry["medians"][0])]
        for median, r in zip(entry["medians"][1:], entry["against_first"]):
            cells += [figure(median), figure(r["estimate"]), interval_text(r), r["verdict"]]
        table.add(cells)
    geo = result["geomean"]
    cells = ["geomean", figure(geo["medians"][0])]
    for median, r in zip(geo["medians"][1:], geo["against_first"]):
        cells += [figure(median), figure(r), "", ""]
    table.add(cells)
    return table.text()


def ratios_table(result, markdown):
    count = len(result["files"])
    header = ["row"]
    for k in range(1, count + 1):
        header += [f"{k}: A/B", "interval", "A is"]
    table = Table(header, markdown)
    for row, entry in result["rows"].items():
        cells = [row]
        for r in entry["ratios"]:
            cells += ([figure(r["estimate"]), interval_text(r), r["verdict"] or "n/a"]
                      if r is not None else ["n/a", "n/a", "n/a"])
        table.add(cells)
    cells = ["geomean"]
    for r in result["geomean"]["ratios"]:
        cells += [figure(r), "", ""]
    table.add(cells)
    return table.text()


def compare_text(result, markdown):
    table = runs_table if result["mode"] == "runs" else ratios_table
    notes = [RUNS_NOTE if result["mode"] == "runs" else RATIOS_NOTE, GEOMEAN_NOTE]
    end, gap = ("  \n", "\n") if markdown else ("\n", "")
    return ("".join(line + end for line in result["legend"]) + gap + table(result, markdown)
            + gap + "".join(note + end for note in notes))
