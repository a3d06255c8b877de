"""What the pictures of the trace page share: the page that sortbench-trace --html writes for
some sorts of one drawn array, played part way in headless Chromium by the page's own key
handler, and saved as the window shows it, 1,400 by 900; any warning or error of the browser's
console fails it."""

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ARRAY = ["--seed", "3", "--size", "24", "--values", "30"]
WINDOW = (1400, 900)
NEEDS = ("Needs Chromium,\nChromeDriver and Selenium (Debian: chromium chromium-driver\n"
         "python3-selenium); a warning or an error in the browser's console fails it.")

# Steps the controls arguments[0] times through the page's own key handler, then returns each
# panel's step text.
STEP = """
for (let k = 0; k < arguments[0]; ++k) {
  document.dispatchEvent(new KeyboardEvent("keydown", {key: "ArrowRight", bubbles: true}));
}
return Array.from(document.querySelectorAll(".panel .step-text"), (p) => p.textContent);
"""


def browser(name, profile):
    """A headless Chromium under ChromeDriver with its own profile in profile."""
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        sys.exit(f"{name}: {sys.executable} has no Selenium (Debian package: "
                 "python3-selenium, for /usr/bin/python3)")
    binary = os.environ.get("SORTBENCH_CHROMIUM") or shutil.which("chromium")
    driver = os.environ.get("SORTBENCH_CHROMEDRIVER") or shutil.which("chromedriver")
    if not binary or not driver:
        sys.exit(f"{name}: chromium or chromedriver not found "
                 "(Debian packages: chromium chromium-driver)")
    options = webdriver.ChromeOptions()
    options.binary_location = binary
    for flag in ["--headless=new", "--disable-gpu", "--no-first-run", "--hide-scrollbars",
                 "--window-size={},{}".format(*WINDOW), f"--user-data-dir={profile}"]:
        options.add_argument(flag)
    # Chromium's sandbox will not start as root.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(driver), options=options)


def picture(name, sorts, trace, png, ticks, work):
    """Writes the page of sorts into work, plays it `ticks` steps and saves the window as png."""
    page = Path(work) / "page.html"
    r = subprocess.run([trace, sorts, "--html", str(page), *ARRAY], capture_output=True,
                       text=True, check=False)
    if r.returncode != 0:
        sys.exit(f"{name}: sortbench-trace failed: {r.stderr.strip()}")
    driver = browser(name, Path(work) / "profile")
    try:
        driver.set_window_size(*WINDOW)
        driver.get(page.as_uri())
        texts = driver.execute_script(STEP, ticks)
        driver.save_screenshot(str(png))
        logs = [e for e in driver.get_log("browser") if e["level"] in ("WARNING", "SEVERE")]
    finally:
        driver.quit()
    if logs:
        sys.exit(f"{name}: the console says {logs[0]['message']}")
    print(f"{png}: " + " | ".join(texts))


def main(name, sorts, usage, steps="TICKS"):
    """The command line of a picture tool: SORTBENCH_TRACE OUT.png [STEPS]."""
    args = sys.argv[1:]
    if args[:1] in (["--help"], ["-h"]):
        print(usage)
        return 0
    if len(args) not in (2, 3) or (len(args) == 3 and not args[2].isdigit()):
        print(f"{name}: give SORTBENCH_TRACE, OUT.png and {steps} if any (see --help)",
              file=sys.stderr)
        return 2
    ticks = int(args[2]) if len(args) == 3 else 40
    with tempfile.TemporaryDirectory(prefix=f"{name}-") as work:
        picture(name, sorts, os.path.abspath(args[0]), Path(args[1]).resolve(), ticks, work)
    return 0
