#!/usr/bin/env python3
"""Runs one worksheet with the calvex of several builds and compares each
build's output, number by number, with the first build's.

    compare.py [--all] WORKSHEET NAME=COMMAND [NAME=COMMAND ...]

COMMAND is the program and its leading arguments, split like a shell line
("build/win64/wine-run dist/win32/calvex.exe"); "run WORKSHEET" is appended.

Texts, error lines and exit statuses must be identical. Numbers must agree to
1e-12 relative: that covers the C runtimes' exp, log and pow differing in the
last bit. A traced line (mc_PELine, mc_PFLine) may take other steps after
such a difference, and so other points: only its first and last points are
compared, to 1e-6. The first difference of each build is reported with its
worksheet line, or with --all every differing line. Exits 0 when every build
agrees with the first, 1 otherwise.
"""

import argparse
import math
import re
import shlex
import subprocess
import sys

RELATIVE_TOLERANCE = 1e-12
END_POINT_TOLERANCE = 1e-6
TRACED_LINE = re.compile(r"\bmc_(PELine|PFLine)\(")
ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*\s*:=")
# "FILE:LINE: error: ..." and "FILE:LINE: warning: ..."; the file is named as
# each build was given it.
ERROR_LINE = re.compile(r"^.*?:(\d+): ((?:error|warning): .*)$")
NUMBER = r"[-+]?(?:\d+\.?\d*(?:[eE][-+]?\d+)?|nan|inf)"
# A value splits into quoted texts, numbers and single other characters.
TOKEN = re.compile(rf'"[^"]*"|{NUMBER}|.', re.S)
IS_NUMBER = re.compile(rf"{NUMBER}$")


class Run:
    """One build's run of the worksheet: exit status, output and error lines."""

    def __init__(self, name, command, worksheet):
        self.name = name
        try:
            done = subprocess.run(shlex.split(command) + ["run", worksheet], capture_output=True, timeout=600)
        except (OSError, subprocess.TimeoutExpired) as failure:
            raise SystemExit(f"differential: {name}: cannot run {command}: {failure}")
        self.status = done.returncode
        self.out = lines_of(done.stdout)
        self.err = [without_file_name(line) for line in lines_of(done.stderr)]


def lines_of(data):
    # calvex.exe writes CRLF under Wine.
    return data.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()


def without_file_name(line):
    match = ERROR_LINE.match(line)
    return f"line {match.group(1)}: {match.group(2)}" if match else line


def printing_lines(worksheet, errors):
    """(number, text) of each worksheet line that printed a value: the
    expressions, not the assignments or the quiet lines (ending with ";"),
    except those that failed."""
    failed = {int(m.group(1)) for m in (re.match(r"line (\d+): error:", e) for e in errors) if m}
    with open(worksheet, encoding="utf-8") as source:
        for number, text in enumerate(source, 1):
            text = text.strip()
            quiet = text.endswith(";")
            if text and not text.startswith("#") and not ASSIGNMENT.match(text) and not quiet and number not in failed:
                yield number, text


def relative_difference(a, b):
    x, y = float(a), float(b)
    if x == y or (math.isnan(x) and math.isnan(y)):
        return 0.0
    if not (math.isfinite(x) and math.isfinite(y)):
        return math.inf
    return abs(x - y) / max(abs(x), abs(y))


def compare_values(ours, theirs):
    """(why they differ or None, largest relative difference) of two values."""
    a, b = TOKEN.findall(ours), TOKEN.findall(theirs)
    if len(a) != len(b):
        return "the values differ in shape or text", 0.0
    largest, numbers = 0.0, 0
    for x, y in zip(a, b):
        if IS_NUMBER.match(x) and IS_NUMBER.match(y):
            numbers += 1
            difference = relative_difference(x, y)
            largest = max(largest, difference)
            if difference > RELATIVE_TOLERANCE:
                return (f"number {numbers}: {x} vs {y}, relative difference {difference:.3g} "
                        f"> {RELATIVE_TOLERANCE:g}"), largest
        elif x != y:
            return f"text {x} vs {y}", largest
    return None, largest


def end_points(value):
    """First and last (T, P) of a traced line "[T, P, n; T, P, 0; ...]"."""
    if not (value.startswith("[") and value.endswith("]")):
        return None
    rows = [row.split(", ") for row in value[1:-1].split("; ")]
    if not all(len(row) >= 2 and IS_NUMBER.match(row[0]) and IS_NUMBER.match(row[1]) for row in rows):
        return None
    return rows[0][:2], rows[-1][:2]


def compare_traced(ours, theirs):
    a, b = end_points(ours), end_points(theirs)
    if a is None or b is None:
        return (None, 0.0) if ours == theirs else ("not both traced lines, and not equal", 0.0)
    largest = 0.0
    for which, point_a, point_b in zip(("first", "last"), a, b):
        for quantity, x, y in zip(("T", "P"), point_a, point_b):
            difference = relative_difference(x, y)
            largest = max(largest, difference)
            if difference > END_POINT_TOLERANCE:
                return (f"{which} point's {quantity}: {x} vs {y}, relative difference {difference:.3g} "
                        f"> {END_POINT_TOLERANCE:g}"), largest
    return None, largest


def shorten(text, limit=160):
    return text if len(text) <= limit else text[:limit] + " ..."


def first_difference(a, b):
    for i in range(max(len(a), len(b))):
        x = a[i] if i < len(a) else "<none>"
        y = b[i] if i < len(b) else "<none>"
        if x != y:
            return i + 1, x, y
    return None


def compare(reference, other, worksheet, report_all):
    """Reports how `other` differs from `reference`; True when it agrees."""
    label = f"differential: {other.name} vs {reference.name}"
    difference = first_difference(reference.err, other.err)
    if difference:
        number, a, b = difference
        print(f"{label}: error line {number} differs\n  {reference.name}: {a}\n  {other.name}: {b}")
        return False
    if other.status != reference.status:
        print(f"{label}: exit status {other.status}, {reference.name} {reference.status}")
        return False
    sources = list(printing_lines(worksheet, reference.err))
    if len(reference.out) != len(sources) or len(other.out) != len(sources):
        print(f"{label}: {len(other.out)} output lines, {reference.name} {len(reference.out)}; "
              f"the worksheet prints {len(sources)}")
        return False

    differing = 0
    largest = {"number": (0.0, None), "end point": (0.0, None)}
    for (number, source), ours, theirs in zip(sources, reference.out, other.out):
        traced = TRACED_LINE.search(source)
        why, difference = (compare_traced if traced else compare_values)(ours, theirs)
        kind = "end point" if traced else "number"
        if difference > largest[kind][0]:
            largest[kind] = (difference, number)
        if why:
            differing += 1
            print(f"{label}: {worksheet}:{number}: {source}\n  {why}\n"
                  f"  {reference.name}: {shorten(ours)}\n  {other.name}: {shorten(theirs)}")
            if not report_all:
                return False
    if differing:
        print(f"{label}: {differing} of {len(sources)} lines differ")
        return False
    summary = ", ".join(f"{kind}s {value:.3g}" + (f" (line {line})" if line else "")
                        for kind, (value, line) in largest.items())
    print(f"{label}: all {len(sources)} lines agree; largest relative differences: {summary}")
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--all", action="store_true", help="report every differing line, not only the first")
    parser.add_argument("worksheet")
    parser.add_argument("builds", nargs="+", metavar="NAME=COMMAND")
    args = parser.parse_args()
    if len(args.builds) < 2 or not all("=" in build for build in args.builds):
        parser.error("give at least two builds as NAME=COMMAND")
    runs = [Run(*build.split("=", 1), args.worksheet) for build in args.builds]
    agree = [compare(runs[0], other, args.worksheet, args.all) for other in runs[1:]]
    return 0 if all(agree) else 1


if __name__ == "__main__":
    sys.exit(main())
