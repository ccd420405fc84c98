"""A JUnit report of (name, failure text or None) cases, as the GoogleTest
executables write them for scripts/test to add up; also printed."""

import os
from xml.sax.saxutils import quoteattr


def write_report(path, suite, results):
    """Writes the report and prints the failures; returns the exit status."""
    failures = [r for r in results if r[1] is not None]
    cases = "".join(
        "<testcase name=%s classname=%s>%s</testcase>" %
        (quoteattr(name), quoteattr(suite), "" if failure is None else "<failure message=%s/>" % quoteattr(failure))
        for name, failure in results)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as report:
        report.write('<?xml version="1.0" encoding="UTF-8"?>\n<testsuites tests="%d" failures="%d" disabled="0" '
                     'errors="0" name=%s><testsuite name=%s tests="%d" failures="%d">%s</testsuite></testsuites>\n' %
                     (len(results), len(failures), quoteattr(suite), quoteattr(suite), len(results), len(failures),
                      cases))
    for name, failure in failures:
        print("FAILED %s: %s" % (name, failure))
    print("%d cases, %d failed" % (len(results), len(failures)))
    return 1 if failures else 0
