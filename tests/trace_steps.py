"""The trace page's steps and states, worked out apart from the page for its browser tests: the
steps a trace's JSON Lines make (the one language of events as they are, a trace of an earlier
sortbench-trace put into it as the page puts it, then the end), and what the page should show
after each: the array, the local, each scratch row live, the marks, the counts, the calls live
and the work under way."""

import json

# Each sort's counts, in sortbench-counts' order; a lab sort's are LAB.
NAMES = {
    "quicksort": ["comparisons", "exchanges", "partitions", "partition_depth", "stack_depth"],
    "merge": ["comparisons", "merges", "allocations", "copies"],
    "insertion": ["comparisons", "shifts"],
}
LAB = ["comparisons", "exchanges", "writes", "scratch_in", "scratch_out", "local_copies",
       "allocations", "scratch_peak"]
ENDS = {"partition", "merge", "insertion"}


def traces_of(text):
    """Each trace of a list's JSON Lines, as its events from its seed or "before" to "counts"."""
    out = []
    for line in text.splitlines():
        e = json.loads(line)
        if e["event"] in ("seed", "before") and (not out or out[-1][-1]["event"] == "counts"):
            out.append([])
        out[-1].append(e)
    return out


def local(value):
    return {"row": "local", "value": value}


def at(row, index, value):
    return {"row": row, "index": index, "value": value}


def _earlier(sort, events, A):
    """The events of an earlier library trace in the one language; A is its array, replayed."""
    rows = [A]
    out = []
    unit = {}
    for e in events:
        kind = e["event"]
        new = [e]
        if kind == "compare" and sort == "quicksort":
            new = [{"event": "compare", "a": at(0, e["j"], e["value"]), "b": local(e["pivot"]),
                    "relation": "<=", "outcome": e["outcome"] == "<=",
                    "marks": {"i": e["i"], "j": e["j"]}}]
        elif kind == "exchange":
            new = [{"event": "exchange", "a": at(0, e["i"], A[e["i"]]),
                    "b": at(0, e["j"], A[e["j"]]), "marks": {"i": e["i"], "j": e["j"]}}]
        elif kind == "partition":
            new = [dict(e, marks={"i": None, "j": None})]
        elif kind == "start" and sort == "merge":
            n1, n2 = e["middle"] - e["first"], e["size"] - e["middle"]
            unit = {"L": len(rows), "R": len(rows) + 1, "heads": [0, 0]}
            rows += [list(e["left"]), list(e["right"])]
            new = [e, {"event": "scratch", "row": unit["L"], "size": n1, "name": "L"},
                   {"event": "scratch", "row": unit["R"], "size": n2, "name": "R"}]
            new += [{"event": "write", "to": {"row": unit["L"] + s, "index": k},
                     "from": {"row": 0, "index": e["first"] + s * n1 + k}, "value": x}
                    for s, run in enumerate([e["left"], e["right"]]) for k, x in enumerate(run)]
        elif kind in ("take", "rest"):
            side = 0 if e["side"] == "L" else 1
            row = unit["R" if side else "L"]
            heads = unit["heads"]
            new = [{"event": "compare", "a": at(unit["L"], heads[0], rows[unit["L"]][heads[0]]),
                    "b": at(unit["R"], heads[1], rows[unit["R"]][heads[1]]), "relation": "<",
                    "outcome": side == 0}] if kind == "take" else []
            for k in range(e.get("count", 1)):
                new.append({"event": "write", "to": {"row": 0, "index": e["to"] + k},
                            "from": {"row": row, "index": e["from"] + k},
                            "value": rows[row][e["from"] + k]})
            heads[side] += e.get("count", 1)
        elif kind == "merge":
            new = [e, {"event": "release", "row": unit["L"]},
                   {"event": "release", "row": unit["R"]}]
        elif kind == "start" and sort == "insertion":
            new = [dict(e, marks={"j": e["from"]})]
        elif kind == "compare":
            new = [{"event": "compare", "a": local(e["key"]), "b": at(0, e["j"], e["value"]),
                    "relation": "<", "outcome": e["outcome"] == ">"}]
        elif kind == "shift":
            new = [{"event": "write", "to": {"row": 0, "index": e["to"]},
                    "from": {"row": 0, "index": e["from"]}, "value": e["value"],
                    "marks": {"j": e["from"]}}]
        elif kind == "insertion":
            new = [{"event": "write", "to": {"row": 0, "index": e["to"]},
                    "from": {"row": "local"}, "value": e["key"]},
                   dict(e, marks={"j": None})]
        for n in new:
            if n["event"] == "write" and n["to"]["row"] == 0:
                A[n["to"]["index"]] = n["value"]
            elif n["event"] == "exchange":
                a, b = n["a"]["index"], n["b"]["index"]
                A[a], A[b] = A[b], A[a]
        out += new
    return out


def page_steps(trace):
    """The steps the page plays of one trace (its events, seed to counts): each event between
    "before" and "after" in the one language, then "after", a step of its own."""
    kinds = [e["event"] for e in trace]
    before = trace[kinds.index("before")]
    events = trace[kinds.index("before") + 1:kinds.index("after")]
    if before.get("format") != 2 and before["sort"] in NAMES:
        events = _earlier(before["sort"], events, list(before["array"]))
    return events + [trace[kinds.index("after")]]


def _counted(names, state, e, live):
    """The counts after step e, as the page counts each by its name."""
    c = state["counts"]
    kind = e["event"]
    to, source = (e["to"]["row"], e["from"]["row"]) if kind == "write" else (None, None)
    scratch = (lambda r: isinstance(r, int) and r > 0)
    rules = {
        "comparisons": kind == "compare", "exchanges": kind == "exchange",
        "writes": kind == "write" and to == 0 and not scratch(source),
        "shifts": kind == "write" and to == 0 and source == 0,
        "scratch_in": kind == "write" and scratch(to),
        "copies": kind == "write" and scratch(to),
        "scratch_out": kind == "write" and not scratch(to) and scratch(source),
        "local_copies": kind == "write" and to == "local" and not scratch(source),
        "allocations": kind == "scratch", "partitions": kind == "partition",
        "merges": kind == "merge",
    }
    for name in names:
        if name == "scratch_peak":
            c[name] = max(c[name], live)
        elif name == "partition_depth" and kind == "partition":
            c[name] = max(c[name], e["depth"])
        elif name == "stack_depth" and kind == "call":
            c[name] = max(c[name], e["stack"])
        elif rules.get(name):
            c[name] += 1


def states(trace):
    """What the page shows before the first step of trace and after each: "bars", "rows" (each
    live as [name, values]), "locals" (the values of those the last step that touched one spoke
    of), "local" (the first, None before any), "marks" ({name: index}), "counts",
    "stack" (the calls live) and "unit" (the work under way, its start event, or None)."""
    kinds = [e["event"] for e in trace]
    sort = trace[kinds.index("before")]["sort"]
    names = NAMES.get(sort, LAB)
    rows = {0: list(trace[kinds.index("before")]["array"])}
    row_names = {0: "A"}
    state = {"locals": [], "marks": {}, "counts": dict.fromkeys(names, 0), "stack": [],
             "unit": None}

    def shown():
        return dict(state, bars=list(rows[0]), marks=dict(state["marks"]),
                    local=state["locals"][0] if state["locals"] else None,
                    counts=dict(state["counts"]), stack=list(state["stack"]),
                    rows=[[row_names[r], list(v)] for r, v in sorted(rows.items()) if r > 0])

    out = [shown()]
    for e in page_steps(trace):
        kind = e["event"]
        if kind == "scratch":
            rows[e["row"]] = [0] * e["size"]
            row_names[e["row"]] = e.get("name", f"S{e['row']}")
        elif kind == "release":
            del rows[e["row"]]
        elif kind in ("compare", "exchange"):
            spoken = []
            for p, other in ((e["a"], e["b"]), (e["b"], e["a"])):
                if p["row"] == "local":
                    spoken.append(p["value"] if kind == "compare" else other["value"])
                elif kind == "exchange":
                    rows[p["row"]][p["index"]] = other["value"]
            state["locals"] = spoken or state["locals"]
        elif kind == "write":
            spoken = [e["value"] for p in (e["to"], e["from"]) if p["row"] == "local"]
            state["locals"] = spoken or state["locals"]
            if e["to"]["row"] != "local":
                rows[e["to"]["row"]][e["to"]["index"]] = e["value"]
        elif kind == "call":
            state["stack"].append(e)
        elif kind == "return":
            state["stack"].pop()
        elif kind == "start":
            state["unit"] = e
        elif kind in ENDS:
            state["unit"] = None
        for name, index in e.get("marks", {}).items():
            state["marks"][name] = index
        if kind == "after":
            state["marks"] = {}
        live = sum(len(v) for r, v in rows.items() if r > 0)
        _counted(names, state, e, live)
        state["marks"] = {k: v for k, v in state["marks"].items() if v is not None}
        out.append(shown())
    return out
