"""The page of sortbench-trace --html in headless Chromium, checked by what it shows: the bars'
values, the step's line, the counts and the call stack as the DOM holds them, never the script's
own state. Each page is stepped through its own key handling, every step, and checked at each
call's end against the range its JSON Lines give; then back to the start, which must show every
state it showed on the way forward.

usage: trace_page_test.py SORTBENCH_TRACE [unittest arguments]
       trace_page_test.py SORTBENCH_TRACE --screenshot PNG   (the quicksort example mid-partition)
       trace_page_test.py SORTBENCH_TRACE --step-times       (time a step at 1,000 elements)
Chromium and ChromeDriver are found on PATH, or named by SORTBENCH_CHROMIUM and
SORTBENCH_CHROMEDRIVER.
"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from trace_steps import ENDS, NAMES, page_steps, states, traces_of

TRACE = ""
DRIVER = None
WORK = None

# Presses a key through the page's own handler, as a keyboard does; arguments[0] is its name.
PRESS = """
const press = (key) => document.dispatchEvent(
    new KeyboardEvent("keydown", {key, bubbles: true, cancelable: true}));
"""

# What the page shows: the value on each bar (its label, or past 64 elements the title that
# shows on hover), the counts, the position and the step's line.
SHOWN = """
const bars = () => Array.from(document.querySelectorAll("#array > .bar"), (b) => {
  const label = b.querySelector(".value");
  return Number(label ? label.textContent : b.title.split(" = ")[1]);
});
const counts = () => Object.fromEntries(Array.from(document.querySelectorAll("#counts td.count"),
    (c) => [c.dataset.count, Number(c.textContent)]));
const position = () => document.getElementById("position").textContent;
// Everything the player shows, as text: each visible element with its classes, inline style,
// title and own text (a canvas's pixels); hidden ones are not seen, whatever they hold.
const picture = () => {
  const out = [];
  const walk = (e) => {
    if (e.hidden || getComputedStyle(e).display === "none") { return; }
    const own = e.tagName === "CANVAS" ? e.toDataURL() :
        Array.from(e.childNodes, (c) => c.nodeType === 3 ? c.textContent : "").join("");
    out.push(`${e.tagName}.${e.className}[${e.getAttribute("style") || ""}]` +
             `{${e.title}}${own}`);
    for (const c of e.children) { walk(c); }
  };
  walk(document.getElementById("player"));
  return out.join("\\n");
};
// The local and each scratch row live, as [name, values].
const rows = () => Array.from(document.querySelectorAll("#rows .lab-row:not(.lab-local)"),
    (r) => [r.querySelector(".lab-row-name").textContent,
            Array.from(r.querySelectorAll(".lab-cell"), (c) => Number(c.textContent))]);
const shown = () => ({bars: bars(), counts: counts(), position: position(), rows: rows(),
    text: document.getElementById("step-text").textContent,
    stack: Array.from(document.querySelectorAll("#stack li"), (li) => li.textContent),
    underWay: document.getElementById("under-way").textContent,
    message: document.getElementById("message").textContent});
"""

# What is painted where: at a point, the colour of the topmost element there that paints it, by
# an inset shadow (an outline) as deep as its spread or a background (a gradient by its first
# colour), as "r,g,b" whatever its opacity; the rows of pixels where each colour shows in a bar's
# column, sampled every dy pixels down its middle (and near its edges, where outlines are); the
# boxes of the elements shown; a legend entry's colour, found by the start of its meaning.
PAINT = """
const rgb = (css) => {
  const m = /rgba?\\((\\d+), (\\d+), (\\d+)(?:, ([\\d.]+))?\\)/.exec(css);
  return m && (m[4] === undefined || Number(m[4]) > 0) ? `${m[1]},${m[2]},${m[3]}` : null;
};
const paintAt = (e, x, y) => {
  const style = getComputedStyle(e);
  const r = e.getBoundingClientRect();
  const inside = Math.min(x - r.left, r.right - x, y - r.top, r.bottom - y);
  for (const m of style.boxShadow.matchAll(/(rgba?\\([^)]*\\)) 0px 0px 0px ([\\d.]+)px inset/g)) {
    if (inside < Number(m[2]) && rgb(m[1])) { return rgb(m[1]); }
  }
  return rgb(style.backgroundColor) || rgb(style.backgroundImage);
};
const colourAt = (x, y) => {
  for (const e of document.elementsFromPoint(x, y)) {
    const c = paintAt(e, x, y);
    if (c) { return c; }
  }
  return null;
};
const column = (k, dy, edges) => {
  const bar = document.querySelectorAll("#array > .bar")[k].getBoundingClientRect();
  const area = document.getElementById("picture").getBoundingClientRect();
  const middle = bar.left + bar.width / 2;
  const xs = edges ? [middle, Math.min(bar.left + 2.5, middle), Math.max(bar.right - 2.5, middle)] :
      [middle];
  const rows = {};
  for (let y = Math.ceil(area.top); y < area.bottom; y += dy) {
    for (const c of new Set(xs.map((x) => colourAt(x, y)))) { rows[c] = (rows[c] || 0) + dy; }
  }
  return rows;
};
const legend = (meaning) => {
  const item = Array.from(document.querySelectorAll("#legend li")).find(
      (li) => li.lastChild.textContent.startsWith(meaning));
  const swatch = item.querySelector(".swatch").getBoundingClientRect();
  return paintAt(item.querySelector(".swatch"), swatch.left + swatch.width / 2,
                 swatch.bottom - 1);
};
const boxes = (selector) => Array.from(document.querySelectorAll(selector))
    .filter((e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden")
    .map((e) => {
      const r = e.getBoundingClientRect();
      return {text: e.textContent, left: r.left, right: r.right, top: r.top, bottom: r.bottom};
    });
"""


# What each panel's step text says a place holds, checked against what the page shows there:
# every "NAME[k] = v" and "local = v" (a bar, a scratch row's cell, the local's), what a write
# puts "into" its target, an exchange's "joins" and "moves", the pivot placed, the pivot and
# the key compared, the key landed. Returns how many places it names, and those that show
# another value.
NAMED = r"""
const named = (p) => {
  const text = p.querySelector(".step-text").textContent;
  const says = [];
  const place = "([A-Z][0-9]*\\[\\d+\\]|local|pivot|cle)";
  for (const m of text.matchAll(new RegExp(`${place} = (-?\\d+)(?: into ${place})?`, "g"))) {
    says.push([m[1], m[2]]);
    if (m[3]) { says.push([m[3], m[2]]); }
  }
  let m = /exchange (A\[\d+\]) and (A\[\d+\]): (-?\d+) joins .*, (-?\d+) moves/.exec(text);
  if (m) { says.push([m[1], m[3]], [m[2], m[4]]); }
  m = /the pivot (-?\d+) (?:goes to|stays at) (A\[\d+\])/.exec(text);
  if (m) { says.push([m[2], m[1]]); }
  m = /with pivot (-?\d+)/.exec(text);
  if (m) { says.push(["pivot", m[1]]); }
  m = /the key (-?\d+) (?:with|lands at (A\[\d+\]))/.exec(text);
  if (m) { says.push(["cle", m[1]]); if (m[2]) { says.push([m[2], m[1]]); } }
  // The k-th local the text names is the local's k-th cell: a step may speak of two.
  let locals = 0;
  const shown = (name) => {
    const cell = /^([A-Z][0-9]*)\[(\d+)\]$/.exec(name);
    if (cell === null) {
      const local = p.querySelectorAll(".lab-local .lab-cell")[Math.min(locals++, 1)];
      return local && !local.hidden ? local.textContent : null;
    }
    if (cell[1] === "A") {
      return p.querySelectorAll(".row > .bar")[Number(cell[2])].dataset.value;
    }
    const row = Array.from(p.querySelectorAll(".lab-row")).find(
        (r) => r.querySelector(".lab-row-name").textContent === cell[1]);
    return row ? row.querySelectorAll(".lab-cell")[Number(cell[2])].textContent : null;
  };
  const wrong = [];
  for (const [name, value] of says) {
    const there = shown(name);
    if (there !== value) { wrong.push(`${name} says ${value}, shows ${there}`); }
  }
  return [says.length, wrong];
};
"""


def chromium():
    """A headless Chromium under ChromeDriver, with a profile of its own."""
    binary = os.environ.get("SORTBENCH_CHROMIUM") or shutil.which("chromium")
    driver = os.environ.get("SORTBENCH_CHROMEDRIVER") or shutil.which("chromedriver")
    if not binary or not driver:
        raise RuntimeError("chromium or chromedriver not found "
                           "(Debian packages: chromium chromium-driver)")
    options = webdriver.ChromeOptions()
    options.binary_location = binary
    flags = ["--headless=new", "--disable-gpu", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--disable-default-apps",
             "--no-first-run", "--window-size=1280,900",
             "--user-data-dir=" + tempfile.mkdtemp(prefix="profile-", dir=WORK)]
    # Chromium's sandbox will not start as root; users are not root and keep it.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")
    for flag in flags:
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    chrome = webdriver.Chrome(service=Service(driver), options=options)
    # Stepping through a trace of 1,000 elements in one script takes seconds, and far longer on
    # a loaded machine than the 30 s WebDriver allows; under ctest's 600 s for the group.
    chrome.set_script_timeout(500)
    return chrome


def run_trace(*args):
    r = subprocess.run([TRACE, *map(str, args)], capture_output=True, text=True, check=False)
    if r.returncode != 0 or r.stderr:
        raise AssertionError(f"sortbench-trace {' '.join(map(str, args))}: status "
                             f"{r.returncode}, {r.stderr!r}")
    return r.stdout


def json_lines(args):
    return run_trace("--json", "--steps", *args)


def open_page(args, name="page.html"):
    """Writes the page of args and opens it from disk; returns its first trace's events, the
    steps the page plays of them and what it should show after each (trace_steps.py)."""
    path = Path(WORK) / name
    run_trace(*args, "--html", path)
    DRIVER.get(path.as_uri())
    trace = traces_of(json_lines(args))[0]
    return trace, page_steps(trace), states(trace)


def shown():
    return DRIVER.execute_script(SHOWN + "return shown();")


def picture():
    return DRIVER.execute_script(SHOWN + "return picture();")


class PageCase(unittest.TestCase):
    def setUp(self):
        DRIVER.get_log("browser")  # what earlier tests left

    def tearDown(self):
        # Any warning or error the page or the browser wrote fails the test.
        logged = [e for e in DRIVER.get_log("browser") if e["level"] in ("WARNING", "SEVERE")]
        self.assertEqual(logged, [])


# The three worked examples, then drawn arrays of every size and value count that matter.
EXAMPLES = [
    ["quicksort", 5, 3, 8, 3, 1, 3],
    ["merge", 1, 3, 3, 2, 3, 4],
    ["insertion", 3, 1, 2],
]
DRAWN = [
    (sort, seed, size, values)
    for sort in ("quicksort", "merge", "insertion")
    for seed, size, values in [(8, 0, 10), (7, 1, 10), (1, 2, 3), (1, 12, 3), (2, 12, 1),
                               (3, 12, 10), (4, 12, 2**31)]
]
LARGE = [
    ("quicksort", 5, 1000, 2**31),
    ("quicksort", 6, 1000, 10),
    ("merge", 5, 1000, 2**31),
    ("merge", 6, 1000, 3),
    # Insertion is quadratic: 1,000 equal values, and fewer drawn ones, keep the steps few.
    ("insertion", 5, 1000, 1),
    ("insertion", 5, 200, 2**31),
]
# Drawn arrays of three values, from -2 to 0: zeros are common, and a -2 is a bar the row's full
# depth.
SMALL_VALUES = [[sort, "--seed", 1, "--size", 12, "--values", 3]
                for sort in ("quicksort", "insertion", "merge")]


def marked(sort, e, state):
    """The elements step e marks, as [index, the start of the legend's meaning], state being
    what the page shows after it."""
    compared = "the two places a comparison compares"
    if e["event"] == "compare" and sort == "quicksort":
        return [[state["unit"]["size"] - 1, "the pivot"], [e["a"]["index"], compared]]
    if e["event"] == "compare" and sort == "insertion":
        return [[e["b"]["index"], compared], [state["marks"]["j"], "the hole"]]
    if e["event"] == "write" and e["to"]["row"] == 0:
        # A shift leaves the hole where it took its element from.
        hole = [[state["marks"]["j"], "the hole"]] if e["from"]["row"] == 0 and \
            "j" in state["marks"] else []
        return [[e["to"]["index"], "the place a write sets"]] + hole
    return []


ROUTINES = {"quicksort": "sousTriRapide", "merge": "sousTriFusion", "insertion": "triInsertion"}


def expected_stack(sort, n, state, done, total):
    """The call stack the page shows after done of total steps: the calls live, each with its
    stack depth, and the partition, merge or key under way, with its depth in the recursion."""
    live = [f"{ROUTINES[sort]} [{e['first']}, {e['size']}), stack depth {e['stack']}"
            for e in state["stack"]]
    if sort == "insertion" and 0 < done < total:
        live = [f"triInsertion [0, {n})"]
    e = state["unit"]
    under_way = "" if e is None else {
        "quicksort": lambda: f"partition [{e['first']}, {e['size']}), recursion depth "
                             f"{e['depth']}",
        "merge": lambda: f"fusion [{e['first']}, {e['middle']}) [{e['middle']}, {e['size']}), "
                         f"recursion depth {e['depth']}",
        "insertion": lambda: f"key from {e['from']}: [0, {e['size']})",
    }[sort]()
    return [live, under_way]


# Steps to the end through the arrow key, reading the shown range at each step listed in
# arguments[0] as [step, first, size, expected]; returns the mismatches and what the end shows.
STEP_THROUGH = PRESS + SHOWN + """
const [checks, total] = arguments;
const wrong = [];
let at = 0;
for (const [step, first, size, expected] of checks) {
  while (at < step) { press("ArrowRight"); ++at; }
  const values = bars().slice(first, size);
  if (position() !== `step ${step} of ${total}` ||
      values.length !== expected.length || values.some((v, k) => v !== expected[k])) {
    wrong.push({step, first, size, expected, shown: values, position: position()});
    if (wrong.length === 5) { break; }
  }
}
while (at < total) { press("ArrowRight"); ++at; }
return {wrong, end: shown()};
"""

# Steps forward to the end keeping what each state shows, then back to the start, comparing.
THERE_AND_BACK = PRESS + SHOWN + """
const total = arguments[0];
const seen = [];
for (let k = 0; k <= total; ++k) {
  seen.push(picture());
  if (k < total) { press("ArrowRight"); }
}
const differ = [];
for (let k = total; k >= 0; --k) {
  if (picture() !== seen[k]) { differ.push(k); }
  if (k > 0) { press("ArrowLeft"); }
}
return differ;
"""

BACK_TO_START = PRESS + SHOWN + """
for (let k = arguments[0]; k > 0; --k) { press("ArrowLeft"); }
return shown();
"""

# Steps through every step, keeping what arguments[0] (a function's body over shown()) reads.
EVERY_STEP = PRESS + SHOWN + """
const read = new Function("shown", arguments[0]);
const out = [];
for (let k = 0; k <= arguments[1]; ++k) {
  out.push(read(shown));
  if (k < arguments[1]) { press("ArrowRight"); }
}
return out;
"""


def every_step(total, body):
    """What body, a script's function body given shown, reads at every step from 0 to total."""
    return DRIVER.execute_script(EVERY_STEP, body, total)


class Stepping(PageCase):
    def play_through(self, args):
        trace, steps, seen = open_page(args)
        before = seen[0]["bars"]
        counts = {k: v for k, v in trace[-1].items() if k not in ("event", "sort")}
        start = shown()
        self.assertEqual(start["message"], "")
        self.assertEqual(start["bars"], before)
        self.assertEqual(start["position"], f"step 0 of {len(steps)}")
        self.assertEqual(start["counts"], {name: 0 for name in counts})
        ends = [[k + 1, e["first"], e["size"], e["range"]] for k, e in enumerate(steps)
                if e["event"] in ENDS]
        got = DRIVER.execute_script(STEP_THROUGH, ends, len(steps))
        self.assertEqual(got["wrong"], [])
        end = got["end"]
        self.assertEqual(end["position"], f"step {len(steps)} of {len(steps)}")
        self.assertEqual(end["bars"], trace[-2]["array"])
        self.assertEqual(end["counts"], counts)
        back = DRIVER.execute_script(BACK_TO_START, len(steps))
        self.assertEqual(back["bars"], before)
        self.assertEqual(back["counts"], {name: 0 for name in counts})
        self.assertEqual(back["position"], f"step 0 of {len(steps)}")
        return steps

    def test_the_worked_examples_play_to_their_counts(self):
        expected = {"quicksort": [9, 8, 4, 3, 3], "merge": [9, 5, 10, 16], "insertion": [3, 2]}
        for args in EXAMPLES:
            with self.subTest(args=args):
                self.play_through(args)
                DRIVER.execute_script(PRESS + 'press("End");')
                counts = shown()["counts"]
                self.assertEqual([counts[name] for name in NAMES[args[0]]], expected[args[0]])

    def test_every_step_is_shown(self):
        # Every comparison, exchange and call has its step, and the end one of its own.
        steps = self.play_through(EXAMPLES[0])
        kinds = [e["event"] for e in steps]
        self.assertEqual(kinds.count("compare"), 9)
        self.assertEqual(kinds.count("exchange"), 8)
        self.assertEqual(kinds.count("call"), kinds.count("return"))
        texts = every_step(len(steps), "return shown().text;")
        # A comparison says the comparison only: the exchange it leads to is the next step.
        self.assertEqual(texts[4:6], ["compare A[1] = 3 with pivot 3: 3 <= 3",
                                      "exchange A[0] and A[1]: 3 joins the part <= pivot, 5 "
                                      "moves to the end of the part > pivot"])
        self.assertTrue(all(a != b for a, b in zip(texts, texts[1:])), texts)
        self.assertEqual(texts[-1], "after: the array sorted, every element in its final place")

    def test_drawn_arrays_play_to_their_after_and_counts(self):
        for sort, seed, size, values in DRAWN:
            with self.subTest(sort=sort, seed=seed, size=size, values=values):
                self.play_through([sort, "--seed", seed, "--size", size, "--values", values])

    def test_the_counts_rise_step_by_step(self):
        for args in EXAMPLES + [[sort, "--seed", 2, "--size", 12, "--values", 4]
                                for sort in ("quicksort", "merge", "insertion")]:
            with self.subTest(args=args):
                _, steps, seen = open_page(args)
                got = every_step(len(steps), "return shown().counts;")
                for k, (counts, want) in enumerate(zip(got, seen)):
                    self.assertEqual(counts, want["counts"], f"after step {k}")

    def test_a_step_back_shows_the_state_before(self):
        for args in EXAMPLES + [[sort, "--seed", 1, "--size", 12, "--values", 3]
                                for sort in ("quicksort", "merge", "insertion")]:
            with self.subTest(args=args):
                _, steps, _ = open_page(args)
                self.assertEqual(DRIVER.execute_script(THERE_AND_BACK, len(steps)), [])

    def test_a_marked_element_shows_its_mark_whatever_its_value(self):
        # Values from -2 to 0: many a pivot, compared, shifted or written element is a 0, whose
        # bar is a line on the zero line.
        for args in SMALL_VALUES:
            with self.subTest(args=args):
                _, steps, seen = open_page(args)
                self.assertIn(0, seen[0]["bars"])
                checks = [[k + 1, marked(args[0], e, seen[k + 1])] for k, e in enumerate(steps)]
                thin = DRIVER.execute_script(PRESS + PAINT + """
                    let at = 0;
                    const thin = [];
                    for (const [step, marks] of arguments[0]) {
                      while (at < step) { press("ArrowRight"); ++at; }
                      for (const [k, meaning] of marks) {
                        const pixels = column(k, 4, true)[legend(meaning)] || 0;
                        if (pixels < 8) { thin.push({step, k, meaning, pixels}); }
                      }
                    }
                    return thin;""", [c for c in checks if c[1]])
                self.assertEqual(thin, [])

    def test_each_part_shows_in_every_column_it_holds(self):
        # The tallest bar, and a full-depth negative one, fill their column.
        for args in [EXAMPLES[0], SMALL_VALUES[0]]:
            with self.subTest(args=args):
                _, steps, seen = open_page(args)
                checks = [[k + 1, seen[k + 1]["unit"]["first"], seen[k + 1]["marks"]["i"],
                           seen[k + 1]["marks"]["j"], seen[k + 1]["unit"]["size"]]
                          for k, e in enumerate(steps) if e["event"] == "compare"]
                wrong = DRIVER.execute_script(PRESS + PAINT + """
                    let at = 0;
                    const wrong = [];
                    const low = legend("the part <= pivot");
                    const high = legend("the part > pivot");
                    for (const [step, first, i, j, size] of arguments[0]) {
                      while (at < step) { press("ArrowRight"); ++at; }
                      for (let k = first; k < size; ++k) {
                        const pixels = column(k, 3, false);
                        const shows = [k < i, k >= i && k < j];
                        if ((pixels[low] > 0) !== shows[0] || (pixels[high] > 0) !== shows[1]) {
                          wrong.push({step, k, shows, low: pixels[low], high: pixels[high]});
                        }
                      }
                    }
                    return wrong;""", checks)
                self.assertEqual(wrong, [])

    def test_no_mark_or_value_is_drawn_over_another(self):
        # i == j at each self-exchange; a -2 is a bar the row's full depth, its value under it;
        # at 40 elements the values stand upright, as tall as their digits, or none at all.
        for args in SMALL_VALUES[:2] + [["quicksort", "--seed", 3, "--size", 40,
                                         "--values", 2**31]]:
            with self.subTest(args=args):
                _, steps, _ = open_page(args)
                if args[0] == "quicksort":
                    self.assertTrue(any(e["event"] == "exchange" and e["a"] == e["b"]
                                        for e in steps))
                over = DRIVER.execute_script(PRESS + PAINT + """
                    const meet = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) >
                        0.5 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
                    const over = [];
                    for (let step = 0; step <= arguments[0] && over.length < 5; ++step) {
                      const marks = boxes("#marks .mark");
                      const values = boxes("#array .value");
                      marks.concat(values).forEach((m, p) => {
                        for (const other of marks.concat(values).slice(p + 1)) {
                          if (meet(m, other)) { over.push({step, mark: m, other}); }
                        }
                      });
                      press("ArrowRight");
                    }
                    return over;""", len(steps))
                self.assertEqual(over, [])

    def test_the_scratch_rows_show_the_buffers_of_the_merge_under_way(self):
        # L and R under the array, a line each with their elements, as each step leaves them.
        _, steps, seen = open_page(["merge", "--seed", 5, "--size", 12, "--values", 2**31])
        got = every_step(len(steps), "return shown().rows;")
        self.assertEqual(got, [s["rows"] for s in seen])
        self.assertTrue(any([r[0] for r in rows] == ["L", "R"] for rows in got))

    def test_the_stack_shows_the_calls_live_and_the_work_under_way(self):
        # A call's stack depth and a partition or merge's depth in the recursion differ: the
        # quicksort's [0, 3) is partitioned at depth 2 by the call over [0, 6), stack depth 1.
        for args in EXAMPLES + SMALL_VALUES:
            with self.subTest(args=args):
                _, steps, seen = open_page(args)
                n = len(seen[0]["bars"])
                want = [expected_stack(args[0], n, s, k, len(steps)) for k, s in enumerate(seen)]
                got = every_step(len(steps), "const now = shown(); return [now.stack, "
                                 "now.underWay];")
                for k, (g, w) in enumerate(zip(got, want)):
                    self.assertEqual(g, w, f"after step {k}")
                self.assertEqual(got[-1], [[], ""])


class Large(PageCase):
    def test_a_thousand_elements_play_to_their_after_and_counts(self):
        for sort, seed, size, values in LARGE:
            with self.subTest(sort=sort, seed=seed, values=values):
                Stepping.play_through(self, [sort, "--seed", seed, "--size", size,
                                             "--values", values])

    def test_every_bar_is_drawn_in_its_own_column(self):
        # A bar is as wide as its column, at least half of it coloured; its column is where the
        # pointer finds its title.
        for size in (200, 400, 600, 1000):
            with self.subTest(size=size):
                _, _, seen = open_page(["quicksort", "--seed", 5, "--size", size,
                                        "--values", 2**31])
                wrong = DRIVER.execute_script("""
                    const row = document.getElementById("array").getBoundingClientRect();
                    const bars = document.querySelectorAll("#array > .bar");
                    const width = row.width / bars.length;
                    const wrong = [];
                    bars.forEach((bar, k) => {
                      const column = bar.getBoundingClientRect();
                      const fill = bar.querySelector(".fill").getBoundingClientRect();
                      if (Math.abs(column.left - (row.left + k * width)) > 0.1 ||
                          Math.abs(column.width - width) > 0.1 || fill.width < width / 2 ||
                          fill.left < column.left || fill.right > column.right ||
                          bar.title !== `A[${k}] = ${arguments[0][k]}`) {
                        wrong.push({k, width, column, fill: [fill.left, fill.width],
                                    title: bar.title});
                      }
                    });
                    return wrong.slice(0, 5);""", seen[0]["bars"])
                self.assertEqual(wrong, [])

    def test_past_64_elements_values_show_on_hover(self):
        open_page(["merge", "--seed", 1, "--size", 65])
        labels = DRIVER.execute_script('return document.querySelectorAll("#array .value").length')
        self.assertEqual(labels, 0)
        title = DRIVER.find_elements(By.CSS_SELECTOR, "#array > .bar")[64].get_attribute("title")
        self.assertRegex(title, r"^A\[64\] = -?\d+$")


class Controls(PageCase):
    def after(self, act):
        """What the page shows after act, from step 3 of the quicksort example."""
        open_page(EXAMPLES[0])
        DRIVER.execute_script(PRESS + 'for (let k = 0; k < 3; ++k) { press("ArrowRight"); }')
        act()
        return picture()

    def test_the_keys_do_what_the_buttons_do(self):
        keys = ActionChains(DRIVER)
        pairs = [(Keys.ARROW_RIGHT, "forward"), (Keys.ARROW_LEFT, "back"), (Keys.HOME, "to-start"),
                 (Keys.END, "to-end")]
        for key, button in pairs:
            with self.subTest(button=button):
                by_key = self.after(lambda: keys.send_keys(key).perform())
                by_button = self.after(lambda: DRIVER.find_element(By.ID, button).click())
                self.assertEqual(by_key, by_button)
                self.assertNotEqual(by_key, self.after(lambda: None))

    def test_space_plays_and_pauses_as_the_play_button(self):
        def pressed():
            return DRIVER.find_element(By.ID, "play").get_attribute("aria-pressed")

        for toggle in (lambda: ActionChains(DRIVER).send_keys(" ").perform(),
                       lambda: DRIVER.find_element(By.ID, "play").click()):
            self.after(lambda: None)
            position = shown()["position"]
            toggle()
            self.assertEqual(pressed(), "true")
            WebDriverWait(DRIVER, 10).until(lambda _: shown()["position"] != position)
            toggle()
            self.assertEqual(pressed(), "false")
            paused = shown()["position"]
            DRIVER.execute_script("return new Promise((done) => setTimeout(done, 300))")
            self.assertEqual(shown()["position"], paused)

    def test_space_on_a_focused_button_is_played_once(self):
        self.after(lambda: None)
        DRIVER.find_element(By.ID, "forward").send_keys(" ")
        self.assertEqual(DRIVER.find_element(By.ID, "play").get_attribute("aria-pressed"), "true")
        DRIVER.find_element(By.ID, "play").click()

    def test_the_slider_goes_to_its_step(self):
        _, steps, _ = open_page(EXAMPLES[1])
        DRIVER.execute_script("""
            const s = document.getElementById("slider");
            s.value = 20;
            s.dispatchEvent(new Event("input"));""")
        by_slider = picture()
        DRIVER.execute_script(PRESS + 'press("Home"); for (let k = 0; k < 20; ++k) '
                              '{ press("ArrowRight"); }')
        self.assertEqual(shown()["position"], f"step 20 of {len(steps)}")
        self.assertEqual(
            picture(),
            by_slider)

    def test_the_panels_and_the_slider_stay_in_place(self):
        # The stack widens and the counts and the step number gain digits as the steps go.
        for args in [["quicksort", "--seed", 5, "--size", 100, "--values", 2**31],
                     ["merge", "--seed", 5, "--size", 100, "--values", 2**31],
                     ["insertion", "--seed", 5, "--size", 30, "--values", 2**31]]:
            with self.subTest(args=args):
                _, steps, _ = open_page(args)
                places = DRIVER.execute_script(PRESS + """
                    const place = () => {
                      const legend = document.getElementById("legend").getBoundingClientRect();
                      const slider = document.getElementById("slider").getBoundingClientRect();
                      return `legend at ${legend.left}, slider ${slider.left} to ${slider.right}`;
                    };
                    const places = new Set([place()]);
                    for (let k = 0; k < arguments[0]; ++k) {
                      press("ArrowRight");
                      places.add(place());
                    }
                    const speed = document.getElementById("speed");
                    for (let notch = Number(speed.min); notch <= Number(speed.max); ++notch) {
                      speed.value = notch;
                      speed.dispatchEvent(new Event("input"));
                      places.add(place());
                    }
                    return Array.from(places);""", len(steps))
                self.assertEqual(len(places), 1, places)

    def test_the_counts_show_without_scrolling(self):
        for args in EXAMPLES + [["merge", "--seed", 5, "--size", 100]]:
            with self.subTest(args=args):
                open_page(args)
                self.assertLessEqual(DRIVER.execute_script(
                    'return document.getElementById("counts").getBoundingClientRect().bottom'),
                    DRIVER.execute_script("return innerHeight"))

    def test_each_value_stays_beside_its_control_at_any_width(self):
        self.addCleanup(DRIVER.set_window_size, 1280, 900)
        for width in (1280, 800, 640, 480):
            with self.subTest(width=width):
                DRIVER.set_window_size(width, 900)
                open_page(["quicksort", "--seed", 5, "--size", 100])
                apart = DRIVER.execute_script("""
                    const box = (id) => document.getElementById(id).getBoundingClientRect();
                    const apart = [];
                    for (const [control, value] of [["speed", "speed-text"],
                                                    ["slider", "position"]]) {
                      const c = box(control);
                      const v = box(value);
                      const middle = (v.top + v.bottom) / 2;
                      if (middle < c.top || middle > c.bottom || v.left < c.right ||
                          v.left - c.right > 24) {
                        apart.push({control, value, c, v});
                      }
                    }
                    return apart;""")
                self.assertEqual(apart, [])

    def test_the_speed_is_named_in_steps_a_second_and_plays_all_in_a_minute_at_first(self):
        # 36 steps take 36 s at 1 step a second; 1,003,998 take a minute at 16,733.
        for args, first, last in [
                (EXAMPLES[0], "1 step/s, all in 36 s", "20000 steps/s, all in under 1 s"),
                (["quicksort", *[7] * 1000], "16733 steps/s, all in 60 s",
                 "20000 steps/s, all in 50 s")]:
            with self.subTest(args=args[:3]):
                open_page(args)
                texts = DRIVER.execute_script("""
                    const speed = document.getElementById("speed");
                    const texts = [document.getElementById("speed-text").textContent];
                    for (const notch of [0, Number(speed.max)]) {
                      speed.value = notch;
                      speed.dispatchEvent(new Event("input"));
                      texts.push(document.getElementById("speed-text").textContent);
                    }
                    return texts;""")
                self.assertEqual(texts, [first, "1 step/s, all in " +
                                         ("36 s" if args == EXAMPLES[0] else "279 h"), last])


def broken(lines, k, change):
    """The JSON Lines with line k (from 1) changed by change, a function of its event (None to
    write it as it is)."""
    out = lines.splitlines()
    event = json.loads(out[k - 1])
    changed = change(event)
    out[k - 1] = changed if isinstance(changed, str) else json.dumps(event)
    return "\n".join(out) + "\n"


def line_of(lines, event, nth=0):
    """The line number (from 1) of the nth event named event."""
    found = [k + 1 for k, line in enumerate(lines.splitlines()) if json.loads(line)["event"] ==
             event]
    return found[nth]


class Files(PageCase):
    def load(self, text, name="other.jsonl"):
        path = Path(WORK) / name
        path.write_text(text)
        DRIVER.find_element(By.ID, "file").send_keys(str(path))

    def test_a_bad_file_is_named_and_the_trace_shown_stays(self):
        # One line that is not JSON, one step that does not match the array, and hostile ones:
        # a sort named as an object's property, a scratch row past the page's bound. What each
        # line gets is tested with the reader alone, in trace_reader_test.mjs.
        good = json_lines(EXAMPLES[0])
        compare = line_of(good, "compare", 1)
        lab = json_lines(["lomuto", 3, 1, 2]).splitlines()
        scratch = '{"event":"scratch","row":1,"size":9007199254740991}'
        cases = [
            (broken(good, 3, lambda e: '{"event": "start", "depth": '), 3, "not JSON"),
            (broken(good, compare, lambda e: e["a"].update(value=e["a"]["value"] + 1)), compare,
             "A[1] is 3, not 4"),
            (broken(good, 1, lambda e: e.update(sort="toString")), 1,
             'unknown sort "toString"'),
            ("\n".join([lab[0], scratch, *lab[1:]]) + "\n", 2,
             "scratch row 1 of 9007199254740991 elements"),
        ]
        for text, line, reason in cases:
            with self.subTest(line=line, reason=reason):
                open_page(EXAMPLES[1])
                DRIVER.execute_script(PRESS + 'press("ArrowRight"); press("ArrowRight");')
                before = picture()
                self.load(text, "bad.jsonl")
                WebDriverWait(DRIVER, 10).until(lambda _: shown()["message"])
                message = shown()["message"]
                self.assertIn("bad.jsonl", message)
                self.assertIn(f"line {line}: ", message)
                self.assertIn(reason, message)
                self.assertEqual(
                    picture(),
                    before)

    def test_a_good_file_replaces_the_trace_and_clears_the_message(self):
        args = ["insertion", "--seed", 4, "--size", 9, "--values", 5]
        text = json_lines(args)
        steps = page_steps(traces_of(text)[0])
        open_page(EXAMPLES[0])
        self.load("not json\n", "bad.jsonl")
        WebDriverWait(DRIVER, 10).until(lambda _: shown()["message"])
        self.load(text, "good.jsonl")
        WebDriverWait(DRIVER, 10).until(lambda _: not shown()["message"])
        now = shown()
        self.assertEqual(now["bars"], traces_of(text)[0][1]["array"])
        self.assertEqual(now["position"], f"step 0 of {len(steps)}")
        self.assertIn("good.jsonl", DRIVER.find_element(By.ID, "origin").text)
        self.assertEqual(DRIVER.execute_script(
            'return Array.from(document.querySelectorAll("#counts td.count"), '
            '(c) => c.dataset.count)'), NAMES["insertion"])

    def test_a_file_dropped_on_the_page_is_opened(self):
        text = json_lines(EXAMPLES[2])
        trace = traces_of(text)[0]
        steps = page_steps(trace)
        open_page(EXAMPLES[0])
        DRIVER.execute_script("""
            const data = new DataTransfer();
            data.items.add(new File([arguments[0]], "dropped.jsonl"));
            document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: data,
                bubbles: true, cancelable: true}));""", text)
        WebDriverWait(DRIVER, 10).until(lambda _: "dropped.jsonl" in
                                        DRIVER.find_element(By.ID, "origin").text)
        self.assertEqual(shown()["bars"], trace[0]["array"])
        self.assertEqual(shown()["position"], f"step 0 of {len(steps)}")

    def test_a_page_opened_without_a_trace_asks_for_one(self):
        page = Path(WORK) / "empty.html"
        run_trace("merge", "--html", page, 1)
        html = page.read_text()
        start = html.index('id="trace">') + len('id="trace">')
        page.write_text(html[:start] + html[html.index("</script>", start):])
        DRIVER.get(page.as_uri())
        self.assertFalse(DRIVER.find_element(By.ID, "player").is_displayed())
        self.assertIn("--json --steps", DRIVER.find_element(By.ID, "origin").text)


def screenshot(png):
    """The quicksort example mid-partition, as the README shows it."""
    open_page(EXAMPLES[0])
    DRIVER.set_window_size(1400, 900)
    DRIVER.execute_script(PRESS + 'for (let k = 0; k < 9; ++k) { press("ArrowRight"); }')
    DRIVER.save_screenshot(str(png))
    print(f"{png}: {shown()['text']}")


# Times one step, the key's handling and the style and layout it causes, at points spread
# over the trace; returns the times in ms.
STEP_TIMES = PRESS + """
const [total, points, key] = arguments;
const times = [];
for (let p = 0; p < points; ++p) {
  press("Home");
  const target = Math.floor(((p + 0.5) * total) / points);
  const slider = document.getElementById("slider");
  slider.value = target;
  slider.dispatchEvent(new Event("input"));
  document.body.getBoundingClientRect();
  const t0 = performance.now();
  press(key);
  document.body.getBoundingClientRect();
  times.push(performance.now() - t0);
}
return times;
"""


def step_times():
    print("ms a step at 1,000 elements: the key's handler, then style and layout; "
          "median, 99th percentile, max of 400")
    for sort, seed, values in [("quicksort", 5, 10), ("merge", 5, 2**31), ("insertion", 5, 10)]:
        _, steps, _ = open_page([sort, "--seed", seed, "--size", 1000, "--values", values])
        for key in ("ArrowRight", "ArrowLeft"):
            times = sorted(DRIVER.execute_script(STEP_TIMES, len(steps), 400, key))
            print(f"{sort:9} {len(steps):7} steps {key:10} {statistics.median(times):6.2f} "
                  f"{times[int(len(times) * 0.99)]:6.2f} {times[-1]:6.2f}")


def run_in_browser(prefix, rest, commands=None, setup=None):
    """Runs the tests of the file run, with unittest's arguments rest, in one headless Chromium
    and a scratch folder WORK of their own, setup(WORK) first where given; a first argument that
    commands names runs its function, with the arguments after it, in their place. Returns the
    exit status."""
    global DRIVER, WORK
    commands = commands or {}
    with tempfile.TemporaryDirectory(prefix=prefix) as WORK:
        if setup is not None:
            setup(WORK)
        DRIVER = chromium()
        try:
            if rest[:1] and rest[0] in commands:
                commands[rest[0]](*rest[1:])
                return 0
            program = unittest.main(argv=sys.argv[:1] + rest, exit=False)
            return 0 if program.result.wasSuccessful() else 1
        finally:
            DRIVER.quit()


def main():
    global TRACE
    TRACE = os.path.abspath(sys.argv[1])
    return run_in_browser("trace-page-", sys.argv[2:],
                          {"--screenshot": lambda out: screenshot(Path(out).resolve()),
                           "--step-times": step_times})


if __name__ == "__main__":
    sys.exit(main())
