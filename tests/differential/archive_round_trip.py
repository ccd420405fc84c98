#!/usr/bin/env python3
"""Passes one archive from build to build: the first build's calvex saves a
flashed stream whose label holds "é" (mc_AFSave), and each next build opens
it (mc_AFOpen), reads the label and the result and saves it again. Archives
are UTF-8 in every build, so every build must read the same label and write
the same bytes.

    archive_round_trip.py NAME=COMMAND [NAME=COMMAND ...]

COMMAND is the program and its leading arguments, split like a shell line;
"run WORKSHEET" is appended. Run it as native, win64, win32, native. Exits 0
when every build read and wrote the first build's archive, 1 otherwise.
"""

import os
import shlex
import subprocess
import sys
import tempfile

LABEL = "feed \u00e9"
ARCHIVE = "round-trip.arc"
STREAM = """mc_initS(1);
mc_putCC(1, 1, 1);
mc_putCC(1, 2, 3);
mc_putZ(1, 1, 0.6);
mc_putZ(1, 2, 0.4);
mc_setS(1);
mc_setOp(1, 250, 40e5);
"""
SAVE = STREAM + f'mc_putN(1, "{LABEL}")\nmc_StrN(1)\n[mc_getT(1), mc_StrPf(1, 1)]\nmc_AFSave("{ARCHIVE}")\n'
REOPEN = f'mc_initS(1);\nmc_AFOpen("{ARCHIVE}")\nmc_StrN(1)\n[mc_getT(1), mc_StrPf(1, 1)]\nmc_AFSave("{ARCHIVE}")\n'


def run(command, worksheet, folder):
    path = os.path.join(folder, "worksheet.calvex")
    with open(path, "w", encoding="utf-8") as f:
        f.write(worksheet)
    done = subprocess.run(shlex.split(command) + ["run", "worksheet.calvex"], cwd=folder, capture_output=True,
                          timeout=300)
    return done.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()


def main():
    if len(sys.argv) < 3 or any("=" not in a for a in sys.argv[1:]):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    builds = [a.split("=", 1) for a in sys.argv[1:]]
    root = os.getcwd()
    status = 0
    with tempfile.TemporaryDirectory(prefix="calvex_archive_") as folder:
        first = None
        for k, (name, command) in enumerate(builds):
            parts = [os.path.join(root, p) if os.path.exists(os.path.join(root, p)) else p for p in shlex.split(command)]
            lines = run(shlex.join(parts), SAVE if k == 0 else REOPEN, folder)
            # putN or AFOpen, the label, the result, AFSave.
            if len(lines) != 4 or lines[:2] != ["0", f'"{LABEL}"'] or lines[3] != "0":
                print(f"archive_round_trip: {name} printed {lines!r}", file=sys.stderr)
                status = 1
            try:
                with open(os.path.join(folder, ARCHIVE), "rb") as f:
                    written = f.read()
            except OSError as e:
                print(f"archive_round_trip: {name} wrote no archive: {e}", file=sys.stderr)
                return 1
            if first is None:
                first = (lines, written)
                if f'label "{LABEL}"\n'.encode("utf-8") not in written:
                    print(f"archive_round_trip: {name}'s archive holds no UTF-8 label: {written[:200]!r}",
                          file=sys.stderr)
                    status = 1
                continue
            if lines[-2] != first[0][-2]:
                print(f"archive_round_trip: {name} read {lines[-2]}, {builds[0][0]} saved {first[0][-2]}",
                      file=sys.stderr)
                status = 1
            if written != first[1]:
                at = next((i for i in range(min(len(written), len(first[1]))) if written[i] != first[1][i]),
                          min(len(written), len(first[1])))
                print(f"archive_round_trip: {name}'s archive differs from {builds[0][0]}'s at byte {at}: "
                      f"{written[max(0, at - 40):at + 40]!r} vs {first[1][max(0, at - 40):at + 40]!r}", file=sys.stderr)
                status = 1
    if status == 0:
        print(f"archive_round_trip: {' -> '.join(n for n, _ in builds)} read and wrote the same archive",
              file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main())
