"""The reports of phase-times: its tables as aligned text or Markdown, and its JSON."""

import json

import paired_stats
import run_checks
import run_resources
from phase_times_results import rows_of

STATS = ["min", "median", "max", "mean", "stdev"]
NET_NOTE = "* estimate: the phase less the same run's insertion phase, which is the fill alone"
ESTIMATE_NOTE = ("A/B: Hodges-Lehmann's estimate from the pairs' own ratios, in the exact "
                 "signed-rank interval")
PLACEMENT_NOTE = ("placement: {path}, tools/placement's report on {layout} layout ({runs} at "
                  "each of {placements}{assumed}); a row called different is set beside the "
                  "spread placement alone gave its phase where that report found it beyond "
                  "noise, by its interval's nearer end: within it, the change may be where the "
                  "linker put the code")
FEW_NOTE = ("an interval and a verdict need at least {least} pairs: fewer, and even all of them "
            "on one side could be chance more often than {share} %")
SHUFFLED_NOTE = ("layout: each program of each pair linked again from its build's objects behind "
                 "a padding drawn afresh (a multiple of 16 bytes below 64 KiB, seed {seed}), so "
                 "that each interval covers where the linker puts the code; no placement report "
                 "is set beside it")
UNTIL_NOTE = ("each row is a test of its own: pairs added until the intervals were narrow enough, "
              "each look at {level} %, which keeps the share of rows between equal programs that "
              "come out faster or slower by chance within 5 % (found by simulation)")
DISTURBED_NOTE = ("disturbed: a row of a run that other tasks took more from than 0.05 % of it "
                  "and 0.5 ms, half the last place of its ratio and of its seconds: its wait for "
                  "a CPU, less the tool's own time, and {cost:.2f} ms for each CPU migration (its "
                  "private caches, {cache:,} KiB, refilled at 10 GB/s)")
CHECKS_NOTE = ("outliers: Iglewicz and Hoaglin's modified z-score of the log seconds (of the "
               "ratios, for pairs), beyond the cut Gaussian noise passes in 1 % of samples of "
               "that count; two modes: Hartigan's dip test against the uniform, p below "
               f"{run_checks.DIP_LEVEL}")


def figure(value):
    """Seconds or a ratio, to three places."""
    return "n/a" if value is None else f"{value:.3f}"


def interval_end(value):
    """A ratio to three places, or to as many more as it takes to show on which side of 1 it
    lies: 0.9996 is no 1.000."""
    for places in range(3, 16):
        text = f"{value:.{places}f}"
        if (float(text) > 1) == (value > 1) and (float(text) < 1) == (value < 1):
            return text
    return repr(value)


def plural(count, what="run"):
    return f"{count} {what}" if count == 1 else f"{count} {what}s"


def percent(share):
    return f"{100 * share:g}"


class Table:
    """Rows of text cells laid out as aligned plain text or as Markdown."""

    def __init__(self, header, markdown, left_last=False):
        self.header, self.rows, self.markdown = header, [], markdown
        self.left_last = left_last

    def add(self, cells):
        self.rows.append(cells)

    def text(self):
        if self.markdown:
            rules = ["---"] + ["---:"] * (len(self.header) - 1)
            if self.left_last:
                rules[-1] = "---"
            lines = ["| " + " | ".join(self.header) + " |", "|" + "|".join(rules) + "|"]
            lines += ["| " + " | ".join(row) + " |" for row in self.rows]
            return "\n".join(lines) + "\n"
        rows = [self.header] + self.rows
        widths = [max(len(row[k]) for row in rows) for k in range(len(self.header))]

        def line(row):
            cells = [row[0].ljust(widths[0])] + [c.rjust(w) for c, w in zip(row[1:], widths[1:])]
            if self.left_last:
                cells[-1] = row[-1].ljust(widths[-1])
            return "  ".join(cells).rstrip()

        return "\n".join(line(row) for row in rows) + "\n"


def context_line(ctx):
    load = " ".join(f"{x:.2f}" for x in ctx["load_average"]) if ctx["load_average"] else "n/a"
    revision = f"revision {ctx['revision']}"
    if "against_revision" in ctx:
        revision = f"A's revision {ctx['revision']}, B's {ctx['against_revision']}"
    return (f"{ctx['cpu']}, {ctx['cores']} cores, {ctx['kernel']}, {ctx['date']}, "
            f"{revision}, load average {load}")


def phase_table(summary, markdown):
    table = Table(["phase"] + [f"{s} s" for s in STATS], markdown)
    for key, row in summary["seconds"].items():
        table.add([key] + [figure(row[s]) for s in STATS])
    for phase, row in summary["net_of_fill"].items():
        table.add([f"{phase} - fill*"] + [figure(row[s]) for s in STATS])
    return table.text()


def verdict_words(row, layout):
    """A row's verdict, with the runs it rests on that were disturbed and its placement
    mark."""
    words = row["verdict"] or "an estimate, no verdict"
    if row.get("disturbed_runs"):
        words += f" ({row['disturbed_runs']} disturbed runs)" if row["disturbed_runs"] > 1 \
            else " (1 disturbed run)"
    return words + placement_words(row, layout)


def ratio_table(summaries, ratio, net, markdown, level, layout):
    header = ["phase", "A median s", "B median s", "A/B", f"{percent(level)} % interval", "A is"]
    table = Table(header, markdown, left_last=True)
    a, b = summaries

    def add(label, key, r, seconds):
        interval = ("n/a" if r["low"] is None
                    else f"{interval_end(r['low'])} - {interval_end(r['high'])}")
        table.add([label, figure(a[seconds][key]["median"]), figure(b[seconds][key]["median"]),
                   figure(r["estimate"]), interval, verdict_words(r, layout)])

    for key, r in ratio.items():
        add(key, key, r, "seconds")
    for phase, r in net.items():
        add(f"{phase} - fill*", phase, r, "net_of_fill")
    return table.text()


def placement_words(row, layout):
    """What the row's placement mark tells a user, after its verdict."""
    if row.get("within_placement") is None:
        return ""
    spread = f"{100 * row['placement_spread']:.1f} %"
    if row["within_placement"]:
        return (f"; within the {spread} placement alone moves it ({layout} layout): may be "
                "layout, not code")
    return f"; beyond the {spread} placement alone moves it ({layout} layout)"


def pairs_table(pairs, labels, markdown):
    """Each pair's order, paddings when shuffled, and ratios; * marks a ratio one of whose runs
    was disturbed on that row."""
    shuffled = pairs[0]["paddings"] is not None
    header = ["pair", "order"] + (["A's padding", "B's padding"] if shuffled else [])
    table = Table(header + rows_of(labels), markdown)
    for number, pair in enumerate(pairs, 1):
        cells = [str(number), " ".join(pair["order"])]
        if shuffled:
            cells += [f"{p:,}" for p in pair["paddings"]]
        for row in rows_of(labels):
            mark = "*" if row in pair["disturbed"] else ""
            cells.append(figure(pair["ratios"][row]) + mark)
        table.add(cells)
    return table.text()


def count(value, what):
    return "n/a " + what if value is None else f"{value:,} {what}"


def resources_line(summary, runs):
    """One program's resources over its runs, added up."""
    s = summary["resources_sum"]
    peak = "n/a" if s["max_rss_kib"] is None else f"{s['max_rss_kib'] / 1024:.1f} MiB"
    waited = "n/a" if s["waited_s"] is None else f"{1000 * s['waited_s']:.1f} ms"
    user = "n/a" if s["user_s"] is None else f"{s['user_s']:.2f} s"
    system = "n/a" if s["system_s"] is None else f"{s['system_s']:.2f} s"
    parts = [f"user {user}", f"system {system}", f"peak memory {peak}",
             f"{count(s['voluntary_switches'], 'voluntary')} and "
             f"{count(s['involuntary_switches'], 'involuntary context switches')}",
             count(s["migrations"], "CPU migrations"),
             f"{count(s['minor_faults'], 'minor')} and "
             f"{count(s['major_faults'], 'major page faults')}",
             f"{waited} waited for a CPU"]
    return f"resources over {plural(runs)}: " + ", ".join(parts) + "\n"


def disturbed_line(summary):
    hit = [f"run {k} ({', '.join(rows)})" for k, rows in enumerate(summary["disturbed"], 1)
           if rows]
    return f"disturbed: {', '.join(hit)}\n" if hit else ""


def program_part(heading, summary, runs, md):
    return [heading, phase_table(summary, md), resources_line(summary, runs),
            disturbed_line(summary)]


def warning_line(w):
    who = {"A": "A's", "B": "B's", "pairs": "the pairs'"}.get(w["who"], "its")
    if w["kind"] == "two modes":
        p = "p < 0.001" if w["p"] < 0.001 else f"p = {w['p']:.3f}"
        return f"warning: {who} {w['row']}: two modes (Hartigan's dip {w['dip']:.3f}, {p})"
    what = ", ".join(f"{w['unit']} {a['number']} ({figure(a['value'])}, z {a['score']:.1f})"
                     for a in w["at"])
    return (f"warning: {who} {w['row']}: outlier{'s' if len(w['at']) > 1 else ''} beyond "
            f"the modified z-score {w['cut']}: {what}")


def notes(args, result):
    """The notes under the tables, in order."""
    out = [NET_NOTE] if result["net_rows"] else []
    cost = run_resources.migration_cost()
    if any(rows for s in result["summaries"] for rows in s["disturbed"]):
        out.append(DISTURBED_NOTE.format(cost=1000 * cost,
                                         cache=run_resources.private_cache() // 1024))
    out += source_notes(result["summaries"])
    if result["warnings"]:
        out.append(CHECKS_NOTE)
    if result["ratio"] is None:
        return out
    out.append(ESTIMATE_NOTE)
    if args.shuffle_layout:
        out.append(SHUFFLED_NOTE.format(seed=args.layout_seed))
    if args.placement_note:
        out.append(args.placement_note)
    out += pair_count_notes(args, result)
    return out


def source_notes(summaries):
    """What could not be measured, and why."""
    out = []
    for summary in summaries:
        sources = summary["resources_sources"]
        for what, said in (("CPU migrations", sources["migrations"]),
                           ("waits for a CPU", sources["waited"])):
            if said.startswith("not "):
                out.append(f"{what} {said}")
    return list(dict.fromkeys(out))


def pair_count_notes(args, result):
    pairs = plural(len(result["pairs"]), "pair")
    if args.until is not None:
        return [UNTIL_NOTE.format(level=percent(paired_stats.UNTIL_LEVEL)), until_words(result)]
    if result["false_call_rate"] is None:
        return [FEW_NOTE.format(least=paired_stats.LEAST_PAIRS,
                                share=percent(1 - paired_stats.LEVEL))]
    return [f"each row is a test of its own: between equal programs, "
            f"{100 * result['false_call_rate']:.1f} % of rows at {pairs} come out faster or "
            "slower by chance"]


def until_words(result):
    until = result["until"]
    pairs = plural(len(result["pairs"]), "pair")
    rows = ", ".join(until["rows"])
    share = f"±{until['percent']:g} %"
    if until["stopped"] == "narrow":
        return f"until {share}: stopped at {pairs}, every interval of {rows} within it"
    wide = [f"{row} ±{100 * w:.2f} %" if w is not None else f"{row} no interval"
            for row, w in until["half_widths"].items()
            if w is None or w > until["percent"] / 100]
    limit = "its limit of pairs" if until["stopped"] == "pairs" else "its limit of time"
    return f"until {share}: stopped at {pairs}, {limit}, with {', '.join(wide)}"


def report_text(args, ctx, result):
    md = args.markdown

    def heading(text):
        return f"**{text}**\n\n" if md else f"{text}\n"

    parts = [f"{'Context: ' if md else 'context: '}{context_line(ctx)}\n", "\n" if md else ""]
    summaries, runs = result["summaries"], len(result["pairs"])
    if result["ratio"] is None:
        parts += program_part(heading(f"{args.program} ({plural(runs)})"), summaries[0], runs, md)
    else:
        pairs = plural(runs, "pair")
        level = result["level"]
        parts += program_part(heading(f"A: {args.program} ({plural(runs)})"), summaries[0],
                              runs, md)
        parts += ["\n"] + program_part(
            heading(f"B: {args.against} ({plural(runs)}, in {pairs} with A's, the order "
                    "alternating)"), summaries[1], runs, md)
        parts += ["\n", heading(f"A against B: ratio A/B and its {percent(level)} % interval "
                                f"over the {pairs}"),
                  ratio_table(summaries, result["ratio"], result["net"], md, level,
                              args.layout)]
        if args.pairs:
            parts += ["\n", heading("each pair's ratio A/B (* a run of it disturbed on that "
                                    "row)"),
                      pairs_table(result["pairs"], args.labels, md)]
    lines = [warning_line(w) for w in result["warnings"]] + notes(args, result)
    if md:
        parts.append("\n")
        parts += [("\\" if line.startswith("*") else "") + line + "  \n" for line in lines]
    else:
        parts += [line + "\n" for line in lines]
    return "".join(parts)


def side_json(program, summary):
    keys = ("seconds", "net_of_fill", "samples", "resources", "resources_sum",
            "resources_sources", "disturbed")
    return {"program": program, **{k: summary[k] for k in keys}}


def report_json(args, ctx, result):
    summaries = result["summaries"]
    report = {"context": ctx, **side_json(args.program, summaries[0]),
              "runs": len(result["pairs"]), "labels": args.labels.labels,
              "phases": args.labels.phases, "warmup": args.warmup, "prepare": args.prepare}
    if result["ratio"] is not None:
        report["against"] = side_json(args.against, summaries[1])
        report["ratio"] = result["ratio"]
        report["ratio_net_of_fill"] = result["net"]
        report["level"] = result["level"]
        report["false_call_rate"] = result["false_call_rate"]
        report["pairs"] = result["pairs"]
        report["layout"] = ({"shuffled": True, "seed": args.layout_seed}
                            if args.shuffle_layout else {"shuffled": False})
        if result["until"] is not None:
            report["until"] = result["until"]
        if args.placements:
            report["placement_report"] = args.placement
            report["placement_runs"] = args.placements.runs
            report["placements"] = args.placements.placements
            report["placement_layout"] = args.layout
            report["placement_stale"] = args.stale
            report["placement_assumed"] = args.placements.assumed
    report["warnings"] = result["warnings"]
    report["note"] = NET_NOTE
    return json.dumps(report, indent=2) + "\n"
