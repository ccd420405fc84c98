#!/usr/bin/env python3
"""The staged calvex with the reference library, as a user runs it: tables
of command lines with their exit status, standard output and standard error,
and with --pty the prompt's line editing and history through a
pseudo-terminal. Writes a JUnit report as the GoogleTest executables do.

    staged_cases.py REPORT WORK_DIR [--pty] -- CALVEX_COMMAND...
"""

import os
import select
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from junit import write_report  # noqa: E402

REPORT, WORK = sys.argv[1], sys.argv[2]
PTY = "--pty" in sys.argv[3:sys.argv.index("--")]
CALVEX = sys.argv[sys.argv.index("--") + 1:]

results = []  # (name, failure text or None)


def check(name, condition, detail):
    results.append((name, None if condition else detail))


def calvex(*args, stdin=b""):
    done = subprocess.run(CALVEX + list(args), input=stdin, capture_output=True, cwd=WORK, timeout=120)
    text = lambda b: b.decode("utf-8", "replace").replace("\r\n", "\n")
    return done.returncode, text(done.stdout), text(done.stderr)


def case(name, args, status, out, err, starts=False):
    got = calvex(*args)
    if starts:
        ok = got[0] == status and got[1].startswith(out) and got[2].startswith(err)
    else:
        ok = got == (status, out, err)
    check(name, ok, "expected %r\n     got %r" % ((status, out, err), got))


shutil.rmtree(WORK, ignore_errors=True)
os.makedirs(WORK)
with open(os.path.join(WORK, "w.calvex"), "w", newline="\n") as sheet:
    sheet.write("x := mc_CompTc(999)\nmc_CompTc(3)\nx\n")
with open(os.path.join(WORK, "w.calvex"), "rb") as sheet:
    worksheet = sheet.read()

TC999 = "component code 999 is not in the table (1 to 59)"
# A failed call: its value, the library's message on standard error, status 1.
case("eval_warns", ["eval", "mc_CompTc(999)", "mc_CompTc(3)"], 1, "nan\n369.83\n", "warning: " + TC999 + "\n")
case("run_warns", ["run", "w.calvex"], 1, "369.83\nx = nan\n", "w.calvex:1: warning: " + TC999 + "\n")
# Components by name; numbers rounded on request; tables in one line.
case("comp", ["eval", 'comp("Propane")', 'mc_CompN(comp("n-butane"))'], 0, '3\n"n-butane"\n', "")
case("comp_near", ["eval", 'comp("propan")'], 1,
     'error: comp at column 1: no component is named "propan"; near names: "propane"', "", starts=True)
case("digits", ["eval", "--digits", "4", "mc_CompTc(3) / 7", "sqrt(mc_CompPc(3)) * pi"], 0, "52.83\n6475\n", "")
case("table", ["eval", "--digits", "3", "table(T, 230, 330, 3, [T, mc_CompVP(3, T)])"], 0,
     "[230, 97200; 280, 581000; 330, 1990000]\n", "")
case("quoted_text", ["eval", '"a\\"b"'], 0, '"a\\"b"\n', "")
# Command-line slips.
case("unknown_option", ["run", "w.calvex", "--htm", "x.html"], 2, "",
     "calvex: unknown option --htm\nRun 'calvex --help' for the usage.\n")
case("missing_file", ["run", "missing.calvex"], 1, "",
     "calvex: cannot open missing.calvex: No such file or directory\n")
case("report_over_worksheet", ["run", "w.calvex", "--html", "./w.calvex"], 2, "",
     "calvex: the report ./w.calvex would overwrite the worksheet w.calvex; give --html another file\n"
     "Run 'calvex --help' for the usage.\n")
with open(os.path.join(WORK, "w.calvex"), "rb") as sheet:
    check("worksheet_kept", sheet.read() == worksheet, "the worksheet changed")


def prompt_session():
    """Types at the prompt through a pseudo-terminal: history, cursor keys,
    Ctrl-D after text and on an empty line."""
    import pty
    home = os.path.join(WORK, "home")
    os.makedirs(home)
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["HOME"] = home
        os.environ["TERM"] = "xterm"
        os.chdir(WORK)
        os.execv(CALVEX[0], CALVEX)

    def read(until, seconds=20):
        out, end = b"", time.time() + seconds
        while until not in out and time.time() < end:
            ready, _, _ = select.select([fd], [], [], 0.1)
            if ready:
                try:
                    out += os.read(fd, 4096)
                except OSError:
                    break
        return out

    steps = [
        ("first_line", b"1+2\r", b"3\r\n> "),
        ("history_up", b"\x1b[A\r", b"3\r\n> "),                    # the up arrow brings 1+2 back
        ("cursor_left", b"23\x1b[D*\r", b"6\r\n> "),                # 2*3, typed as 23, left, *
        ("ctrl_d_ends_the_line", b"7+1\x04", b"7+1\r\n8\r\n> "),    # never "7+18"
        ("ctrl_d_ends_the_input", b"\x04", b"\r\n"),
    ]
    read(b"> ")
    for name, keys, expected in steps:
        os.write(fd, keys)
        got = read(expected)
        check("prompt_" + name, got.endswith(expected), "typed %r, expected %r at the end of %r" % (keys, expected, got))
    _, status = os.waitpid(pid, 0)
    check("prompt_status", os.waitstatus_to_exitcode(status) == 0, "status %d" % status)
    try:
        with open(os.path.join(home, ".calvex_history"), encoding="utf-8") as history:
            lines = history.read().split("\n")
    except OSError as failure:
        lines = [str(failure)]
    check("prompt_history_file", all(l in lines for l in ("1+2", "2*3", "7+1")), "history: %r" % lines)


if PTY:
    prompt_session()

shutil.rmtree(WORK, ignore_errors=True)
sys.exit(write_report(REPORT, "StagedCalvex", results))
