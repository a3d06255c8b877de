"""A lab sort's trace in the page of sortbench-trace --html, in headless Chromium, read by what
the page shows (the harness of trace_page_test.py): every operation a step, the array's bars,
the local's value and each scratch row live with its size and elements as its JSON Lines replay
them, the places each step marks and what its line says; back to the start through the same
states; alone and beside the library's sorts, each panel ending at its own counts.

usage: trace_lab_page_test.py SORTBENCH_TRACE LAB_SORTS_TRACE [unittest arguments]
LAB_SORTS_TRACE is sortbench-trace made again with the tests' own lab sorts (dual_pivot).
"""

import json
import os
import subprocess
import sys
import unittest
from pathlib import Path

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

import trace_page_test as page
from trace_page_test import NAMED, PRESS, PageCase, json_lines, open_page
from trace_steps import page_steps, states, traces_of

# What one panel shows, its ids ending in arguments' suffix: the bars' values, the scratch rows
# as [name, size, values], the local's cell, the places marked as [row name, index, mark], the
# step's line and the counts.
LAB_SHOWN = """
const MARKS = ["compared", "target", "source"];
const panelState = (s) => {
  const id = (x) => document.getElementById(x + s);
  const marks = [];
  const marked = (name, k, e) => {
    for (const m of MARKS) { if (e.classList.contains(m)) { marks.push([name, k, m]); } }
  };
  const bars = Array.from(id("array").querySelectorAll(".bar"), (b, k) => {
    marked("A", k, b);
    const label = b.querySelector(".value");
    return Number(label ? label.textContent : b.title.split(" = ")[1]);
  });
  const rows = [];
  let local = null;
  for (const r of id("rows").querySelectorAll(".lab-row")) {
    const name = r.querySelector(".lab-row-name").textContent;
    const cells = Array.from(r.querySelectorAll(".lab-cell"));
    cells.forEach((c, k) => marked(name, k, c));
    if (r.classList.contains("lab-local")) {
      local = cells[0].textContent;
    } else {
      rows.push([name, r.querySelector(".lab-row-size").textContent,
                 cells.map((c) => Number(c.textContent))]);
    }
  }
  return {bars, rows, local, marks, shown: !id("rows").hidden,
          finals: id("array").querySelectorAll(".bar.final").length,
          text: id("step-text").textContent,
          counts: Object.fromEntries(Array.from(id("counts").querySelectorAll("td.count"),
              (c) => [c.dataset.count, Number(c.textContent)])),
          code: id("code").textContent, glossary: id("glossary").textContent,
          stack: !id("stack-panel").hidden,
          callKeys: [document.getElementById("over").disabled,
                     document.getElementById("next-call").disabled]};
};
"""

# Steps to the end through the arrow key, keeping each state of panel arguments[1]; then back.
STEP_ALL = PRESS + LAB_SHOWN + """
const [total, suffix] = arguments;
const forward = [panelState(suffix)];
for (let k = 0; k < total; ++k) { press("ArrowRight"); forward.push(panelState(suffix)); }
const back = [];
for (let k = total; k > 0; --k) { press("ArrowLeft"); back.unshift(panelState(suffix)); }
back.push(forward[total]);
return {forward, back, position: document.getElementById("position").textContent};
"""

WORDS = {"<": "less than", "<=": "less than or equal to", ">": "greater than",
         ">=": "greater than or equal to", "==": "equal to", "!=": "not equal to"}


def name(p):
    if p["row"] == "local":
        return "local"
    return f"{'A' if p['row'] == 0 else 'S' + str(p['row'])}[{p['index']}]"


def row_name(p):
    return "local" if p["row"] == "local" else "A" if p["row"] == 0 else f"S{p['row']}"


def index(p):
    return 0 if p["row"] == "local" else p["index"]


def replay(trace):
    """What the page should show after each step of a lab trace, from the start: the bars, the
    scratch rows, the local, the places marked and what the step's line says."""
    steps = page_steps(trace)
    uses_local = any(isinstance(p, dict) and p.get("row") == "local"
                     for e in steps for p in e.values())
    out = []
    for k, state in enumerate(states(trace)):
        e = steps[k - 1] if k > 0 else {"event": "before"}
        kind = e["event"]
        marks = []
        if kind == "before":
            text = "before the sort"
        elif kind == "after":
            text = "after: the array sorted, every element in its final place"
        elif kind == "scratch":
            text = f"make scratch row S{e['row']} of {e['size']} element"
        elif kind == "release":
            text = f"release scratch row S{e['row']}: it goes"
        elif kind == "compare":
            a, b = e["a"], e["b"]
            marks = [[row_name(a), index(a), "compared"], [row_name(b), index(b), "compared"]]
            text = (f"compare {name(a)} = {a['value']} with {name(b)} = {b['value']}: is "
                    f"{a['value']} {WORDS[e['relation']]} {b['value']}? "
                    f"{'yes' if e['outcome'] else 'no'}")
        elif kind == "write":
            to, source = e["to"], e["from"]
            marks = [[row_name(to), index(to), "target"],
                     [row_name(source), index(source), "source"]]
            text = f"write {name(source)} = {e['value']} into {name(to)}"
        else:
            a, b = e["a"], e["b"]
            marks = [[row_name(a), index(a), "target"], [row_name(b), index(b), "target"]]
            text = (f"exchange {name(a)} and {name(b)}, which held {a['value']} and "
                    f"{b['value']}: now {name(a)} = {b['value']} and {name(b)} = "
                    f"{a['value']}") if a != b else f"exchange {name(a)} with itself"
        local = state["local"]
        out.append({"bars": state["bars"], "marks": marks, "text": text,
                    "rows": [[r, f"{len(v)} element{'' if len(v) == 1 else 's'}", v]
                             for r, v in state["rows"]],
                    "local": None if not uses_local else "\u2013" if local is None else
                    str(local)})
    return out


# Lab traces with scratch rows, locals, exchanges and equal values; the drawn ones are the
# quicksort phase's arrays.
LAB_PAGES = [
    ["topdown_merge", 5, 3, 8, 3, 1, 3],
    ["one_buffer_merge", "--seed", 2, "--size", 9, "--values", 4],
    ["lomuto", 3, 1, 2],
    ["hoare", "--seed", 1, "--size", 12, "--values", 3],
    ["three_way", -2, 7, 7, 0, -2, 7],
]


# The number of the code line lit at each step, from the start to arguments[0]; and the file
# the pane shows.
LIT = PRESS + """
const lit = () => {
  const line = document.querySelector(".code-line.lit");
  return line ? Number(line.firstChild.textContent) : 0;
};
const out = [lit()];
for (let k = 0; k < arguments[0]; ++k) { press("ArrowRight"); out.push(lit()); }
return [out, document.querySelector(".code-file").textContent];
"""


class LabPage(PageCase):
    def check_panel(self, trace, suffix=""):
        """Steps a page through to its end and back, checking panel suffix against trace."""
        total = len(page_steps(trace))
        got = page.DRIVER.execute_script(STEP_ALL, total, suffix)
        want = replay(trace)
        self.assertEqual(got["position"], f"step 0 of {total}")
        for k, (shown, expected) in enumerate(zip(got["forward"], want)):
            with self.subTest(step=k):
                self.assertTrue(shown["shown"])
                self.assertFalse(shown["stack"])
                self.assertEqual(shown["bars"], expected["bars"])
                self.assertEqual(shown["rows"], expected["rows"])
                self.assertEqual(shown["local"], expected["local"])
                # An exchange of a place with itself marks it once.
                self.assertEqual(sorted(set(map(tuple, shown["marks"]))),
                                 sorted(set(map(tuple, expected["marks"]))))
                self.assertIn(expected["text"], shown["text"])
        end = got["forward"][-1]
        # Played to its end, the array is final, as a library sort's is; not before.
        self.assertEqual([s["finals"] for s in got["forward"]],
                         [0] * total + [len(end["bars"])])
        self.assertEqual(end["bars"], trace[-2]["array"])
        self.assertEqual(end["rows"], [])
        self.assertEqual(end["counts"], {k: v for k, v in trace[-1].items()
                                         if k not in ("event", "sort")})
        self.assertEqual(got["back"], got["forward"])
        return end

    def test_each_operation_is_a_step_that_the_page_shows(self):
        for args in LAB_PAGES:
            with self.subTest(args=args):
                trace, steps, _ = open_page(args)
                end = self.check_panel(trace)
                self.assertTrue(end["code"])
                self.assertNotIn("sousTri", end["glossary"])
                # No call to go over or to: the keys are off, and N does nothing.
                self.assertEqual(end["callKeys"], [True, True])
                page.DRIVER.execute_script(PRESS + 'press("Home"); press("n");')
                self.assertEqual(page.DRIVER.find_element(By.ID, "position").text,
                                 f"step 0 of {len(steps)}")

    @unittest.skipUnless(os.environ.get("SORTBENCH_OPERATION_LINES", "1") != "0",
                         "the build tells no line of a lab sort's operations")
    def test_the_code_shown_is_the_sort_s_file_its_operation_s_line_lit(self):
        # The page's trace gives each operation's line; the pane lights it, and nothing at the
        # start and the end.
        for args in (["lomuto", 3, 1, 2, 5, 4], ["topdown_merge", 2, 1, 3]):
            with self.subTest(sort=args[0]):
                open_page(args)
                held = page.DRIVER.execute_script(
                    'return document.getElementById("trace").textContent;')
                ops = [json.loads(line) for line in held.splitlines()][1:-2]
                lit = page.DRIVER.execute_script(LIT, len(ops) + 1)
                self.assertEqual(lit[1], f"variants/{args[0]}.cpp")
                self.assertEqual(lit[0], [0] + [e.get("line", 0) for e in ops] + [0])
                self.assertTrue(all(e.get("line", 0) > 0 for e in ops), ops[:3])

    def test_a_scratch_row_appears_under_the_array_and_goes_when_released(self):
        # topdown_merge of 2 1: S1 and S2 made, filled, read back, released.
        open_page(["topdown_merge", 2, 1])
        got = page.DRIVER.execute_script(STEP_ALL, 10, "")["forward"]
        self.assertEqual([s["rows"] for s in got], [
            [], [["S1", "1 element", [0]]],
            [["S1", "1 element", [0]], ["S2", "1 element", [0]]],
            [["S1", "1 element", [2]], ["S2", "1 element", [0]]],
            [["S1", "1 element", [2]], ["S2", "1 element", [1]]],
            [["S1", "1 element", [2]], ["S2", "1 element", [1]]],
            [["S1", "1 element", [2]], ["S2", "1 element", [1]]],
            [["S1", "1 element", [2]], ["S2", "1 element", [1]]],
            [["S1", "1 element", [2]]], [], []])
        self.assertEqual([s["bars"] for s in got][5:8], [[2, 1], [1, 1], [1, 2]])

    def test_play_runs_a_lab_trace_to_its_end(self):
        open_page(["lomuto", 3, 1, 2])
        page.DRIVER.execute_script(PRESS + """
            document.getElementById("speed").value = document.getElementById("speed").max;
            document.getElementById("speed").dispatchEvent(new Event("input"));
            press(" ");""")
        WebDriverWait(page.DRIVER, 30).until(
            lambda d: d.find_element(By.ID, "position").text == "step 6 of 6")
        self.assertEqual(page.DRIVER.execute_script(LAB_SHOWN + "return panelState('');")["bars"],
                         [1, 2, 3])

    def test_a_library_trace_opened_after_a_lab_one_shows_its_own_panel(self):
        open_page(["hoare", 3, 1, 2])
        page.DRIVER.execute_script(
            """const data = new DataTransfer();
            data.items.add(new File([arguments[0]], "quick.jsonl"));
            document.body.dispatchEvent(new DragEvent("drop", {dataTransfer: data,
                bubbles: true, cancelable: true}));""", json_lines(["quicksort", 3, 1, 2]))
        WebDriverWait(page.DRIVER, 10).until(
            lambda d: "quick.jsonl" in d.find_element(By.ID, "origin").text)
        state = page.DRIVER.execute_script(LAB_SHOWN + "return panelState('');")
        self.assertEqual(state["callKeys"], [False, False])
        self.assertEqual(state["local"], "\u2013")
        self.assertTrue(state["stack"])
        self.assertIn("sousTriRapide", state["glossary"])


# The lab sorts.
LAB = {"topdown_merge", "one_buffer_merge", "lomuto", "hoare", "three_way"}

# Lists with lab sorts, side by side.
SIDE_BY_SIDE = [
    ["quicksort,hoare", "--seed", 3, "--size", 16, "--values", 5],
    ["hoare,three_way", 4, 4, 1, 9, 4, 0, 4],
    ["merge,topdown_merge,one_buffer_merge", 5, 3, 8, 3, 1, 3],
]

# Goes to the end by the End key; returns each panel's counts and the outcome line.
TO_END = PRESS + LAB_SHOWN + """
press("End");
const panels = document.querySelectorAll("#race > .panel");
return {counts: Array.from(panels, (p) => Object.fromEntries(Array.from(
            p.querySelectorAll("td.count"), (c) => [c.dataset.count, Number(c.textContent)]))),
        titles: Array.from(panels, (p) => p.querySelector(".panel-title").textContent),
        outcome: document.getElementById("outcome").hidden ? "" :
            document.getElementById("outcome").textContent};
"""


class SideBySide(PageCase):
    def test_a_lab_sort_plays_beside_others_to_its_own_counts(self):
        for args in SIDE_BY_SIDE:
            with self.subTest(args=args):
                open_page(args)
                traces = traces_of(json_lines(args))
                got = page.DRIVER.execute_script(TO_END)
                self.assertEqual(got["titles"], args[0].split(","))
                self.assertEqual(got["counts"], [{k: v for k, v in t[-1].items()
                                                  if k not in ("event", "sort")}
                                                 for t in traces])
                for t in traces:
                    self.assertIn(f"{t[-1]['sort']} {t[-1]['comparisons']}", got["outcome"])

    def test_a_lab_panel_beside_the_librarys_steps_through_its_operations(self):
        # The lab panel is the second: its steps go by the clock of comparisons, and back.
        args = ["quicksort,lomuto", 3, 1, 2, 5, 4]
        open_page(args)
        traces = traces_of(json_lines(args))
        got = page.DRIVER.execute_script(
            PRESS + LAB_SHOWN + """
            const end = Number(document.getElementById("slider").max);
            const seen = [];
            for (let k = 0; k <= end; ++k) { seen.push(panelState("-2")); press("ArrowRight"); }
            return seen;""")
        shown = replay(traces[1])
        stops = [0] + [k + 1 for k, e in enumerate(page_steps(traces[1]))
                       if e["event"] == "compare"]
        for k, stop in enumerate(stops):
            self.assertEqual(got[k]["bars"], shown[stop]["bars"], k)
        self.assertEqual(got[-1]["bars"], traces[1][-2]["array"])


# Steps a page to its end, one step at a time, noting the page's height and, where they were
# out of the window, the boxes of the step's line and the counts, each row whose cells spill
# out of its line, and each cell marked outside the box of its row.
WATCH = PRESS + """
const [total, ids] = arguments;
const heights = new Set();
const out = [];
const hidden = [];
const spilt = [];
for (let k = 0; k <= total; ++k) {
  heights.add(document.documentElement.scrollHeight);
  for (const id of ids) {
    const r = document.getElementById(id).getBoundingClientRect();
    if (r.top < 0 || r.bottom > innerHeight) { out.push([k, id, r.top, r.bottom]); }
  }
  for (const line of document.querySelectorAll(".lab-row")) {
    const r = line.getBoundingClientRect();
    const cells = line.querySelector(".lab-cells");
    const c = cells && cells.getBoundingClientRect();
    if (c && (c.top < r.top - 1 || c.bottom > r.bottom + 1)) { spilt.push([k, line.dataset.row]); }
  }
  for (const c of document.querySelectorAll(
      ".lab-cells .compared, .lab-cells .lab-target, .lab-cells .lab-source")) {
    const r = c.getBoundingClientRect();
    const box = c.parentElement.getBoundingClientRect();
    if (r.left < box.left - 1 || r.right > box.right + 1) { hidden.push([k, c.title]); }
  }
  press("ArrowRight");
}
return {heights: Array.from(heights), out: out.slice(0, 5), hidden: hidden.slice(0, 5),
        spilt: spilt.slice(0, 5),
        rows: document.getElementById("rows").getBoundingClientRect().height};
"""

# The box of each panel's code pane, and the outcome's once at the end.
BOXES = PRESS + """
const box = (e) => { const r = e.getBoundingClientRect(); return [r.top, r.bottom]; };
const panes = Array.from(document.querySelectorAll("#race .code-pane"), box);
const codes = Array.from(document.querySelectorAll("#race .code"), (c) => c.textContent.trim());
const before = scrollY;
press("End");
const outcome = box(document.getElementById("outcome"));
press("Home");
return {panes, codes, outcome, height: innerHeight, before, back: scrollY};
"""


class Layout(PageCase):
    """At 1400x900, what a reader watches stays in the window and in its place."""

    def setUp(self):
        super().setUp()
        page.DRIVER.set_window_size(1400, 900)
        self.addCleanup(page.DRIVER.set_window_size, 1280, 900)

    def test_the_step_s_line_and_counts_stay_in_view_as_scratch_rows_come_and_go(self):
        # 1,000 elements: the last merge's two scratch rows hold 500 each.
        args = ["topdown_merge", "--seed", 1, "--size", 1000, "--values", 1000]
        _, steps, _ = open_page(args)
        got = page.DRIVER.execute_script(WATCH, len(steps), ["step-text", "counts"])
        self.assertEqual(len(got["heights"]), 1, got["heights"])
        self.assertEqual(got["out"], [])
        self.assertEqual(got["hidden"], [])
        self.assertEqual(got["spilt"], [])

    def test_a_race_s_end_shows_over_the_panels_and_every_code_box_says_what_it_holds(self):
        races = SIDE_BY_SIDE + [["quicksort,merge,insertion", "--seed", 1, "--size", 300],
                                ["topdown_merge,merge", "--seed", 1, "--size", 1000]]
        for args in races:
            with self.subTest(args=args[:1]):
                open_page(args)
                got = page.DRIVER.execute_script(BOXES)
                top, bottom = got["outcome"]
                # Within the window, to a fraction of a pixel.
                self.assertTrue(0 <= top and bottom <= got["height"] + 1, got["outcome"])
                # Back at the start, the window is where it was: the steps in view again.
                self.assertEqual(got["back"], got["before"])
                # Each pane holds its sort's code, or says that the page has none: no box is
                # empty.
                self.assertTrue(all(got["codes"]), got["codes"])


# At every step: what each panel's text names that it does not show; the panels' tops (their
# rows, the strip and rows under them, their step's text and their code) where they differ, and
# the height of a value's bar where two panels differ on it; labels and marks that overlap.
# Then, at the end, the bars out of the window.
LEVEL = PRESS + NAMED + """
const ticks = arguments[0];
const panels = Array.from(document.querySelectorAll("#race > .panel"));
const box = (e) => e.getBoundingClientRect();
const wrong = [];
const note = (what) => { if (wrong.length < 8) { wrong.push(what); } };
const meet = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 &&
    Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
let spoken = 0;
for (let t = 0; t <= ticks; ++t) {
  for (const p of panels) {
    const [says, off] = named(p);
    spoken += says;
    off.forEach((w) => note(`step ${t}, ${p.id}: ${w}`));
  }
  for (const part of [".row", ".parts", ".lab-rows", ".step-text", ".code-pane"]) {
    const tops = panels.map((p) => Math.round(box(p.querySelector(part)).top));
    if (new Set(tops).size > 1) { note(`step ${t}: the tops of ${part}: ${tops}`); }
  }
  const heights = new Map();
  for (const p of panels) {
    p.querySelectorAll(".row > .bar").forEach((bar) => {
      const h = Math.round(box(bar.querySelector(".fill")).height * 10) / 10;
      const v = bar.dataset.value;
      if (heights.has(v) && heights.get(v) !== h) {
        note(`step ${t}: ${v} is ${h} px tall in ${p.id}, ${heights.get(v)} in another`);
      }
      heights.set(v, h);
    });
    const labels = Array.from(p.querySelectorAll(".row .value, .marks .mark"))
        .filter((e) => e.getClientRects().length > 0 && getComputedStyle(e).display !== "none")
        .map(box);
    labels.forEach((a, k) => labels.slice(k + 1).forEach((b) => {
      if (meet(a, b)) { note(`step ${t}, ${p.id}: labels overlap at ${a.left}, ${a.top}`); }
    }));
  }
  if (t < ticks) { press("ArrowRight"); }
}
press("End");
for (const p of panels) {
  const r = box(p.querySelector(".row"));
  if (r.top < 0 || r.bottom > innerHeight || r.right > innerWidth) {
    note(`at the end, ${p.id}'s bars are at ${r.top} to ${r.bottom}, out of the window`);
  }
}
return {wrong, named: spoken};
"""

# A dual-pivot lab sort alone, with its two pivots in locals, and beside the library's.
LEVEL_PAGES = [
    ["dual_pivot", "--seed", 3, "--size", 24, "--values", 30],
    ["dual_pivot", 5, 3, 8, 3, 1, 3, -2147483648, 2147483647],
    ["quicksort,dual_pivot,merge", "--seed", 3, "--size", 24, "--values", 30],
    ["quicksort,dual_pivot,merge", 5, 3, 8, 3, 1, 3, -2147483648, 2147483647],
]


class Picture(PageCase):
    def test_the_lab_s_picture_is_a_lab_panel_as_the_page_shows_it(self):
        png = Path(page.WORK) / "lab.png"
        tool = Path(__file__).resolve().parent.parent / "tools" / "lab-picture"
        r = subprocess.run([sys.executable, tool, page.TRACE, png, "40"], capture_output=True,
                           text=True, check=False)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        open_page(["lomuto", "--seed", 3, "--size", 24, "--values", 30])
        text = page.DRIVER.execute_script(PRESS + """
            for (let k = 0; k < 40; ++k) { press("ArrowRight"); }
            return document.querySelector(".step-text").textContent;""")
        self.assertEqual(r.stdout, f"{png}: {text}\n")
        head = png.read_bytes()[:24]
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(int.from_bytes(head[16:20], "big"), 1400)


class Learner(PageCase):
    """At 1400x900, what a learner reads is what the page shows, and the panels agree."""

    def setUp(self):
        super().setUp()
        page.DRIVER.set_window_size(1400, 900)
        self.addCleanup(page.DRIVER.set_window_size, 1280, 900)

    def test_each_place_named_shows_its_value_and_the_panels_stay_level(self):
        for args in LEVEL_PAGES:
            with self.subTest(args=args):
                trace = page.TRACE
                page.TRACE = LAB_SORTS
                try:
                    open_page(args)
                    steps = [page_steps(t) for t in traces_of(json_lines(args))]
                finally:
                    page.TRACE = trace
                ticks = int(page.DRIVER.find_element(By.ID, "slider").get_attribute("max"))
                self.assertEqual(ticks, len(steps[0]) if len(steps) == 1 else ticks)
                got = page.DRIVER.execute_script(LEVEL, ticks)
                self.assertEqual(got["wrong"], [])
                self.assertGreater(got["named"], ticks)


LAB_SORTS = ""


def main():
    global LAB_SORTS
    page.TRACE = os.path.abspath(sys.argv[1])
    LAB_SORTS = os.path.abspath(sys.argv[2])
    return page.run_in_browser("trace-lab-page-", sys.argv[3:])


if __name__ == "__main__":
    sys.exit(main())
