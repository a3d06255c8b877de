"""The sweep's report: its cells made from the timer's and the counting program's figures, the
JSON it keeps and reads back, and the table on the console."""

import datetime
import json
import math
import os
import platform

import sweep_fit
from sweep_plan import LAB_NAME, SHAPE_NAME, SORTS, Failure, arrays_for, cell_name, grouped
from sweep_plan import is_lab, is_shape, operations, plural, size_name, values_name
from tool_context import cpu_model, git_revision, system_line
from tool_files import cannot_read, file_trouble, not_json, write_file

NAME = "sweep"
# 2: a cell's shape beside its values, which a shape other than random leaves null. A report of
# schema 1, before the shapes, is read as the shape random's throughout.
SCHEMA = 2
READ_SCHEMAS = (1, 2)
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
# A cell is timed to 1 % when the clock's two reads and its resolution come to at most this share
# of a run; below that it is marked and left out of the fit.
SHORT_SHARE = 0.01
TIMING_KEYS = ["arrays", "seconds", "min_seconds", "quartile_seconds", "max_seconds",
               "repetitions", "sorts_per_stretch", "timed_seconds", "clock_seconds",
               "clock_resolution_seconds", "digest"]


# --- the cells ----------------------------------------------------------------------------------

def mean(numbers):
    """The mean of whole numbers, kept whole when it is."""
    total = sum(numbers)
    return total // len(numbers) if total % len(numbers) == 0 else total / len(numbers)


def mean_counts(sort, docs):
    """A sort's counts in a cell, the mean over the cell's arrays of each count, and the mean of
    each of the model's figures: named as sortbench-counts names them, the phase's fill left
    out."""
    names = [name for name in docs[0]["phases"][sort] if name != "fill"]
    counts = {name: mean([d["phases"][sort][name] for d in docs]) for name in names}
    model = {name: {kind: sum(d["model"][sort][name][kind] for d in docs) / len(docs)
                    for kind in docs[0]["model"][sort][name]} for name in names}
    return counts, model


def input_fields(draw):
    """A draw as the JSON writes it: its shape, and its value count or null."""
    return {"shape": draw, "values": None} if is_shape(draw) else \
        {"shape": "random", "values": draw}


def draw_of(cell):
    """A cell's draw, back from its JSON: the value count for random, else the shape."""
    return cell["values"] if cell.get("shape", "random") == "random" else cell["shape"]


def make_cell(sort, size, values, seed, timing, docs):
    counts, model = mean_counts(sort, docs)
    cell = {"sort": sort, "size": size, **input_fields(values), "seed": seed}
    cell.update({k: timing[k] for k in TIMING_KEYS})
    if "resources" in timing:
        cell["resources"] = timing["resources"]
    cell.update({"counts": counts, "model": model,
                 "counts_from": "model" if docs[0].get("from_model") else "run"})
    return judge(cell)


def judge(cell):
    """Marks a cell too short to time to 1 %, which the fit leaves out, and says what else
    limits its figures."""
    stretch = cell["seconds"] * cell["sorts_per_stretch"]
    clock = cell["clock_seconds"] + cell["clock_resolution_seconds"]
    cell["short"] = clock > SHORT_SHARE * stretch
    cell["in_fit"] = not cell["short"]
    cell["notes"] = []
    if cell["short"]:
        cell["notes"].append(f"too short to time to 1 %: the clock's two reads and resolution, "
                             f"{clock * 1e9:.0f} ns, are {100 * clock / stretch:.1f} % of a "
                             "timed stretch; not fitted")
    if cell["repetitions"] == 1:
        cell["notes"].append("one repetition: no spread")
    if cell.get("counts_from") == "model":
        cell["notes"].append("counts: the model's exact figures, no counting run")
    cell["fitted_seconds"], cell["residual"] = None, None
    return cell


def fit_sorts(cells, sorts):
    """Each sort's fit, over the cells timed to 1 % (SHORT_SHARE): a cost is told apart from
    the others' only where their counts differ by more than that."""
    return sweep_fit.fit_sorts(cells, {sort: operations(sort) for sort in sorts}, SHORT_SHARE)


def derive(report):
    """Judges every cell and fits each sort again, from the cells' own figures."""
    for cell in report["cells"]:
        judge(cell)
    report["fit"] = fit_sorts(report["cells"], report["settings"]["sorts"])
    return report


# --- the context --------------------------------------------------------------------------------

def read_caches(cpu):
    """The caches of one CPU as sysfs lists them."""
    base = f"/sys/devices/system/cpu/cpu{cpu}/cache"
    try:
        entries = sorted(e for e in os.listdir(base) if e.startswith("index"))
    except OSError:
        return []
    caches = []
    for entry in entries:
        try:
            caches.append(read_cache(os.path.join(base, entry)))
        except (OSError, ValueError):
            continue
    return caches


def read_cache(folder):
    def field(name):
        with open(os.path.join(folder, name)) as f:
            return f.read().strip()
    size = field("size")
    multiplier = {"K": 1024, "M": 1024 ** 2, "G": 1024 ** 3}.get(size[-1:], 1)
    return {"level": int(field("level")), "type": field("type"),
            "size_bytes": int(size.rstrip("KMG")) * multiplier,
            "shared_cpu_list": field("shared_cpu_list")}


def beginning():
    """What the context takes at the start: the date, the load, what else moves timings and the
    tree's revision."""
    try:
        load = [round(x, 2) for x in os.getloadavg()]
    except OSError:
        load = None
    return {"revision": git_revision(ROOT), "load_average": load, "system": system_line(),
            "date": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds")}


def context(args, timings, start, seconds_taken):
    first = next(iter(timings.values()))
    clocks = sorted(t["clock_seconds"] for t in timings.values())
    cpu = args.cpus[0] if args.cpus else None
    return {
        "cpu": cpu_model(),
        "caches": read_caches(cpu if cpu is not None else 0),
        "timing_cpu": cpu,
        "compiler": first["compiler"],
        "flags": first["flags"],
        "build_type": first["build_type"],
        "kernel": f"{platform.system()} {platform.release()}",
        "revision": start["revision"],
        "date": start["date"],
        "load_average": start["load_average"],
        "system": start["system"],
        "duration_seconds": seconds_taken,
        "clock_seconds": clocks[len(clocks) // 2],
        "clock_resolution_seconds": first["clock_resolution_seconds"],
    }


def settings(args):
    return {"grid": args.grid, "sizes": args.sizes, "values": args.values,
            "shapes": args.shapes, "sorts": args.sorts,
            "seed": args.seed, "min_time": args.min_time,
            "min_repetitions": args.min_repetitions, "long": args.long,
            "insertion_limit": args.insertion_limit, "quicksort_limit": args.quicksort_limit,
            "short_share": SHORT_SHARE,
            "cpus": args.cpus}


def build_report(args, plan, sweep, start, seconds_taken):
    """The report of a sweep that has run: every cell timed, what was left out, and the fit."""
    def docs(size, values):
        return [sweep.counts[size, values, seed]
                for seed in range(args.seed, args.seed + arrays_for(size))]
    cells = [make_cell(c["sort"], c["size"], c["values"], args.seed,
                       sweep.timings[c["sort"], c["size"], c["values"]],
                       docs(c["size"], c["values"]))
             for c in plan.cells if (c["sort"], c["size"], c["values"]) in sweep.timings]
    return {
        "tool": NAME,
        "schema": SCHEMA,
        "context": context(args, sweep.timings, start, seconds_taken),
        "settings": settings(args),
        "cells": cells,
        "left_out": [{**c, **input_fields(c["values"])} for c in
                     sorted(plan.left_out, key=lambda c: (args.sorts.index(c["sort"]),
                                                          args.draws.index(c["values"]),
                                                          c["size"]))],
        "fit": fit_sorts(cells, args.sorts),
    }


# --- the JSON -----------------------------------------------------------------------------------

class Malformed(Exception):
    """Where a kept report lacks what the table, the picture or the fit read."""


def is_number(v):
    try:
        return isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v)
    except OverflowError:
        return False


def is_whole(v):
    return isinstance(v, int) and not isinstance(v, bool)


def need(test, what):
    """A shape: a value that passes test, called what in the message."""
    def check(value, where):
        if not test(value):
            raise Malformed(f"{where} is not {what}")
    return check


NUMBER = need(is_number, "a number")
NON_NEGATIVE = need(lambda v: is_number(v) and v >= 0, "a number from 0 up")
POSITIVE = need(lambda v: is_number(v) and v > 0, "a number above 0")
WHOLE = need(is_whole, "a whole number")
COUNT = need(lambda v: is_whole(v) and v >= 1, "a whole number from 1 up")
TEXT = need(lambda v: isinstance(v, str), "text")
SORT = need(lambda v: v in SORTS or (isinstance(v, str) and LAB_NAME.fullmatch(v)),
            "one of " + ", ".join(SORTS) + " or a lab sort's name")
SHAPE = need(lambda v: isinstance(v, str) and SHAPE_NAME.fullmatch(v), "a shape's name")


def draw_fields(value, where):
    """A cell's input: a value count for random, the shape alone else."""
    if "shape" in value:
        SHAPE(value["shape"], f"{where}.shape")
    if value.get("shape", "random") == "random":
        fields(values=COUNT)(value, where)
    elif value.get("values") is not None:
        raise Malformed(f"{where}.values is not null, for the shape {value['shape']}")


def fields(**shapes):
    """A shape: an object holding at least these keys, each of its shape."""
    def check(value, where):
        if not isinstance(value, dict):
            raise Malformed(f"{where} is not an object")
        for key, shape in shapes.items():
            if key not in value:
                raise Malformed(f"{where} has no {key}")
            shape(value[key], f"{where}.{key}")
    return check


def items(shape, least=0, length=None):
    """A shape: a list of at least least items, or exactly length, each of shape."""
    def check(value, where):
        if not isinstance(value, list) or len(value) < least or \
                (length is not None and len(value) != length):
            size = f"{length} items" if length is not None else f"at least {least} item(s)"
            raise Malformed(f"{where} is not a list of {size}")
        for k, item in enumerate(value):
            shape(item, f"{where}[{k}]")
    return check


def cell_shape(value, where):
    """A cell: its own figures, and the counts its sort is fitted against."""
    fields(sort=SORT)(value, where)
    draw_fields(value, where)
    ops = {op: NON_NEGATIVE for op in operations(value["sort"])}
    fields(size=COUNT, arrays=COUNT, repetitions=COUNT, sorts_per_stretch=COUNT,
           seconds=POSITIVE, quartile_seconds=items(NUMBER, length=2),
           clock_seconds=NON_NEGATIVE, clock_resolution_seconds=NON_NEGATIVE,
           counts=fields(**ops))(value, where)


def distinct_sorts(value, where):
    items(SORT, least=1)(value, where)
    if len(set(value)) != len(value):
        raise Malformed(f"{where} names a sort twice")


REPORT = fields(
    context=fields(cpu=TEXT, compiler=TEXT, flags=TEXT, build_type=TEXT, date=TEXT,
                   clock_seconds=NON_NEGATIVE,
                   caches=items(fields(level=WHOLE, type=TEXT, size_bytes=COUNT))),
    settings=fields(sorts=distinct_sorts, seed=WHOLE),
    cells=items(cell_shape),
    left_out=items(lambda value, where: (fields(sort=SORT, size=COUNT, reason=TEXT)(value, where),
                                         draw_fields(value, where))),
)


def swept_sorts(report):
    """Refuses a cell, or a cell left out, of a sort the settings do not name: a lab sort's
    name alone says nothing of what was swept."""
    sorts = report["settings"]["sorts"]
    for part in ("cells", "left_out"):
        for k, cell in enumerate(report[part]):
            if cell["sort"] not in sorts:
                raise Malformed(f"report.{part}[{k}].sort '{cell['sort']}' is not among "
                                "report.settings.sorts")


def with_shapes(report):
    """The report in the current schema: an earlier one, without shapes, drew every cell from
    its value count, the shape random's."""
    for part in ("cells", "left_out"):
        for cell in report[part]:
            cell.setdefault("shape", "random")
    report["settings"].setdefault("shapes", ["random"])
    report["schema"] = SCHEMA
    return report


def read_report(path):
    """A kept sweep's report, its cells judged and fitted again; a file that is none is a
    Failure of status 2."""
    try:
        with open(path) as f:
            report = json.load(f)
    except OSError as e:
        raise Failure(cannot_read(path, e), 2)
    except (ValueError, RecursionError) as e:
        raise Failure(not_json(path, e), 2)
    if not isinstance(report, dict) or report.get("tool") != NAME:
        raise Failure(f"cannot read {path}: not a sweep's JSON", 2)
    if report.get("schema") not in READ_SCHEMAS:
        raise Failure(f"cannot read {path}: schema {report.get('schema')!r}, not "
                      f"{' or '.join(map(str, READ_SCHEMAS))}", 2)
    try:
        REPORT(report, "report")
        swept_sorts(report)
        return derive(with_shapes(report))
    except Malformed as e:
        raise Failure(f"cannot read {path}: {e}", 2)
    except ArithmeticError as e:
        raise Failure(f"cannot read {path}: its figures cannot be fitted ({e})", 2)


def write_json(report, path):
    """Writes the JSON whole or not at all: a failed write leaves no half a report."""
    try:
        write_file(path, json.dumps(report, indent=1) + "\n")
    except OSError as e:
        raise Failure(f"cannot write {path}: {file_trouble(e)}")


# --- the table ----------------------------------------------------------------------------------

def time_text(s):
    for unit, scale in (("s", 1), ("ms", 1e-3), ("us", 1e-6)):
        if s >= scale:
            return f"{s / scale:.4g} {unit}"
    return f"{s * 1e9:.4g} ns"


def coefficient_text(op, c):
    error = f" +- {c['error_ns']:.2g}" if c["error_ns"] is not None else ""
    return f"{op} {c['ns']:.3g}{error} ns"


def listed(names):
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


def costs_text(coefficients):
    """The costs told apart, in ns; then those that are not, and the counts never made, by name
    alone: a figure for them would be the fit's arbitrary choice."""
    parts = [", ".join(coefficient_text(op, c) for op, c in coefficients.items()
                       if c["told_apart"])]
    together = [op for op, c in coefficients.items() if c["counted"] and not c["told_apart"]]
    if together:
        grow = "whose counts grow together" if len(together) > 1 else \
            "whose count grows with the others'"
        parts.append(f"cannot tell apart {listed(together)}, {grow}")
    never = [op for op, c in coefficients.items() if not c["counted"]]
    if never:
        parts.append(f"none made: {', '.join(never)}")
    return "; ".join(part for part in parts if part)


def fit_line(sort, f):
    name = f"lab sort {sort}" if is_lab(sort) else sort
    if f is None:
        return f"{name}: no cell timed to 1 %, nothing fitted"
    costs = len(f["coefficients"])
    few = (f"; {plural(f['cells'], 'cell')} for {costs} costs: too few to tell them apart"
           if f["cells"] <= costs else "")
    return (f"{name}: {costs_text(f['coefficients'])}; {f['within_10_percent']} of "
            f"{f['cells']} fitted cells within 10 %{few}")


def cell_row(c, ops):
    q1, q3 = c["quartile_seconds"]
    mark = "short" if c["short"] else "1 rep" if c["repetitions"] == 1 else ""
    return ([size_name(c["size"]), values_name(draw_of(c)), grouped(c["arrays"]),
             grouped(c["repetitions"]), time_text(c["seconds"]),
             f"{100 * (q3 - q1) / c['seconds']:.1f}%", f"{c['seconds'] / c['size'] * 1e9:.4g}"]
            + [grouped(round(c["counts"][op])) for op in ops]
            + [time_text(c["fitted_seconds"]) if c["fitted_seconds"] else "-",
               f"{c['residual']:.3f}" if c["residual"] is not None else "-", mark])


def aligned(rows):
    widths = [max(len(r[k]) for r in rows) for k in range(len(rows[0]))]
    return ["  ".join(cell.rjust(w) for cell, w in zip(r, widths)).rstrip() for r in rows]


def table(report):
    """The console's table: per sort, its fit and one row per cell."""
    ctx = report["context"]
    lines = [f"{ctx['cpu']}, {ctx['compiler']} {ctx['flags']} ({ctx['build_type']}), "
             f"{ctx['date']}, clock {ctx['clock_seconds'] * 1e9:.0f} ns for two reads"]
    for sort in report["settings"]["sorts"]:
        ops = operations(sort)
        header = (["size", "values", "arrays", "reps", "median", "spread", "ns/elem"] + ops +
                  ["fitted", "meas/fit", ""])
        rows = [cell_row(c, ops) for c in report["cells"] if c["sort"] == sort]
        lines += ["", fit_line(sort, report["fit"].get(sort))] + aligned([header] + rows)
    if report["left_out"]:
        lines += ["", "left out:"]
        lines += [f"  {left_out_text(c)}" for c in report["left_out"]]
    return "\n".join(lines) + "\n"


def matrix(report, size):
    """The cells of one size as a Markdown table: a row per draw, a column per sort, each cell
    its comparisons and its median time, "-" where the sweep timed none."""
    sorts = report["settings"]["sorts"]
    cells = {(c["sort"], draw_of(c)): c for c in report["cells"] if c["size"] == size}
    draws = []
    for c in report["cells"]:
        if c["size"] == size and draw_of(c) not in draws:
            draws.append(draw_of(c))
    if not draws:
        raise Failure(f"--matrix {size}: no cell of {size:,} elements in the sweep", 2)

    def entry(sort, draw):
        c = cells.get((sort, draw))
        return f"{grouped(round(c['counts']['comparisons']))} / {time_text(c['seconds'])}" \
            if c else "-"

    lines = ["| " + " | ".join(["input"] + sorts) + " |",
             "| --- |" + " ---: |" * len(sorts)]
    lines += [f"| {values_name(d)} | " + " | ".join(entry(s, d) for s in sorts) + " |"
              for d in draws]
    return "\n".join(lines) + "\n"


def left_out_text(c):
    return f"{cell_name(c['sort'], c['size'], draw_of(c))}: {c['reason']}"
