"""The sweep's picture, drawn by gnuplot from the report: per sort, ns per element against n with
the fitted prediction dashed beside each value count or shape, and below it ns per comparison.
One legend under the panels serves them all."""

import os
import shutil

from sweep_plan import Failure, is_shape, values_text
from sweep_report import draw_of
from tool_plots import draw, quoted

# Okabe-Ito colours, one per value count or shape, each with its own point type.
COLOURS = ["#000000", "#E69F00", "#56B4E9", "#009E73", "#D55E00", "#CC79A7", "#0072B2", "#F0E442"]
# Past eight the colours come round again, with other points: fourteen lines stay apart.
POINTS = [7, 5, 9, 11, 13, 15, 4, 6, 1, 2, 3, 8, 10, 12]
# The legend's entries to a row under the panels.
LEGEND_ROW = 8
PICTURE_TITLE = "sortbench sweep: measured (solid) and fitted (dashed), lower is faster"
TITLES = {"quicksort": "quicksort (triRapide)", "merge": "merge sort (triFusion)",
          "insertion": "insertion sort (triInsertion)"}
# The two rows of panels: the label of their y axis, and what a cell's time is divided by.
ROWS = (("ns per element", "size"), ("ns per comparison", "comparisons"))
# The most sorts side by side; more go on to two rows more each.
SORTS_ACROSS = 4


def groups(sorts):
    """The sorts in the picture's bands, each band's two rows of panels at most SORTS_ACROSS
    across."""
    return [sorts[k:k + SORTS_ACROSS] for k in range(0, len(sorts), SORTS_ACROSS)]


def style(k):
    """The point type and colour of the k-th value count."""
    return f"pt {POINTS[k % len(POINTS)]} lc rgb '{COLOURS[k % len(COLOURS)]}'"


def picture_height(sorts):
    """The picture's height in pixels: the margins and the legend keep theirs as bands are
    added."""
    return 1000 * len(groups(sorts)) + 200


def frame(report, out):
    """The page: its size, axes and footer."""
    sorts, ctx = report["settings"]["sorts"], report["context"]
    bands = groups(sorts)
    across = len(bands[0])
    sizes = [c["size"] for c in report["cells"]]
    footer = (f"{ctx['cpu']}  |  {ctx['compiler']} {ctx['flags']} ({ctx['build_type']})  |  "
              f"{ctx['date']}  |  seed {report['settings']['seed']}  |  dotted: an array of n "
              "elements fills that cache")
    height = picture_height(sorts)
    bottom, top = 200 / height, 1 - 70 / height
    return [
        f"set terminal pngcairo size {560 * across + 80},{height} font ',10' noenhanced",
        f"set output {quoted(out)}",
        f"set multiplot layout {2 * len(bands)},{across} title {quoted(PICTURE_TITLE)} "
        f"font ',13' margins 0.06,0.98,{bottom:.4f},{top:.4f} spacing 0.06,{90 / height:.4f}",
        "set logscale x 2", "set format x '2^%L'",
        f"set xrange [{min(sizes) / 1.5:g}:{max(sizes) * 1.5:g}]",
        "set logscale y 10", "set format y '%g'", "set grid", "set xlabel 'n (elements)'",
        # Labels and arrows at screen positions are drawn with every panel, over one another:
        # the footer, and one legend under the panels for them all.
        f"set label 99 {quoted(footer)} at screen 0.5,{30 / height:.4f} center font ',9'",
    ]


def legend(values, height):
    """One legend under the panels: each value count or shape, the fitted line and the short
    cells, in rows from 120 pixels above the bottom."""
    entries = [(values_text(v), style(k)) for k, v in enumerate(values)]
    entries += [("fitted", None), ("too short to time to 1 %, not fitted", "pt 6 lc rgb '#000000'")]
    lines = []
    across = min(len(entries), LEGEND_ROW)
    for k, (text, point) in enumerate(entries):
        x = 0.05 + 0.9 * (k % across) / across
        y = (120 - 45 * (k // across)) / height
        if point is None:
            lines.append(f"set arrow from screen {x - 0.015:.4f},{y:.4f} to screen "
                         f"{x + 0.005:.4f},{y:.4f} nohead dt 2 lw 1.5 lc rgb '#000000'")
        lines.append(f"set label {100 + k} {quoted(text)} at screen {x:.4f},{y:.4f} "
                     + (f"point {point} ps 1.2 " if point else "") + "offset 1.5,0 font ',10'")
    return lines


def cache_marks(report):
    """A dotted line where an array of n elements fills each data cache."""
    sizes = [c["size"] for c in report["cells"]]
    lines = []
    for c in report["context"].get("caches", []):
        n = c["size_bytes"] / 8
        if c["type"] not in ("Data", "Unified") or not min(sizes) <= n <= max(sizes):
            continue
        label = f"L{c['level']} {c['size_bytes'] // 1024:,} KiB"
        lines.append(f"set arrow from {n:g}, graph 0 to {n:g}, graph 1 nohead dt 3 "
                     "lc rgb '#888888'")
        lines.append(f"set label {quoted(label)} at {n:g}, graph 0.03 left offset 0.3,0 "
                     "font ',8' tc rgb '#666666'")
    return lines


def write_series(path, cells, per):
    """One value count's cells of a sort, a line each: n, measured, fitted and short, per
    element or per comparison (NaN where a cell has none)."""
    with open(path, "w") as f:
        for c in cells:
            d = c["size"] if per == "size" else c["counts"]["comparisons"]
            if d <= 0:
                continue
            fitted = c["fitted_seconds"] / d * 1e9 if c["fitted_seconds"] else "NaN"
            full = "NaN" if c["short"] else c["seconds"] / d * 1e9
            short = c["seconds"] / d * 1e9 if c["short"] else "NaN"
            f.write(f"{c['size']} {full} {fitted} {short}\n")


def draws_of(report):
    """The report's draws, a line each: the value counts in order, then the shapes as the
    settings name them."""
    found = {draw_of(c) for c in report["cells"]}
    shapes = report["settings"].get("shapes", [])
    return (sorted(v for v in found if not is_shape(v)) +
            sorted((v for v in found if is_shape(v)),
                   key=lambda v: shapes.index(v) if v in shapes else len(shapes)))


def panel(report, sort, row, datadir):
    """The plot command of one panel, or none when the sort has no cells."""
    per = ROWS[row][1]
    values = draws_of(report)
    plots = []
    for k, v in enumerate(values):
        cells = sorted((c for c in report["cells"] if c["sort"] == sort and draw_of(c) == v),
                       key=lambda c: c["size"])
        if not cells:
            continue
        path = os.path.join(datadir, f"{sort}-{v}-{row}.dat")
        write_series(path, cells, per)
        data = quoted(path)
        colour = f"lc rgb '{COLOURS[k % len(COLOURS)]}'"
        plots.append(f"{data} using 1:2 with linespoints {style(k)} lw 2 ps 0.9 "
                     f"title {quoted(values_text(v))}")
        if per == "size":
            plots.append(f"{data} using 1:3 with lines {colour} dt 2 lw 1.5 notitle")
        plots.append(f"{data} using 1:4 with points {colour} pt 6 ps 0.9 notitle")
    title = TITLES.get(sort, f"lab sort {sort}") + ("" if row == 0 else ", per comparison")
    return [f"set title {quoted(title)}",
            "plot " + ", ".join(plots) if plots else "set multiplot next"]


def plot_script(report, datadir, out):
    """A gnuplot script drawing the report into out, its data files in datadir."""
    height = picture_height(report["settings"]["sorts"])
    lines = (frame(report, out) + legend(draws_of(report), height) + cache_marks(report) +
             ["unset key"])
    bands = groups(report["settings"]["sorts"])
    for band in bands:
        for row, (ylabel, _) in enumerate(ROWS):
            lines.append(f"set ylabel {quoted(ylabel)}")
            for sort in band:
                lines += panel(report, sort, row, datadir)
            # A short last band leaves the rest of its row empty.
            lines += ["set multiplot next"] * (len(bands[0]) - len(band))
    lines.append("unset multiplot")
    return "\n".join(lines) + "\n"


def gnuplot_missing(out):
    return f"gnuplot not found to draw {out} (Debian package: gnuplot-nox)"


def plot(report, out):
    """Draws the report into out, whole or not at all."""
    if not report["cells"]:
        raise Failure("no cells to draw")
    if shutil.which("gnuplot") is None:
        raise Failure(gnuplot_missing(out))
    failed = draw(lambda datadir, scratch: plot_script(report, datadir, scratch), out)
    if failed:
        raise Failure(failed)
