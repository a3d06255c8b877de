"""The trace page's own routines and its panels side by side, in headless Chromium, read by what
the page shows (the harness of trace_page_test.py): arrays typed or drawn in the page, sorted by
the library's routines compiled to WebAssembly, trace what the command line traces; a page of
several sorts plays each to its own counts, lighting the code line of each step; its messages and
its form move nothing.

usage: trace_race_page_test.py SORTBENCH_TRACE [unittest arguments]
       trace_race_page_test.py SORTBENCH_TRACE --step-times   (a step of two panels, 1,000 each)
The page's routines are expected unless SORTBENCH_PAGE_ROUTINES is 0 (the build left them out).
"""

import json
import os
import re
import statistics
import subprocess
import sys
from pathlib import Path

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

import trace_page_test as page
from trace_page_test import NAMED, PAINT, PRESS, SHOWN, PageCase, json_lines, open_page, shown
from trace_steps import page_steps, states, traces_of

SOURCE = (Path(__file__).resolve().parent.parent / "src" / "tris.cpp").read_text().splitlines()
ROUTINES = os.environ.get("SORTBENCH_PAGE_ROUTINES", "1") != "0"
LONG_MIN, LONG_MAX = -2**31, 2**31 - 1


def spread(n, seed):
    """n values over the whole 32-bit range, the same for a seed."""
    out, x = [], seed
    for _ in range(n):
        x = (x * 1664525 + 1013904223) % 2**32
        out.append(x - 2**32 if x >= 2**31 else x)
    return out


# The lab sorts the program holds, from variants/.
LAB_SORTS = ["hoare", "lomuto", "one_buffer_merge", "three_way", "topdown_merge"]

TYPED = {
    "one element": [42],
    "duplicates": [5, 3, 8, 3, 1, 3, 5, 5],
    "negatives": [-1, -7, 0, -3, -7, 2, -100],
    "sorted": list(range(1, 10)),
    "all equal": [4] * 6,
    "the extremes": [LONG_MAX, LONG_MIN, 0, -1, LONG_MAX, LONG_MIN, 1],
    "1000 spread": spread(1000, 7),
}
# (seed, size, values): none, one, the largest values the page draws, 1,000 elements.
DRAWN = [(0, 12, 10), (7, 0, 10), (1, 1, 1), (4294967295, 50, LONG_MAX), (123456, 1000, 10)]

# Fills the form's fields, arguments[0] as {id: value}, and presses the button arguments[1];
# returns the trace the page then holds and what it shows.
MAKE = SHOWN + """
const [fields, button] = arguments;
for (const [id, v] of Object.entries(fields)) {
  const field = document.getElementById(id);
  field.value = v;
  field.dispatchEvent(new Event("change"));
}
document.getElementById(button).click();
return {trace: document.getElementById("trace").textContent, shown: shown(),
        origin: document.getElementById("origin").textContent,
        open: document.getElementById("make-here").open};
"""


def form(sorts, **fields):
    """The form's fields for sorts (one to three, in the panels' order) and the others given."""
    padded = list(sorts) + [""] * (3 - len(sorts))
    chosen = {f"make-sort-{k + 1}": s for k, s in enumerate(padded)}
    return {**chosen, **{f"make-{name}": str(v) for name, v in fields.items()}}


class Routines(PageCase):
    def setUp(self):
        super().setUp()
        if not ROUTINES:
            self.skipTest("the build left the page's routines out")
        open_page(["quicksort", 5, 3, 8, 3, 1, 3])
        WebDriverWait(page.DRIVER, 20).until(
            lambda d: d.find_element(By.ID, "make-here").get_attribute("hidden") is None)
        page.DRIVER.execute_script('document.getElementById("make-here").open = true;')

    def make(self, fields, button):
        return page.DRIVER.execute_script(MAKE, fields, button)

    def test_a_shape_or_the_worst_case_traces_as_the_command_line_does(self):
        # A shape of the form's menu for each sort, as --shape draws it; for a lab sort, the
        # worst case McIlroy's adversary builds against it, as --adversary does.
        for sort in ("quicksort", "merge", "insertion", "lomuto", "three_way"):
            for shape in ("ascending", "sawtooth:3", "pipe_organ", "few_swaps:2"):
                with self.subTest(sort=sort, shape=shape):
                    got = self.make(form([sort], seed=5, size=12, count=10, shape=shape),
                                    "make-drawn")
                    self.assertEqual(got["shown"]["message"], "")
                    self.assertEqual(got["trace"], json_lines(
                        [sort, "--seed", 5, "--size", 12, "--shape", shape]))
                    self.assertEqual(got["origin"],
                                     f"drawn with seed 5, size 12, shape {shape}, here")
                    page.DRIVER.execute_script(
                        'document.getElementById("make-here").open = true;')
        for sorts in (["lomuto"], ["hoare"], ["topdown_merge"], ["three_way", "quicksort"]):
            with self.subTest(worst=sorts):
                got = self.make(form(sorts, size=40), "make-worst")
                self.assertEqual(got["shown"]["message"], "")
                self.assertEqual(got["trace"], json_lines(
                    [",".join(sorts), "--adversary", "--size", 40]))
                self.assertEqual(got["origin"], "the worst case McIlroy's adversary built "
                                 f"against {sorts[0]}, size 40, here")
                page.DRIVER.execute_script('document.getElementById("make-here").open = true;')
        # A library sort first: no worst case to build; a shape that is none: its one line.
        disabled = page.DRIVER.execute_script("""
            const first = document.getElementById("make-sort-1");
            first.value = "merge";
            first.dispatchEvent(new Event("change"));
            return document.getElementById("make-worst").disabled;""")
        self.assertTrue(disabled)
        before = page.picture()
        got = self.make(form(["merge"], seed=1, size=12, shape="sawtooth:0"), "make-drawn")
        self.assertTrue(got["shown"]["message"].startswith("--shape: "), got["shown"]["message"])
        self.assertEqual(page.picture(), before)

    def test_a_typed_array_traces_as_the_command_line_does(self):
        for sort in ("quicksort", "merge", "insertion"):
            for name, values in TYPED.items():
                with self.subTest(sort=sort, array=name):
                    got = self.make(form([sort], values=" ".join(map(str, values))),
                                    "make-typed")
                    self.assertEqual(got["shown"]["message"], "")
                    self.assertEqual(got["trace"], json_lines([sort, *values]))
                    self.assertEqual(got["shown"]["bars"], values)
                    self.assertEqual(got["origin"], "the values typed here")
                    self.assertFalse(got["open"])
                    page.DRIVER.execute_script(
                        'document.getElementById("make-here").open = true;')

    def test_a_drawn_array_is_the_command_line_s_draw(self):
        for sort in ("quicksort", "merge", "insertion"):
            for seed, size, values in DRAWN:
                with self.subTest(sort=sort, seed=seed, size=size, values=values):
                    got = self.make(form([sort], seed=seed, size=size, count=values),
                                    "make-drawn")
                    self.assertEqual(got["trace"], json_lines(
                        [sort, "--seed", seed, "--size", size, "--values", values]))
                    self.assertEqual(got["origin"], f"drawn with seed {seed}, size {size}, "
                                                    f"values {values}, here")

    def test_a_lab_sort_s_arrays_trace_as_the_command_line_does(self):
        # The variants, compiled into the page's routines with the lab's counting element:
        # typed arrays and a draw, each the very trace of sortbench-trace NAME --json.
        typed = {name: TYPED[name] for name in ("one element", "duplicates", "negatives",
                                                "the extremes")}
        for sort in LAB_SORTS:
            # A page of that sort, whose form offers it first.
            open_page([sort, 3, 1, 2])
            WebDriverWait(page.DRIVER, 20).until(
                lambda d: d.find_element(By.ID, "make-here").get_attribute("hidden") is None)
            self.assertEqual(page.DRIVER.execute_script(
                'return document.getElementById("make-sort-1").value;'), sort)
            page.DRIVER.execute_script('document.getElementById("make-here").open = true;')
            for name, values in typed.items():
                with self.subTest(sort=sort, array=name):
                    got = self.make(form([sort], values=",".join(map(str, values))),
                                    "make-typed")
                    self.assertEqual(got["shown"]["message"], "")
                    self.assertEqual(got["trace"], json_lines([sort, "--", *values]))
                    self.assertEqual(got["shown"]["bars"], values)
                    page.DRIVER.execute_script(
                        'document.getElementById("make-here").open = true;')
            with self.subTest(sort=sort, array="drawn"):
                got = self.make(form([sort], seed=5, size=40, count=9), "make-drawn")
                self.assertEqual(got["trace"], json_lines(
                    [sort, "--seed", 5, "--size", 40, "--values", 9]))
                page.DRIVER.execute_script('document.getElementById("make-here").open = true;')

    def test_sorts_side_by_side_trace_as_the_command_line_does(self):
        for sorts, fields, args in [
                (["merge", "quicksort"], {"values": "5 3 8 3 1 3"}, [5, 3, 8, 3, 1, 3]),
                (["insertion", "merge", "quicksort"], {"seed": 3, "size": 30, "count": 7},
                 ["--seed", 3, "--size", 30, "--values", 7])]:
            with self.subTest(sorts=sorts):
                got = self.make(form(sorts, **fields),
                                "make-typed" if "values" in fields else "make-drawn")
                self.assertEqual(got["trace"], json_lines([",".join(sorts), *args]))
                titles = page.DRIVER.execute_script(
                    'return Array.from(document.querySelectorAll(".panel-title"), '
                    '(t) => t.textContent)')
                self.assertEqual(titles, sorts)
                page.DRIVER.execute_script('document.getElementById("make-here").open = true;')

    def test_what_the_routines_cannot_take_gets_one_line_and_the_trace_shown_stays(self):
        before = page.picture()
        for fields, button, said in [
                (form(["merge"], values="2147483648"), "make-typed",
                 "value 2147483648 is out of range (-2147483648 to 2147483647)"),
                (form(["merge"], values="-2147483649"), "make-typed",
                 "value -2147483649 is out of range (-2147483648 to 2147483647)"),
                (form(["merge"], values="1 2 x"), "make-typed",
                 "value 'x' is not an integer (-2147483648 to 2147483647)"),
                (form(["merge"], values=" ".join(["1"] * 1001)), "make-typed",
                 "more than 1000 values to sort: the trace is for reading"),
                (form(["merge"], values=""), "make-typed", "type the values to sort, or draw them"),
                (form(["merge", "merge"], values="1"), "make-typed",
                 "merge is chosen twice: each sort runs once"),
                (form(["merge"], size=12, count=2147483648, seed=1), "make-drawn",
                 "values 2147483648 is out of range (1 to 2147483647)"),
                (form(["merge"], size=1001, count=10, seed=1), "make-drawn",
                 "size 1001 is out of range (0 to 1000)")]:
            with self.subTest(said=said):
                got = self.make(fields, button)
                self.assertEqual(got["shown"]["message"], said)
                self.assertTrue(got["open"])
                self.assertEqual(page.picture(), before)

    def test_the_form_offers_the_page_s_own_sorts_first(self):
        for sorts, chosen in (("merge", ["merge", "", ""]),
                              ("quicksort,merge", ["quicksort", "merge", ""]),
                              ("insertion,merge,quicksort", ["insertion", "merge", "quicksort"])):
            with self.subTest(sorts):
                open_page([sorts, 5, 3, 8, 3, 1, 3])
                WebDriverWait(page.DRIVER, 20).until(
                    lambda d: d.find_element(By.ID, "make-here").get_attribute("hidden") is None)
                offered = page.DRIVER.execute_script(
                    'return [1, 2, 3].map((k) => document.getElementById(`make-sort-${k}`).value);')
                self.assertEqual(offered, chosen)

    def test_a_page_without_its_routines_offers_no_form(self):
        path = Path(page.WORK) / "bare.html"
        page.run_trace("merge", "--html", path, 2, 1)
        html = path.read_text()
        path.write_text(re.sub(r'(id="routines">)[^<]*', r"\1", html))
        page.DRIVER.get(path.as_uri())
        self.assertFalse(page.DRIVER.find_element(By.ID, "make-here").is_displayed())
        self.assertEqual(shown()["bars"], [2, 1])


def stops(steps):
    """The steps a trace has played after each tick of the side-by-side clock: each comparison
    ends a tick, and the steps after the last make one more."""
    out = [0] + [k + 1 for k, e in enumerate(steps) if e["event"] == "compare"]
    return out + [len(steps)] if out[-1] < len(steps) else out


def race_steps(sorts, args):
    """Each sort's steps in the page, from its own trace of the same array."""
    return [page_steps(t) for t in traces_of(json_lines([",".join(sorts), *args]))]


# The merge's three ways to merge, by the branch that their code lines follow.
BRANCHES = ["if (n1 == 1 && n2 == 1) {", "if (size - first < kBranchlessMergeMax) {",
            "if (*left < *right) {"]


def branch(number):
    """The merge branch that line `number` of src/tris.cpp is in: the nearest above it, itself
    included."""
    for k in range(number - 1, -1, -1):
        for b in BRANCHES:
            if SOURCE[k].strip() == b:
                return b
    return None


def merge_line(e, before, unit):
    """What the line lit after the merge's step e holds (before: the step before it), and for a
    comparison or a write into the array the branch it is in: single elements, runs shorter than
    512 elements, longer."""
    kind = e["event"]
    if kind in ("scratch", "release"):
        left = e["row"] % 2 == 1
        return ("HeapArray ag = allocateArray(n1);" if left else
                "HeapArray ad = allocateArray(n2);") if kind == "scratch" else \
            ("ag.reset();" if left else "ad.reset();"), None
    size = unit["size"] - unit["first"]
    way = BRANCHES[0] if unit["middle"] - unit["first"] == 1 and size == 2 else \
        BRANCHES[1] if size < 512 else BRANCHES[2]
    if kind == "compare":
        return ("if (*left < *right) {" if way == BRANCHES[2] else
                "const bool takeLeft = head < other;"), way
    if e["to"]["row"] != 0:
        return ("copySousTable(A, ag.get(), first, n1);" if e["to"]["row"] % 2 == 1 else
                "copySousTable(A, ad.get(), middle, n2);"), None
    left = e["from"]["row"] % 2 == 1
    if before["event"] == "compare":
        return {BRANCHES[0]: "out[0] = takeLeft ? head : other;",
                BRANCHES[1]: "*out++ = takeLeft ? head : other;",
                BRANCHES[2]: "*out++ = *left++;" if left else "*out++ = *right++;"}[way], way
    if way == BRANCHES[0]:
        return "out[1] = takeLeft ? other : head;", way
    return f"copyRun({'left' if left else 'right'}, out", None


def expected_line(sort, steps, k, unit):
    """What the line lit after steps[k] holds, and for a merge's comparison or write the branch
    it is in; the end lights none."""
    e = steps[k]
    kind = e["event"]
    if kind == "after":
        return None, None
    if sort == "merge" and kind in ("scratch", "release", "compare", "write"):
        return merge_line(e, steps[k - 1], unit)
    size = e.get("size", 0) - e.get("first", 0)
    if kind == "write":
        kind = "land" if e["from"]["row"] == "local" else "shift"
    if kind == "exchange":
        kind = "pivot" if e["b"]["index"] == unit["size"] - 1 else kind
    return {
        ("quicksort", "call"): "const hooks::Frame frame(A, first, size);",
        ("quicksort", "return"): "}",
        ("quicksort", "start"): "hooks::Partition hook(A, first, size);",
        ("quicksort", "compare"): "hook.comparison(i, j, x <= pivot);",
        ("quicksort", "exchange"): "hook.exchange(i, j);",
        ("quicksort", "pivot"): "hook.exchange(i, last);",
        ("quicksort", "partition"): "hook.end(middle);",
        ("merge", "call"): "const hooks::Call call(A, first, size);",
        ("merge", "return"): "return;" if size <= 1 else "}",
        ("merge", "start"): "hooks::Merge hook(A, first, middle, size);",
        ("merge", "merge"): "hook.end();",
        ("insertion", "start"): "hook.keyStart(i);",
        ("insertion", "compare"): "hook.comparison(j, cle < A[j - 1]);",
        ("insertion", "shift"): "A[j] = A[j - 1];",
        ("insertion", "land"): "A[j] = cle;",
        ("insertion", "insertion"): "hook.placed(i, j);",
    }[sort, kind], None


# Steps the clock through every tick, keeping each panel's lit line (its number and text), its
# step's text and the places its text names that show another value.
WALK = PRESS + SHOWN + NAMED + """
const ticks = arguments[0];
const panels = () => Array.from(document.querySelectorAll(".panel"));
const out = [];
for (let t = 0; t <= ticks; ++t) {
  out.push(panels().map((p) => {
    const lit = p.querySelector(".code-line.lit");
    return [lit ? Number(lit.firstChild.textContent) : 0, lit ? lit.lastChild.textContent : "",
            p.querySelector(".step-text").textContent, named(p)];
  }));
  if (t < ticks) { press("ArrowRight"); }
}
return {out, position: position(), outcome: document.getElementById("outcome").hidden ? "" :
        document.getElementById("outcome").textContent,
        counts: Array.from(document.querySelectorAll(".counts"), (table) =>
            Object.fromEntries(Array.from(table.querySelectorAll("td.count"),
                (c) => [c.dataset.count, Number(c.textContent)])))};
"""


class Race(PageCase):
    def walk(self, sorts, args):
        """Opens the page of sorts side by side and steps through it; returns each sort's steps,
        the steps each has played after each tick, and what the walk saw."""
        open_page([",".join(sorts), *args])
        steps = race_steps(sorts, args)
        clock = [stops(s) for s in steps] if len(sorts) > 1 else \
            [list(range(len(steps[0]) + 1))]
        ticks = max(len(c) for c in clock) - 1
        return steps, clock, ticks, page.DRIVER.execute_script(WALK, ticks)

    def test_each_panel_ends_with_its_sort_s_own_counts_and_the_race_s_outcome(self):
        for sorts, args in [(["quicksort", "merge"], [5, 3, 8, 3, 1, 3]),
                            (["merge", "quicksort", "insertion"],
                             ["--seed", 4, "--size", 40, "--values", 9])]:
            with self.subTest(sorts=sorts):
                steps, clock, ticks, seen = self.walk(sorts, args)
                # Each sort of the array drawn for the first, on its own.
                array = next(e for e in traces_of(json_lines([sorts[0], *args]))[0]
                             if e["event"] == "before")["array"]
                alone = [json.loads(json_lines([s, *array]).splitlines()[-1]) for s in sorts]
                self.assertEqual(seen["counts"], [{k: v for k, v in c.items()
                                                   if k not in ("event", "sort")}
                                                  for c in alone])
                self.assertEqual(seen["position"], f"step {ticks} of {ticks}")
                finished = sorted(range(len(sorts)), key=lambda p: len(clock[p]))
                self.assertTrue(seen["outcome"].startswith("Finished: " + ", then ".join(
                    f"{sorts[p]} at step {len(clock[p]) - 1}" for p in finished)),
                    seen["outcome"])
                fewest = min(c["comparisons"] for c in alone)
                for s, c in zip(sorts, alone):
                    ratio = "" if c["comparisons"] == fewest else \
                        f" ({c['comparisons'] / fewest:.2f} times the fewest)"
                    self.assertIn(f"{s} {c['comparisons']}{ratio}", seen["outcome"])

    def test_the_lit_line_is_the_step_s_and_the_text_says_what_the_page_shows(self):
        # Alone, every step shows; side by side, each panel's comparisons. At 600 elements the
        # merges of 512 or more take the branch that long runs take; at 512, the last merge is
        # of exactly 512, the bound, and takes it too.
        for sorts, args in [(["quicksort"], [5, 3, 8, 3, 1, 3]),
                            (["quicksort"], [7, 7, 7]),
                            (["merge"], [1, 3, 3, 2, 3, 4]),
                            (["insertion"], [3, 1, 2, 2, -1]),
                            (["quicksort", "merge"], [5, 3, 8, 3, 1, 3]),
                            (["insertion", "quicksort"], [3, 1, 2, 2]),
                            (["merge", "quicksort"], ["--seed", 5, "--size", 600,
                                                      "--values", LONG_MAX]),
                            (["merge", "quicksort"], ["--seed", 6, "--size", 512,
                                                      "--values", LONG_MAX])]:
            with self.subTest(sorts=sorts, args=args[:3]):
                steps, clock, _, seen = self.walk(sorts, args)
                units = [[s["unit"] for s in states(t)]
                         for t in traces_of(json_lines([",".join(sorts), *args]))]
                ways = set()
                named = 0
                for t, row in enumerate(seen["out"]):
                    for p, (number, text, step_text, (says, wrong)) in enumerate(row):
                        at = clock[p][min(t, len(clock[p]) - 1)]
                        where = f"step {t}, {sorts[p]}'s {at}: {step_text}"
                        self.assertEqual(wrong, [], where)
                        named += says
                        if at == 0:
                            self.assertEqual((number, text), (0, ""), where)
                            continue
                        # The work under way at the step, or the one it ends.
                        unit = units[p][at] or units[p][at - 1]
                        want, way = expected_line(sorts[p], steps[p], at - 1, unit)
                        if want is None:
                            self.assertEqual((number, text), (0, ""), where)
                            continue
                        self.assertEqual(text, SOURCE[number - 1], where)
                        self.assertIn(want, text, where)
                        if way is not None:
                            self.assertEqual(branch(number), way, where)
                            ways.add(way)
                # Every comparison names its two places, many other steps one or two.
                compared = sum(e["event"] == "compare" for s in steps for e in s)
                self.assertGreaterEqual(named, 2 * min(compared, len(seen["out"])))
                if "--size" in args:
                    self.assertEqual(ways, set(BRANCHES))


# Whether each element named is in the window, whole, and shown at its middle (no message or
# form over it); arguments[0] lists their ids.
IN_VIEW = """
return arguments[0].filter((id) => {
  const e = document.getElementById(id);
  const r = e.getBoundingClientRect();
  const top = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  return r.top < 0 || r.bottom > innerHeight || r.right > innerWidth ||
      !(top !== null && (e.contains(top) || top.contains(e)));
});
"""
PLACES = """
return arguments[0].map((id) =>
    JSON.stringify(document.getElementById(id).getBoundingClientRect()));
"""


class Layout(PageCase):
    def setUp(self):
        super().setUp()
        page.DRIVER.set_window_size(1400, 900)
        self.addCleanup(page.DRIVER.set_window_size, 1280, 900)

    def test_a_message_moves_nothing_and_the_form_opens_by_its_link_covering_nothing(self):
        seen = ["controls", "legend", "counts", "slider"]
        for args in [["quicksort", "--seed", 5, "--size", 1000],
                     ["merge", "--seed", 5, "--size", 100]]:
            with self.subTest(args=args[:1]):
                open_page(args)
                places = page.DRIVER.execute_script(PLACES, seen)
                self.assertEqual(page.DRIVER.execute_script(IN_VIEW, seen), [])
                page.DRIVER.find_element(By.ID, "file").send_keys(
                    str(Path(page.WORK) / "page.html"))
                WebDriverWait(page.DRIVER, 10).until(lambda _: shown()["message"])
                self.assertEqual(page.DRIVER.execute_script(IN_VIEW, seen + ["message"]), [])
                self.assertEqual(page.DRIVER.execute_script(PLACES, seen), places)
                if ROUTINES:
                    # Under its link, over nothing: the controls below it, in view.
                    page.DRIVER.execute_script(
                        'document.getElementById("make-here").open = true;')
                    self.assertEqual(page.DRIVER.execute_script(
                        IN_VIEW, ["make", "make-here", "controls", "message"]), [])
                    link, form = page.DRIVER.execute_script(
                        'return ["make-here", "make"].map((id) => '
                        'document.getElementById(id).getBoundingClientRect().top);')
                    self.assertLess(form - link, 40)
                    page.DRIVER.execute_script(
                        'document.getElementById("make-here").open = false;')
                page.DRIVER.find_element(By.ID, "message").click()
                self.assertEqual(shown()["message"], "")

    def test_the_call_keys_go_over_a_call_and_to_the_next(self):
        # The quicksort example's calls: [0, 6) from step 1 to 35, [4, 6) from 13 to 20; its
        # end is step 36.
        open_page(["quicksort", 5, 3, 8, 3, 1, 3])
        got = page.DRIVER.execute_script(PRESS + SHOWN + """
            const out = [];
            for (const key of ["n", "n", "o", "o", "Home", "N", "O"]) {
              press(key);
              out.push(position());
            }
            document.getElementById("to-start").click();
            document.getElementById("next-call").click();
            document.getElementById("next-call").click();
            out.push(position());
            document.getElementById("over").click();
            out.push(position());
            return out;""")
        self.assertEqual(got, [f"step {k} of 36" for k in (1, 13, 20, 35, 0, 1, 35, 13, 20)])

    def test_a_merged_element_keeps_its_run_s_colour_while_its_buffer_lives(self):
        _, steps, _ = open_page(["merge", 1, 3, 3, 2, 3, 4])
        checks = []
        runs = {}
        meaning = ["written from an even row", "written from an odd row"]
        for k, e in enumerate(steps):
            if e["event"] == "write" and e["to"]["row"] == 0:
                runs[e["to"]["index"]] = e["from"]["row"]
            elif e["event"] == "release":
                runs = {at: row for at, row in runs.items() if row != e["row"]}
            # The element a step writes shows the write's mark at that step.
            written = e["to"]["index"] if e["event"] == "write" else -1
            checks.append([k + 1, [[at, meaning[row % 2]] for at, row in sorted(runs.items())
                                   if at != written]])
        wrong = page.DRIVER.execute_script(PRESS + PAINT + """
            const wrong = [];
            for (const [step, runs] of arguments[0]) {
              press("ArrowRight");
              for (const [k, meaning] of runs) {
                const pixels = column(Number(k), 4, false)[legend(meaning)] || 0;
                if (pixels < 8) { wrong.push({step, k, meaning, pixels}); }
              }
            }
            return wrong;""", checks)
        self.assertEqual(wrong, [])

    def test_the_readme_picture_is_two_panels_mid_sort_as_the_page_shows_them(self):
        png = Path(page.WORK) / "race.png"
        tool = Path(__file__).resolve().parent.parent / "tools" / "race-picture"
        r = subprocess.run([sys.executable, tool, page.TRACE, png, "40"], capture_output=True,
                           text=True, check=False)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        open_page(["quicksort,merge", "--seed", 3, "--size", 24, "--values", 30])
        texts = page.DRIVER.execute_script(PRESS + """
            for (let k = 0; k < 40; ++k) { press("ArrowRight"); }
            return Array.from(document.querySelectorAll(".panel .step-text"),
                              (p) => p.textContent);""")
        self.assertEqual(len(texts), 2)
        self.assertEqual(r.stdout, f"{png}: {' | '.join(texts)}\n")
        head = png.read_bytes()[:24]
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(int.from_bytes(head[16:20], "big"), 1400)


# Times one step of the clock at points spread over a race (see trace_page_test.STEP_TIMES).
def step_times():
    print("ms a step at 1,000 elements, two panels: the key's handler, then style and layout; "
          "median, 99th percentile, max of 400")
    for sorts, seed, values in [("quicksort,merge", 5, LONG_MAX), ("quicksort,merge", 5, 10)]:
        args = [sorts, "--seed", seed, "--size", 1000, "--values", values]
        open_page(args)
        ticks = int(shown()["position"].split()[-1])
        for key in ("ArrowRight", "ArrowLeft"):
            times = sorted(page.DRIVER.execute_script(page.STEP_TIMES, ticks, 400, key))
            print(f"{sorts} values {values:10} {ticks:7} steps {key:10} "
                  f"{statistics.median(times):6.2f} {times[int(len(times) * 0.99)]:6.2f} "
                  f"{times[-1]:6.2f}")


def main():
    page.TRACE = os.path.abspath(sys.argv[1])
    return page.run_in_browser("trace-race-", sys.argv[2:], {"--step-times": step_times})


if __name__ == "__main__":
    sys.exit(main())
