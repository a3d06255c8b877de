"""The page of a sortbench-trace made in a project of one's own: examples/lab_sort, built against
this build installed, whose page holds its own routines with the project's lab sort compiled in
(shell_sort). Arrays typed in its form, and drawn, trace as that program's --json does, event for
event, in headless Chromium (the harness of trace_page_test.py).

usage: lab_sort_page_test.py CMAKE BUILD_DIR CXX [unittest arguments]
The routines are expected unless SORTBENCH_PAGE_ROUTINES is 0 (the build left them out).
"""

import os
import subprocess
import sys
from pathlib import Path

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

import trace_page_test as page
from trace_page_test import PageCase, json_lines, open_page

SOURCE = Path(__file__).resolve().parent.parent
ROUTINES = os.environ.get("SORTBENCH_PAGE_ROUTINES", "1") != "0"
CMAKE = BUILD = CXX = ""
LONG_MIN, LONG_MAX = -2**31, 2**31 - 1

# Arrays typed in the form: one element, duplicates, negatives, the page's extremes.
TYPED = [[42], [5, 3, 8, 3, 1, 3, 5, 5], [-1, -7, 0, -3, -7, 2, -100],
         [LONG_MAX, LONG_MIN, 0, -1, LONG_MAX, LONG_MIN, 1]]

# Fills the form and presses its button arguments[1]; returns the trace the page then holds and
# the message shown.
MAKE = """
const [fields, button] = arguments;
for (const [id, v] of Object.entries(fields)) { document.getElementById(id).value = v; }
document.getElementById(button).click();
return {trace: document.getElementById("trace").textContent,
        message: document.getElementById("message").textContent};
"""


def build_example(work):
    """Installs the build under work and builds examples/lab_sort against it; returns its trace."""
    prefix = Path(work) / "prefix"
    build = Path(work) / "lab_sort"
    for step in ([CMAKE, "--install", BUILD, "--prefix", prefix],
                 [CMAKE, "-S", SOURCE / "examples" / "lab_sort", "-B", build,
                  f"-DCMAKE_PREFIX_PATH={prefix}", f"-DCMAKE_CXX_COMPILER={CXX}",
                  "-DCMAKE_BUILD_TYPE=Release"],
                 [CMAKE, "--build", build]):
        r = subprocess.run(step, capture_output=True, text=True, timeout=600, check=False)
        if r.returncode != 0:
            raise AssertionError(f"{' '.join(map(str, step))}:\n{r.stdout}{r.stderr}")
    return str(build / "sortbench-trace")


class OwnSort(PageCase):
    def setUp(self):
        super().setUp()
        if not ROUTINES:
            self.skipTest("the build left the page's routines out")
        open_page(["shell_sort", 3, 1, 2])
        WebDriverWait(page.DRIVER, 20).until(
            lambda d: d.find_element(By.ID, "make-here").get_attribute("hidden") is None)
        page.DRIVER.execute_script('document.getElementById("make-here").open = true;')

    def make(self, fields, button):
        fields = {"make-sort-1": "shell_sort", "make-sort-2": "", "make-sort-3": "", **fields}
        return page.DRIVER.execute_script(MAKE, fields, button)

    def test_the_form_offers_the_project_s_sort_first(self):
        self.assertEqual(page.DRIVER.execute_script(
            'return document.getElementById("make-sort-1").value;'), "shell_sort")

    def test_typed_and_drawn_arrays_trace_as_the_project_s_command_line_does(self):
        for values in TYPED:
            with self.subTest(values=values):
                got = self.make({"make-values": " ".join(map(str, values))}, "make-typed")
                self.assertEqual(got["message"], "")
                self.assertEqual(got["trace"], json_lines(["shell_sort", "--", *values]))
        for seed, size, count in [(5, 40, 9), (1, 1000, 2147483647)]:
            with self.subTest(seed=seed, size=size):
                got = self.make({"make-seed": seed, "make-size": size, "make-count": count},
                                "make-drawn")
                self.assertEqual(got["trace"], json_lines(
                    ["shell_sort", "--seed", seed, "--size", size, "--values", count]))


def main():
    global CMAKE, BUILD, CXX
    CMAKE, BUILD, CXX = sys.argv[1:4]

    def build(work):
        page.TRACE = build_example(work)

    return page.run_in_browser("lab-sort-page-", sys.argv[4:], setup=build)


if __name__ == "__main__":
    sys.exit(main())
