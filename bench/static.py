#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

"""Prints what static linking costs and saves, after the static stage.

Usage: bench/static.py [STATIC-FOLDER [DYNAMIC-JOKEMSG]]

STATIC-FOLDER holds one folder per processor, each with its jokemsg, as
scripts/build-static makes them (default build-static, the static stage's).
For the x86-64 program: start-up instructions against /bin/true
(callgrind) and peak memory, beside the dynamic build's (default
build/jokemsg) when there is one. For every program: its size, stripped as
it ships. Instruction counts repeat exactly, so one run of each is enough.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run import instructions, peak_kib  # noqa: E402

MIB = 1024 * 1024


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-static"
    dynamic = sys.argv[2] if len(sys.argv) > 2 else "build/jokemsg"
    native = os.path.join(folder, "x86_64", "jokemsg")
    true_count = instructions(["/bin/true"])
    true_kib = peak_kib(["/bin/true"])
    programs = [("static", native)]
    if os.path.exists(dynamic):
        programs.append(("dynamic", dynamic))
    for kind, program in programs:
        ours = instructions([program, "1"])
        goal = " (goal < 0.5)" if kind == "static" else ""
        print(f"start-up instructions, {kind} {program}: {ours}, /bin/true {true_count}, "
              f"ratio {ours / true_count:.3f}{goal}")
        print(f"peak memory, {kind} {program}: {peak_kib([program, '1'])} KiB, "
              f"/bin/true {true_kib} KiB")
    for arch in sorted(os.listdir(folder)):
        program = os.path.join(folder, arch, "jokemsg")
        if os.path.isfile(program) and os.path.exists(os.path.join(folder, arch, "CMakeCache.txt")):
            size = os.path.getsize(program)
            print(f"size, {arch}: {size} bytes, {size / MIB:.2f} MiB (goal < 1 MiB)")


if __name__ == "__main__":
    main()
