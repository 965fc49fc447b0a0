#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

"""Prints jokemsg's start-up cost, memory, CPU per pause and latency.

Usage: bench/run.py [PATH-TO-JOKEMSG...] [RUNS]

Start-up is counted in instructions by callgrind against /bin/true, which
is repeatable on a noisy machine. CPU and latency are real measurements,
so each is the median of several runs.

Given several builds (say the default one and one configured with
-DJOKEMSG_RELATIVE_SLEEP=ON), it gives each figure for each build, with
its ratio to the first build's; their runs take turns, so that the
machine's noise falls on all of them alike.
"""
import math
import os
import pty
import re
import statistics
import subprocess
import sys
import tempfile
import time

ARGUMENTS = sys.argv[1:]
RUNS = int(ARGUMENTS.pop()) if ARGUMENTS and ARGUMENTS[-1].isdigit() else 5
PROGRAMS = [os.path.abspath(p) for p in ARGUMENTS or ["build/jokemsg"]]


def instructions(command):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        result = subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + command,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", result.stderr).group(1))


def peak_kib(command):
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True, check=True)
    return int(result.stderr.split()[-1])


def spawn(program, stdin_kind):
    """Starts `PROGRAM 2` with the given stdin; returns (pid, pty master).

    posix_spawn runs no Python in the child, so the child's CPU time is
    jokemsg's alone. A terminal is a new pseudo-terminal, also its stdout.
    """
    actions = []
    master = None
    if stdin_kind == "terminal":
        master, slave = pty.openpty()
        actions = [(os.POSIX_SPAWN_DUP2, slave, fd) for fd in (0, 1, 2)]
        actions.append((os.POSIX_SPAWN_CLOSE, master))
    else:
        actions.append((os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0))
        if stdin_kind == "/dev/null":
            actions.append((os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0))
        elif stdin_kind == "closed":
            actions.append((os.POSIX_SPAWN_CLOSE, 0))
        else:
            read_end, write_end = os.pipe()
            os.write(write_end, b"waiting input\n")
            actions += [(os.POSIX_SPAWN_DUP2, read_end, 0),
                        (os.POSIX_SPAWN_CLOSE, write_end)]
    pid = os.posix_spawn(program, [program, "2"], os.environ,
                         file_actions=actions, setsid=True)
    if stdin_kind == "terminal":
        os.close(slave)
    elif stdin_kind == "pipe with data":
        os.close(read_end)
        spawn.keep = write_end  # closed after the run, so stdin stays open
    return pid, master


def finish(pid, master, on_output=None):
    """Drains the terminal, waits, returns the child's CPU seconds."""
    if master is not None:
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                break
            if not chunk:
                break
            if on_output:
                on_output(chunk, time.time())
    _, _, usage = os.wait4(pid, 0)
    if master is not None:
        os.close(master)
    if getattr(spawn, "keep", None) is not None:
        os.close(spawn.keep)
        spawn.keep = None
    return usage.ru_utime + usage.ru_stime


def cpu_of_one_pause(program, stdin_kind):
    """CPU seconds of `jokemsg 2`, whose one pause lasts 2 to 11 seconds."""
    return finish(*spawn(program, stdin_kind))


def second_message_lateness(program):
    """Milliseconds from the whole second to the second message's arrival."""
    received = bytearray()
    arrival = []

    def on_output(chunk, now):
        received.extend(chunk)
        # The terminal shows each message as CR LF, text, CR LF; the
        # second one begins after the first's two line breaks.
        if not arrival and received.count(b"\r\n") >= 3:
            arrival.append(now)

    finish(*spawn(program, "terminal"), on_output)
    return (arrival[0] - math.floor(arrival[0])) * 1000


def real_pause(program):
    """(sleeps, ms late) of the one 6-second pause of `jokemsg 2` on the
    real clock, from the log of the test clock, which here only runs at real
    speed from a fixed start and records each reading and sleep."""
    library = os.path.join(os.path.dirname(program), "tests", "libfake_clock.so")
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "clock.log")
        env = dict(os.environ, LD_PRELOAD=library, JOKEMSG_CLOCK_LOG=log,
                   FAKETIME="@2026-12-21 12:34:12.345")
        subprocess.run([program, "2"], env=env, stdout=subprocess.DEVNULL, check=True)
        with open(log) as lines:
            events = [line.split() for line in lines]
    readings = [int(e[2]) for e in events if e[:2] == ["read", "realtime"]]
    second = [i for i, e in enumerate(events) if e[:2] == ["read", "realtime"]][1]
    sleeps = sum(1 for e in events[second:] if e[0] == "sleep")
    target = (readings[1] // 10**9 + 6) * 10**9
    return sleeps, (readings[-1] - target) / 1e6


def medians(measure):
    """Runs measure(program) RUNS times for each program, in turn; returns
    each program's runs."""
    runs = {program: [] for program in PROGRAMS}
    for _ in range(RUNS):
        for program in PROGRAMS:
            runs[program].append(measure(program))
    return runs


def report(what, runs, goal):
    first = statistics.median(runs[PROGRAMS[0]])
    for program, values in runs.items():
        median = statistics.median(values)
        ratio = f", ratio {median / first:.2f}" if len(PROGRAMS) > 1 and first else ""
        print(f"{what}, {program}: median {median:.2f} ms of {RUNS} runs, "
              f"max {max(values):.2f} ms{ratio} ({goal})")


def main():
    true_count = instructions(["/bin/true"])
    true_kib = peak_kib(["/bin/true"])
    for program in PROGRAMS:
        ours = instructions([program, "1"])
        print(f"start-up instructions, {program}: {ours}, /bin/true {true_count}, "
              f"ratio {ours / true_count:.3f} (goal <= 1.15)")
        print(f"peak memory, {program}: {peak_kib([program, '1'])} KiB, "
              f"/bin/true {true_kib} KiB (goal <= 1536 KiB)")
    for kind in ["/dev/null", "pipe with data", "closed", "terminal"]:
        runs = medians(lambda program: cpu_of_one_pause(program, kind) * 1000)
        report(f"cpu of jokemsg 2, stdin {kind}", runs, "goal <= 3 ms")
    # For scale: the same machine's cost of starting, sleeping and ending.
    baseline = []
    for _ in range(RUNS):
        pid = os.posix_spawn("/bin/sleep", ["/bin/sleep", "2"], os.environ)
        _, _, usage = os.wait4(pid, 0)
        baseline.append((usage.ru_utime + usage.ru_stime) * 1000)
    print(f"cpu of /bin/sleep 2, for scale: median {statistics.median(baseline):.2f} ms")
    report("second message after the second boundary",
           medians(second_message_lateness), "goal <= 1.5 ms median")
    pauses = medians(real_pause)
    for program, values in pauses.items():
        sleeps = statistics.median(v[0] for v in values)
        late = [v[1] for v in values]
        print(f"real 6 s pause from .345, {program}: median {sleeps:g} sleeps, "
              f"ends {statistics.median(late):.3f} ms after its second "
              f"(max {max(late):.3f} ms) of {RUNS} runs (goal: 1 sleep absolute, "
              f"6 relative; <= 1 ms)")


if __name__ == "__main__":
    main()
