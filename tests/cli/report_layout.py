#!/usr/bin/env python3
"""The layout of `calvex run --html` in headless Chromium, on the shipped
examples: each report is laid out at two window widths, and a script in the
page measures what was rendered. The page never scrolls sideways as a whole;
a wide matrix scrolls within its own cell; every source cell keeps a
readable width. Writes a JUnit report as the GoogleTest executables do.

    report_layout.py REPORT WORK_DIR CHROMIUM CALVEX EXAMPLE...
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from junit import write_report  # noqa: E402

REPORT, WORK, CHROMIUM, CALVEX = sys.argv[1:5]
EXAMPLES = sys.argv[5:]

# A source cell narrower than this holds too few characters of a line to read.
READABLE_PIXELS = 250

MEASURE = """<script>
const sheet = document.querySelector("table.sheet").getBoundingClientRect();
const cells = [...document.querySelectorAll("td.source")].map(td => td.getBoundingClientRect().width);
const scrolls = [...document.querySelectorAll("div.scroll")].map(div =>
    [div.clientWidth, div.scrollWidth, div.parentElement.getBoundingClientRect().width]);
const out = document.createElement("pre");
out.id = "measured";
out.textContent = JSON.stringify({window: window.innerWidth, page: document.documentElement.scrollWidth,
                                  sheet: sheet.width, sources: cells, scrolls: scrolls});
document.body.appendChild(out);
</script>
"""

results = []


def check(name, condition, detail):
    results.append((name, None if condition else detail))


def measure(page, width):
    """The page's measurements in a window `width` pixels wide."""
    profile = tempfile.mkdtemp(prefix="calvex_chromium_")
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
             "--window-size=%d,900" % width, "--virtual-time-budget=10000", "--dump-dom"]
    # Chromium will not start as root without it; it is never passed otherwise.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")
    try:
        done = subprocess.run([CHROMIUM] + flags + ["file://" + os.path.abspath(page)], capture_output=True,
                              timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    found = re.search(rb'<pre id="measured">(.*?)</pre>', done.stdout, re.S)
    if not found:
        return None
    return json.loads(found.group(1).decode("utf-8").replace("&quot;", '"').replace("&amp;", "&"))


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
wide_matrices = 0
for example in EXAMPLES:
    name = os.path.splitext(os.path.basename(example))[0]
    page = os.path.join(WORK, name + ".html")
    done = subprocess.run([CALVEX, "run", example, "--html", page], capture_output=True, cwd=WORK, timeout=300)
    check(name + "_runs", done.returncode == 0 and os.path.exists(page),
          "status %d: %s" % (done.returncode, done.stderr.decode("utf-8", "replace")))
    if not os.path.exists(page):
        continue
    with open(page, encoding="utf-8") as f:
        html = f.read()
    measured_page = os.path.join(WORK, name + ".measured.html")
    with open(measured_page, "w", encoding="utf-8") as f:
        f.write(html.replace("</body>", MEASURE + "</body>"))
    for width in (1280, 800):
        label = "%s_%d" % (name, width)
        m = measure(measured_page, width)
        check(label + "_measured", m is not None, "Chromium gave no measurements")
        if m is None:
            continue
        check(label + "_page_fits", m["page"] <= m["window"],
              "the page is %d px wide in a %d px window" % (m["page"], m["window"]))
        narrowest = min(m["sources"]) if m["sources"] else 0
        check(label + "_sources_readable", narrowest >= READABLE_PIXELS,
              "a source cell is %.0f px wide (at least %d)" % (narrowest, READABLE_PIXELS))
        for k, (client, scroll, cell) in enumerate(m["scrolls"]):
            if client > cell + 0.5:
                check(label + "_matrix_%d_in_its_cell" % k, False, "a matrix %d px wide in a %.0f px cell" % (client, cell))
        if width == 1280:
            wide_matrices += sum(1 for client, scroll, _ in m["scrolls"] if scroll > client)
# The debutaniser's profile is wider than any such window: it must scroll in
# its cell, or the test measured nothing that matters.
check("a_wide_matrix_scrolls", wide_matrices > 0, "no matrix was wider than its cell")

shutil.rmtree(WORK, ignore_errors=True)
sys.exit(write_report(REPORT, "ReportLayout", results))
