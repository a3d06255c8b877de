"""The JSON that tools/sweep writes: its one schema, which a report must follow exactly."""

from sweep_plan import operations
from sweep_report import SCHEMA

NUMBER = (int, float)
NONE = type(None)


class Map:
    """An object whose keys are free and whose values all follow one schema."""

    def __init__(self, schema):
        self.schema = schema


COEFFICIENT = {"ns": NUMBER, "error_ns": NUMBER + (NONE,), "counted": bool, "told_apart": bool}
FIT = {"operations": [str], "coefficients": Map(COEFFICIENT), "cells": int,
       "within_10_percent": int, "residual_min": NUMBER + (NONE,),
       "residual_max": NUMBER + (NONE,), "rms_relative": NUMBER + (NONE,)}
# What wait4 says the timer's run of a cell used.
RESOURCES = {key: NUMBER + (NONE,) for key in (
    "user_s", "system_s", "max_rss_kib", "voluntary_switches", "involuntary_switches",
    "minor_faults", "major_faults")}
CELL = {
    "resources": RESOURCES,
    "sort": str, "size": int, "shape": str, "values": (int, NONE), "seed": int, "arrays": int,
    "seconds": NUMBER,
    "min_seconds": NUMBER, "quartile_seconds": [NUMBER], "max_seconds": NUMBER,
    "repetitions": int, "sorts_per_stretch": int, "timed_seconds": NUMBER,
    "clock_seconds": NUMBER, "clock_resolution_seconds": NUMBER, "digest": str,
    "counts": Map(NUMBER), "model": Map(Map(NUMBER)), "counts_from": str, "short": bool,
    "in_fit": bool,
    "fitted_seconds": NUMBER + (NONE,), "residual": NUMBER + (NONE,), "notes": [str],
}
REPORT = {
    "tool": str, "schema": int,
    "context": {
        "cpu": str, "timing_cpu": (int, NONE), "compiler": str, "flags": str,
        "build_type": str, "kernel": str, "revision": str, "date": str,
        "load_average": ([NUMBER], NONE), "system": str, "duration_seconds": NUMBER,
        "clock_seconds": NUMBER,
        "clock_resolution_seconds": NUMBER,
        "caches": [{"level": int, "type": str, "size_bytes": int, "shared_cpu_list": str}],
    },
    "settings": {"grid": str, "sizes": [int], "values": [int], "shapes": [str], "sorts": [str],
                 "seed": int,
                 "min_time": NUMBER, "min_repetitions": int, "long": NUMBER,
                 "insertion_limit": NUMBER, "quicksort_limit": NUMBER, "short_share": NUMBER,
                 "cpus": ([int], NONE)},
    "cells": [CELL],
    "left_out": [{"sort": str, "size": int, "shape": str, "values": (int, NONE),
                  "estimated_seconds": NUMBER + (NONE,), "reason": str}],
    "fit": Map((FIT, NONE)),
}


def problems(value, schema, path="report"):
    """What in value does not follow schema: a dict has exactly its keys, a list's items follow
    its one schema, a tuple is any of its schemas, a type is that type (a bool is no number)."""
    if isinstance(schema, tuple):
        found = [problems(value, s, path) for s in schema]
        return [] if any(not f for f in found) else min(found, key=len)
    if isinstance(schema, Map):
        if not isinstance(value, dict):
            return [f"{path}: not an object"]
        return [p for k, v in value.items() for p in problems(v, schema.schema, f"{path}.{k}")]
    if isinstance(schema, dict):
        if not isinstance(value, dict):
            return [f"{path}: not an object"]
        if set(value) != set(schema):
            return [f"{path}: keys {sorted(set(value) ^ set(schema))} differ"]
        return [p for k in schema for p in problems(value[k], schema[k], f"{path}.{k}")]
    if isinstance(schema, list):
        if not isinstance(value, list):
            return [f"{path}: not a list"]
        return [p for i, v in enumerate(value) for p in problems(v, schema[0], f"{path}[{i}]")]
    if isinstance(value, bool) and schema is not bool:
        return [f"{path}: a boolean"]
    return [] if isinstance(value, schema) else [f"{path}: {type(value).__name__}, not {schema}"]


def check_report(test, report):
    test.assertEqual(problems(report, REPORT), [])
    test.assertEqual((report["tool"], report["schema"]), ("sweep", SCHEMA))
    for cell in report["cells"]:
        test.assertLessEqual(set(operations(cell["sort"])), set(cell["counts"]))
    for sort, f in report["fit"].items():
        if f is not None:
            test.assertEqual(f["operations"], operations(sort))
            test.assertEqual(list(f["coefficients"]), operations(sort))
