"""A lab sort's trace in the page of sortbench-trace --html, in headless Chromium, read by what
the page shows (the harness of trace_page_test.py): every operation a step, the array's bars,
the local's value and each scratch row live with its size and elements as its JSON Lines replay
them, the places each step marks and what its line says; back to the start through the same
states; alone and beside the library's sorts, each panel ending at its own counts.

usage: trace_lab_page_test.py SORTBENCH_TRACE [unittest arguments]
"""

import json
import os
import sys
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

import trace_page_test as page
from trace_page_test import PRESS, PageCase, json_lines, open_page

# What one panel shows, its ids ending in arguments' suffix: the bars' values, the scratch rows
# as [name, size, values], the local's cell, the places marked as [row name, index, mark], the
# step's line and the counts.
LAB_SHOWN = """
const MARKS = ["compared", "lab-target", "lab-source"];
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


def replay(events):
    """What the page should show after each operation of a lab trace's events, from the start:
    the bars, the scratch rows, the local, the marks and a fragment of the step's line."""
    before = next(e for e in events if e["event"] == "before")
    rows = {0: list(before["array"])}
    local = None
    ops = events[events.index(before) + 1:-2]
    # The local's cell shows only in a trace that has a local place.
    uses_local = any(isinstance(p, dict) and p.get("row") == "local"
                     for e in ops for p in e.values())

    def shown_local(value):
        return None if not uses_local else "\u2013" if value is None else str(value)

    states = [{"bars": list(rows[0]), "rows": [], "local": shown_local(None), "marks": [],
               "text": f"before: {len(ops)} operations to play"}]
    for e in ops:
        kind = e["event"]
        marks = []
        if kind == "scratch":
            rows[e["row"]] = [0] * e["size"]
            text = f"make scratch row S{e['row']} of {e['size']} element"
        elif kind == "release":
            del rows[e["row"]]
            text = f"release scratch row S{e['row']}: it goes"
        elif kind == "compare":
            a, b = e["a"], e["b"]
            marks = [[row_name(a), index(a), "compared"], [row_name(b), index(b), "compared"]]
            text = (f"compare {name(a)} = {a['value']} with {name(b)} = {b['value']}: is "
                    f"{a['value']} {WORDS[e['relation']]} {b['value']}? "
                    f"{'yes' if e['outcome'] else 'no'}")
        elif kind == "write":
            to, source = e["to"], e["from"]
            if to["row"] == "local":
                local = e["value"]
            else:
                rows[to["row"]][to["index"]] = e["value"]
            marks = [[row_name(to), index(to), "lab-target"],
                     [row_name(source), index(source), "lab-source"]]
            text = f"write {e['value']} from {name(source)} into {name(to)}"
        else:
            a, b = e["a"], e["b"]
            for p, value in ((a, b["value"]), (b, a["value"])):
                if p["row"] == "local":
                    local = value
                else:
                    rows[p["row"]][p["index"]] = value
            marks = [[row_name(a), index(a), "lab-target"], [row_name(b), index(b), "lab-target"]]
            text = f"exchange {name(a)} = {a['value']} and {name(b)} = {b['value']}"
        states.append({
            "bars": list(rows[0]),
            "rows": [[f"S{r}", f"{len(v)} element{'' if len(v) == 1 else 's'}", list(v)]
                     for r, v in sorted(rows.items()) if r > 0],
            "local": shown_local(local),
            "marks": marks, "text": text})
    return states


def lab_events(args):
    return [json.loads(line) for line in json_lines(args).splitlines()]


def traces_of(events):
    """The traces of a list's JSON Lines, each its events from "before" to "counts"."""
    out = []
    for e in events:
        if e["event"] == "before":
            out.append([])
        if out:
            out[-1].append(e)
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


class LabPage(PageCase):
    def check_panel(self, events, total, suffix=""):
        """Steps a page through to its end and back, checking panel suffix against events."""
        got = page.DRIVER.execute_script(STEP_ALL, total, suffix)
        want = replay(events)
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
        self.assertEqual(end["bars"], events[-2]["array"])
        self.assertEqual(end["rows"], [])
        self.assertEqual(end["counts"], {k: v for k, v in events[-1].items()
                                         if k not in ("event", "sort")})
        self.assertEqual(got["back"], got["forward"])
        return end

    def test_each_operation_is_a_step_that_the_page_shows(self):
        for args in LAB_PAGES:
            with self.subTest(args=args):
                open_page(args)
                events = lab_events(args)
                ops = len(events) - (4 if events[0]["event"] == "seed" else 3)
                end = self.check_panel(events, ops)
                self.assertEqual(end["code"], f"{args[0]}: a lab sort, its code is not in "
                                              "the page")
                self.assertNotIn("sousTri", end["glossary"])
                # No call to go over or to: the keys are off, and N does nothing.
                self.assertEqual(end["callKeys"], [True, True])
                page.DRIVER.execute_script(PRESS + 'press("Home"); press("n");')
                self.assertEqual(page.DRIVER.find_element(By.ID, "position").text,
                                 f"step 0 of {ops}")

    def test_a_scratch_row_appears_under_the_array_and_goes_when_released(self):
        # topdown_merge of 2 1: S1 and S2 made, filled, read back, released.
        open_page(["topdown_merge", 2, 1])
        got = page.DRIVER.execute_script(STEP_ALL, 9, "")["forward"]
        self.assertEqual([s["rows"] for s in got], [
            [], [["S1", "1 element", [0]]],
            [["S1", "1 element", [0]], ["S2", "1 element", [0]]],
            [["S1", "1 element", [2]], ["S2", "1 element", [0]]],
            [["S1", "1 element", [2]], ["S2", "1 element", [1]]],
            [["S1", "1 element", [2]], ["S2", "1 element", [1]]],
            [["S1", "1 element", [2]], ["S2", "1 element", [1]]],
            [["S1", "1 element", [2]], ["S2", "1 element", [1]]],
            [["S1", "1 element", [2]]], []])
        self.assertEqual([s["bars"] for s in got][5:8], [[2, 1], [1, 1], [1, 2]])

    def test_play_runs_a_lab_trace_to_its_end(self):
        open_page(["lomuto", 3, 1, 2])
        page.DRIVER.execute_script(PRESS + """
            document.getElementById("speed").value = document.getElementById("speed").max;
            document.getElementById("speed").dispatchEvent(new Event("input"));
            press(" ");""")
        WebDriverWait(page.DRIVER, 30).until(
            lambda d: d.find_element(By.ID, "position").text == "step 5 of 5")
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
        self.assertFalse(state["shown"])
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
                traces = traces_of(lab_events(args))
                got = page.DRIVER.execute_script(TO_END)
                self.assertEqual(got["titles"], args[0].split(","))
                self.assertEqual(got["counts"], [{k: v for k, v in t[-1].items()
                                                  if k not in ("event", "sort")}
                                                 for t in traces])
                for t in traces:
                    self.assertIn(f"{t[0]['sort']} {t[-1]['comparisons']}", got["outcome"])

    def test_a_lab_panel_beside_the_librarys_steps_through_its_operations(self):
        # The lab panel is the second: its steps go by the clock of comparisons, and back.
        args = ["quicksort,lomuto", 3, 1, 2, 5, 4]
        open_page(args)
        traces = traces_of(lab_events(args))
        got = page.DRIVER.execute_script(
            PRESS + LAB_SHOWN + """
            const end = Number(document.getElementById("slider").max);
            const seen = [];
            for (let k = 0; k <= end; ++k) { seen.push(panelState("-2")); press("ArrowRight"); }
            return seen;""")
        states = replay(traces[1])
        stops = [0] + [k + 1 for k, e in enumerate(traces[1][1:-2]) if e["event"] == "compare"]
        for k, stop in enumerate(stops):
            self.assertEqual(got[k]["bars"], states[stop]["bars"], k)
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
const before = scrollY;
press("End");
const outcome = box(document.getElementById("outcome"));
press("Home");
return {panes, outcome, height: innerHeight, before, back: scrollY};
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
        open_page(args)
        events = lab_events(args)
        got = page.DRIVER.execute_script(WATCH, len(events) - 4, ["step-text", "counts"])
        self.assertEqual(len(got["heights"]), 1, got["heights"])
        self.assertEqual(got["out"], [])
        self.assertEqual(got["hidden"], [])
        self.assertEqual(got["spilt"], [])

    def test_a_race_s_end_shows_and_goes_and_a_lab_only_race_has_no_empty_code_box(self):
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
                # With no library panel, a lab panel's code pane is its one-line note.
                if all(name in LAB for name in args[0].split(",")):
                    self.assertLess(max(b - t for t, b in got["panes"]), 40, got["panes"])


def main():
    page.TRACE = os.path.abspath(sys.argv[1])
    rest = sys.argv[2:]
    with tempfile.TemporaryDirectory(prefix="trace-lab-page-") as page.WORK:
        page.DRIVER = page.chromium()
        try:
            program = unittest.main(argv=sys.argv[:1] + rest, exit=False)
            return 0 if program.result.wasSuccessful() else 1
        finally:
            page.DRIVER.quit()


if __name__ == "__main__":
    sys.exit(main())
