#!/bin/bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Runs the Windows builds of jokemsg under wine, every processor's side by
# side: the rows of the table of cases (tests/cases.tsv) on the test
# clock; the pause cases (tests/pause_cases.sh) on it, with the precise
# clock and with it hidden, as on Windows before 8; and the cases only
# Windows has: the imports and the subsystem version, the unit tests, the
# real clock, write errors, pipes, the console and a double click. Usage:
#   tests/windows/run_tests.sh BUILD-DIR...
# Each BUILD-DIR holds a cross build made with cmake/mingw-w64-ARCH.cmake,
# ARCH being i686 or x86_64. JOKEMSG_CASES=PATTERN (an extended regular
# expression) runs only the cases whose names match it, with or without
# the processor before them: "^count 3$", "^i686: count 3$" or "stdout".
# JOKEMSG_WINEPREFIX names a wine prefix made beforehand; without it, one
# is made here. JOKEMSG_HANG_SECONDS replaces the hang detector's bound.
# Needs wine (wine32 for i686), script(1), Xvfb and xdotool, and CMake and
# a C++ compiler for the host, which builds the core's helpers. Exits 1
# when a check fails.
set -uo pipefail
exec </dev/null
export LC_ALL=C

root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/core.sh"
source "$root/scripts/lib/jobs.sh"
source "$root/scripts/lib/platforms.sh"
source "$root/scripts/lib/builds.sh"
source "$root/tests/cases.sh"
source "$root/tests/pause_cases.sh"
source "$root/tests/windows/imports.sh"

# The oldest Windows each processor's program is for, as the version
# Windows gives itself, from the lines of cmake/windows.cmake that the
# build sets it from.
declare -A oldest_version=()
while read -r arch version; do
    oldest_version[$arch]=$version
done < <(sed -n 's/^set(JOKEMSG_OLDEST_WINDOWS_\([a-z0-9_]*\) \([0-9]*\.[0-9]*\))$/\1 \2/p' \
    "$root/cmake/windows.cmake")
[ ${#oldest_version[@]} -gt 0 ] || t_die "cmake/windows.cmake names no oldest Windows"
declare -A builds=()
arches=()
[ $# -gt 0 ] || t_usage "run_tests.sh BUILD-DIR..."
for given in "$@"; do
    folder=$(cd "$given" && pwd) || t_die "no build folder $given"
    arch=$(sed -n 's/^set(CMAKE_SYSTEM_PROCESSOR "\(.*\)")$/\1/p' \
        "$folder"/CMakeFiles/*/CMakeSystem.cmake)
    [ -n "${oldest_version[$arch]:-}" ] ||
        t_die "$folder is not a build for ${!oldest_version[*]}"
    builds[$arch]=$folder
    arches+=("$arch")
done

work=$t_work
export WINEDEBUG=-all
export WINEPREFIX=${JOKEMSG_WINEPREFIX:-$work/prefix}
export TMPDIR=$work/tmp
# No crash dialog or dump: a crash is an exit status, not output.
export WINEDLLOVERRIDES='winedbg.exe=d'
mkdir "$TMPDIR" "$work/cases"
t_job_logs=$work

display_pid=
# The server ends its processes and itself in well under a second, loaded
# as above; the bounds are hang detectors.
cleanup() {
    wait
    timeout 30 wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
    [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null
}
t_on_exit cleanup

# --- Running a case. Each job sets arch and build, the processor and its
# build folder.

# The Windows form of a Unix path, on the drive wine maps to /.
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# A hang detector, not a bound on how long a run may take: a run that is
# still going after this long is stopped (status 124) and its case fails
# as one that hangs. The slowest run seen on two processors beside four
# busy loops and a disk writer took 17.4 s (the real clock's three
# messages, whose two pauses alone may last 22 s, 30 s with wine's start on
# such a machine); this is five times that 30 s.
hang_seconds=${JOKEMSG_HANG_SECONDS:-150}

wine_loader() { t_wine_loader "$arch"; }
on_wine() { # program argument...
    timeout "$hang_seconds" "$(wine_loader)" "$build/$1" "${@:2}"
}

jokemsg() { on_wine jokemsg.exe "$@"; }
probe() { on_wine tests/windows/platform_probe.exe "$@"; }

# The real program on the test clock, time passing only while it sleeps:
# from START, the clock set as SETS says, with the precise clock hidden
# when JOKEMSG_NO_PRECISE_CLOCK is set.
on_wine_test_clock() { # start sets argument...
    : >on_test_clock
    FAKETIME="@$1" JOKEMSG_CLOCK="virtual $2" JOKEMSG_CLOCK_LOG=clock.log \
        on_wine tests/windows/jokemsg_test_clock.exe "${@:3}"
}

on_precise_test_clock() { on_wine_test_clock "$@"; }
on_coarse_test_clock() { JOKEMSG_NO_PRECISE_CLOCK=1 on_wine_test_clock "$@"; }

# input_waiting pipe|console PROGRAM ARGUMENT: runs a program of the build
# with input waiting; its output and the report go to the file "result".
input_waiting() {
    on_wine tests/windows/input_waiting.exe "$1" result \
        "$(windows_path "$build/$2") $3"
}

# Runs a command line on a terminal of its own, so that wine gives the
# program a console. The keyboard is a FIFO held open for writing and never
# written, so the terminal sees no input and no end of input.
on_terminal() {
    mkfifo keyboard
    exec 8<>keyboard
    SHELL=/bin/bash timeout "$hang_seconds" script -qec "$1" /dev/null <&8 >terminal.log
    local status=$?
    exec 8>&-
    rm keyboard
    return $status
}

# run LABEL COMMAND [ARGUMENT...]: runs a command in a folder of its own,
# $dir, with its output in "out", errors in "err", exit status in "rc",
# the time it started in "started" and the time taken in "seconds". Wine
# fails to start a program about once in 300 runs, and says so in its own
# words: "wine client error:", the thread's number and ": ". Then, and only
# then, the command runs once more, before anything of it is checked; the
# list "again" notes it.
run() {
    local label=$1 start try
    shift
    dir=$(mktemp -d "$work/cases/case.XXXXXX")
    echo "$label" >"$dir/label"
    for try in 1 2; do
        find "$dir" -mindepth 1 ! -name label -delete
        start=$EPOCHREALTIME
        echo "$start" >"$dir/started"
        (cd "$dir" && "$@" >out 2>err)
        echo $? >"$dir/rc"
        echo "$EPOCHREALTIME" >"$dir/ended"
        echo "$start $EPOCHREALTIME" |
            awk '{ printf "%.3f\n", $2 - $1 }' >"$dir/seconds"
        grep -qsE 'wine client error:[0-9a-f]+: ' "$dir"/err \
            "$dir"/terminal.log || return 0
        ((try == 2)) && return 0
        echo "# $label: $(grep -hsE -m 1 'wine client error:' "$dir"/err \
            "$dir"/terminal.log), running it again"
        echo "$label" >>"$work/again"
    done
}

# At most this many cases run at once, each started by job, which picks
# them by the name they have here, "PROCESSOR: NAME", or by NAME alone, as
# the other runners do the rows of the table.
t_job_limit=${JOKEMSG_WINE_JOBS:-$(($(nproc) * 3))}
case_pattern=${JOKEMSG_CASES:-}
job() { # label function argument...
    JOKEMSG_CASES=$case_pattern t_selected "$1" ||
        JOKEMSG_CASES=$case_pattern t_selected "${1#*: }" || return 0
    t_job "$@"
}

# --- Judging what a run left.

# run_ended LABEL STATUS [STDERR]: the run exited with that status and
# wrote exactly that on standard error (nothing by default).
run_ended() {
    if [ "$(cat "$dir/rc")" = 124 ]; then
        t_failed "$1: the run hangs: stopped after $hang_seconds s"
        [ -s "$dir/session" ] && sed 's/^/#   /' "$dir/session"
        return 1
    fi
    if [ "$(cat "$dir/rc")" != "$2" ]; then
        t_failed "$1: exit status $(cat "$dir/rc"), expected $2"
        echo "#   standard error:"
        shows "$dir/err"
        # Wine's start.exe says on standard output why it could not start
        # a program; a case on a terminal keeps its program's words in
        # files of its own.
        for file in "$dir/out" "$dir/result" "$dir/terminal.log"; do
            [ -s "$file" ] && {
                echo "#   ${file##*/}:"
                shows "$file"
            }
        done
        # Wine that cannot set up a process ends it with status 1, and
        # WINEDEBUG=-all keeps its reason quiet. The program says why it
        # fails, on standard error, and the test clock does too.
        if [ -e "$dir/on_test_clock" ] && [ ! -s "$dir/out" ] && [ ! -s "$dir/err" ] &&
            ! grep -qs '^read ' "$dir/clock.log"; then
            echo "#   nothing printed and the test clock never read: wine did not start the program"
        fi
        return 1
    fi
    if ! printf '%s' "${3-}" | cmp -s - "$dir/err"; then
        t_failed "$1: standard error, expected $(printf '%q' "${3-}")"
        shows "$dir/err"
        return 1
    fi
}

# check_bytes LABEL FILE EXPECTED
check_bytes() {
    if ! printf '%s' "$3" | cmp -s - "$2"; then
        t_failed "$1: expected $(printf '%q' "$3"), got:"
        shows "$2"
        return 1
    fi
}

# check_tail LABEL FILE TAIL: FILE ends in TAIL, which is cut off into
# FILE.head.
check_tail() {
    local size
    size=$(printf '%s' "$3" | wc -c)
    if ! tail -c "$size" "$2" | cmp -s - <(printf '%s' "$3"); then
        t_failed "$1: output does not end in $(printf '%q' "$3"):"
        od -c "$2" | tail -5
        return 1
    fi
    head -c -"$size" "$2" >"$2.head"
}

# check_messages LABEL FILE ARGUMENT...: the file holds the exact output of
# a run with these arguments for some seed below 60000, with CR LF line
# breaks and the slash options Windows reads; the seeds and pauses that
# explain it go to FILE.seeds.
check_messages() {
    local label=$1 file=$2
    shift 2
    # Comparing with CR LF line breaks, byte for byte, also checks that
    # every line ends so.
    if ! "$JOKEMSG_PREDICT" --crlf --slash-help "$file" "$@" >"$file.seeds"; then
        t_failed "$label: no seed below 60000 gives this output with CR LF:"
        shows "$file"
        return 1
    fi
}

# The write error that ends a run: status 1 and one line on standard error.
check_write_error() { # label [rc-file]
    local rc=${2:-$dir/rc}
    if [ "$(cat "$rc")" != 1 ]; then
        t_failed "$1: exit status $(cat "$rc"), expected 1"
    elif ! grep -qx $'jokemsg: write error: [^\r]*\r' "$dir/err" ||
        [ "$(wc -l <"$dir/err")" != 1 ]; then
        t_failed "$1: standard error is not one error line:"
        shows "$dir/err"
    else
        t_passed "$1: exit status 1, $(tr -d '\r' <"$dir/err")"
    fi
}

# --- The cases of the table, each run and judged in one place.

# A row on the test clock, from the row's clock, with CR LF line breaks
# and "/?" and "/C" as Windows reads them. A run that prints messages, or
# none for a count, reads the clock first: that the log shows it, tells a
# program that ran from one wine never started.
# Wine takes the bytes of a command line in the locale's character set,
# and under LC_ALL=C those outside ASCII arrive as nothing a user could
# type; a row that has such bytes runs in UTF-8 instead, so that a
# lookalike of a digit, a sign or a slash reaches the program as it.
table_case() {
    local label="$arch: $case_name" locale=C
    [[ ${case_arguments[*]} == *[$'\x80'-$'\xff']* ]] && locale=C.UTF-8
    LC_ALL=$locale run "$label" on_wine_test_clock "$case_clock" '' "${case_arguments[@]}"
    run_ended "$label" 0 || return
    if ((case_clock_readings > 0)) &&
        ! grep -q '^read realtime' "$dir/clock.log" 2>/dev/null; then
        t_failed "$label: the clock was never read: did the program run?"
        return
    fi
    compare_with_core "$label" "$dir/out"
}

# A pause case of tests/pause_cases.sh: two messages and the pause between
# them, exactly those of the seed of the start, and the pause ending and
# sleeping as it must, also when the clock is set during it. CLOCK is
# "precise", or "coarse" for the fallback where Windows has no precise
# clock.
pause_case() { # clock row
    local name start sets seconds seed label
    IFS='|' read -r name start sets seconds _ <<<"$2"
    label="$arch: test clock, $1, $name"
    seed=$(clock_seed "$start")
    run "$label" "on_${1}_test_clock" "$start" "$sets" 2
    run_ended "$label" 0 || return
    "$JOKEMSG_PREDICT" --crlf "$dir/out" 2 >"$dir/out.seeds"
    if ! grep -qx "$seed $seconds" "$dir/out.seeds"; then
        t_failed "$label: the output is not seed $seed's with CR LF:"
        shows "$dir/out"
        return
    fi
    pause_problems windows "$dir/clock.log" "$seconds" >"$dir/problems"
    if [ -s "$dir/problems" ]; then
        t_failed "$label: $(paste -sd ';' "$dir/problems")"
        return
    fi
    t_passed "$label: seed $seed, $pause_sleeps sleeps in $(pause_seconds) s," \
        "${pause_late} ns late"
}

table_job() { job "$arch: $case_name" table_case; }

# --- What the system may answer the clock, the sleep and the allocation
# of the arguments, played on the test clock (tests/windows/clock_hooks.h,
# memory_hooks.h): a run of two messages from 12:34:12.345, whose seed
# 12345 pauses 6 s. A run that completes pauses as any other does, with no
# busy wait: each sleep reads both clocks twice, so a pause of 6 s makes
# some 40 readings and sleeps, 80 at most, where a busy wait makes
# thousands. One that stops has printed the messages before and says why,
# having made no more calls than that either. Wine's msvcrt calls ENOMEM
# "Cannot allocate memory", where Windows' says "Not enough space".
# name | the hooks' environment | messages | standard error
answer_most_calls=80
answer_cases=$(
    cat <<'CASES'
Sleep returning at once|JOKEMSG_AT_ONCE=sleep|2|
Sleep and the wait returning at once|JOKEMSG_AT_ONCE=sleep,wait|1|jokemsg: cannot sleep: the system's sleeps return at once
the performance counter standing still|JOKEMSG_COUNTER_STILL=1|2|
the precise clock writing no time|JOKEMSG_CLOCK_UNWRITTEN=0|0|jokemsg: cannot read the clock: the system gave no time
the coarse clock writing no time|JOKEMSG_CLOCK_UNWRITTEN=0 JOKEMSG_NO_PRECISE_CLOCK=1|0|jokemsg: cannot read the clock: the system gave no time
the clock writing no time in a pause|JOKEMSG_CLOCK_UNWRITTEN=1|1|jokemsg: cannot read the clock: the system gave no time
Sleep returning at once, then the wait failing|JOKEMSG_AT_ONCE=sleep JOKEMSG_WAIT_FAILS=1|1|jokemsg: cannot sleep: the system refused to wait
malloc finding no memory for the arguments|JOKEMSG_NO_MEMORY=1|0|jokemsg: cannot read the arguments: Cannot allocate memory
CASES
)

on_answering_system() { # environment
    local settings
    read -ra settings <<<"$1"
    export "${settings[@]}"
    on_wine_test_clock '2026-12-21 12:34:12.345' '' 2
}

answer_case() { # row
    local name settings messages error label problems expected calls
    IFS='|' read -r name settings messages error <<<"$1"
    label="$arch: test clock, $name"
    run "$label" on_answering_system "$settings"
    if [ -n "$error" ]; then
        run_ended "$label" 1 "$error"$'\r\n' || return
        # The messages of a shorter run are those the longer one began with.
        expected=$("$JOKEMSG_EXPECTED" --seed=12345 --crlf "$messages" && echo .)
        check_bytes "$label" "$dir/out" "${expected%.}" || return
        # A run that stops before it reads the clock leaves no log.
        calls=0
        [ ! -e "$dir/clock.log" ] || calls=$(clock_calls "$dir/clock.log")
        if ((calls > answer_most_calls)); then
            t_failed "$label: $calls clock readings and sleeps: a busy wait"
            return
        fi
        t_passed "$label: the first $messages of the messages, then $error;" \
            "$calls readings and sleeps"
        return
    fi
    run_ended "$label" 0 || return
    "$JOKEMSG_PREDICT" --crlf "$dir/out" 2 >"$dir/out.seeds"
    # Not in a subshell: it sets what the pause was.
    pause_problems windows "$dir/clock.log" 6 >"$dir/problems"
    problems=$(cat "$dir/problems")
    calls=$(clock_calls "$dir/clock.log")
    ((calls <= answer_most_calls)) || problems+="; $calls clock readings and sleeps: a busy wait"
    if ! grep -qx '12345 6' "$dir/out.seeds"; then
        t_failed "$label: the output is not seed 12345's with CR LF:"
        shows "$dir/out"
    elif [ -n "$problems" ]; then
        t_failed "$label: $(paste -sd ';' <<<"$problems")"
    else
        t_passed "$label: seed 12345, $pause_sleeps sleeps in $(pause_seconds) s, $calls readings and sleeps"
    fi
}

# --- A double click: the real program on the test clock and on a scripted
# console (tests/windows/console_hooks.h). Where the console is its own and
# is both its input and its output, it drops the keys typed so far, asks
# for a key and waits for one that is not Shift, Ctrl or Alt alone; on any
# other console its output is what it is everywhere. A console nobody can
# see (no window, or one its starter hid) is held for nobody; reads that
# bring no event, or are refused, end the wait without a busy one.
# name | JOKEMSG_CONSOLE | stdout: file, full (/dev/full) or waits (a file,
# and the program waits on at the end of the script) | the console calls,
# ";" for each line break; no "flush" in them: the run does not wait
hold_cases=$(
    cat <<'CASES'
own console, a key arriving|processes=1 arriving=k|file|processes 1;parent some;flush 0;write 37;read key-down
own console, keys typed before the end|processes=1 typed=kuk arriving=fmuck|file|processes 1;parent some;flush 3;write 37;read focus;read mouse;read key-up;read ctrl-down;read key-down
own console, Shift or Alt alone|processes=1 arriving=sak|file|processes 1;parent some;flush 0;write 37;read shift-down;read alt-down;read key-down
own console, only key-up and mouse events|processes=1 arriving=umfu|waits|processes 1;parent some;flush 0;write 37;read key-up;read mouse;read focus;read key-up;read nothing
own console, a read with no event|processes=1 arriving=ek|file|processes 1;parent some;flush 0;write 37;read none;read key-down
own console, reads with no event to the end|processes=1 arriving=mee then=none|file|processes 1;parent some;flush 0;write 37;read mouse;read none;read none;read none
own console, a read refused|processes=1 arriving=ux|file|processes 1;parent some;flush 0;write 37;read key-up;read refused
own console, reads refused to the end|processes=1 then=refused|file|processes 1;parent some;flush 0;write 37;read refused
own console, a run that fails|processes=1 typed=k arriving=k|full|processes 1;parent some;flush 1;write 37;read key-down
shared console|processes=2 typed=k arriving=k|file|processes 2
own console, input elsewhere|processes=1 input=no arriving=k|file|processes 1
own console, output elsewhere|processes=1 output=no arriving=k|file|processes 1
own console, started by no program|processes=1 parent=no arriving=k|file|processes 1;parent none
own console with no window|processes=1 window=no arriving=k|file|processes 1
own console in Windows Terminal, its window never visible|processes=1 window=invisible arriving=k|file|processes 1;parent some;flush 0;write 37;read key-down
own console, its window hidden|processes=1 shown=hidden arriving=k|file|processes 1
own console, its window minimized|processes=1 shown=minimized arriving=k|file|processes 1;parent some;flush 0;write 37;read key-down
CASES
)
prompt=$'\r\nPress a key to close this window.\r\n'

on_scripted_console() { # console stdout argument...
    local console=$1 output=$2
    shift 2
    if [ "$output" = full ]; then
        JOKEMSG_CONSOLE=$console JOKEMSG_CONSOLE_LOG=console.log \
            on_wine_test_clock '2026-12-21 12:34:12.345' '' "$@" >/dev/full
    else
        JOKEMSG_CONSOLE=$console JOKEMSG_CONSOLE_LOG=console.log \
            on_wine_test_clock '2026-12-21 12:34:12.345' '' "$@"
    fi
}

hold_case() { # row
    local name console output calls label
    IFS='|' read -r name console output calls <<<"$1"
    label="$arch: double click, $name"
    run "$label" on_scripted_console "$console" "$output" 2
    if [ "$output" = full ]; then
        check_write_error "$label"
    elif [ "$output" = waits ]; then
        run_ended "$label" 3 $'console: a read with no event left: the program waits on\r\n' || return
    else
        run_ended "$label" 0 || return
    fi
    if [ "$(cat "$dir/console.log" 2>/dev/null)" != "${calls//;/$'\n'}" ]; then
        t_failed "$label: the console calls, expected ${calls//;/, }; got:"
        sed 's/^/#   /' "$dir/console.log" 2>/dev/null
        return
    fi
    if [ "$output" = full ]; then
        t_passed "$label: after the error line, waited for ${calls##*;read }"
    elif [ "$output" = waits ]; then
        check_tail "$label" "$dir/out" "$prompt" &&
            check_messages "$label" "$dir/out.head" 2 &&
            t_passed "$label: the messages, then the prompt; none of the events closed it"
    elif [[ $calls == *flush* ]]; then
        local last=${calls##*;read }
        case $last in none | refused) last="reads answering $last, which ended it" ;; esac
        check_tail "$label" "$dir/out" "$prompt" &&
            check_messages "$label" "$dir/out.head" 2 &&
            t_passed "$label: the messages, then the prompt; waited for $last"
    else
        check_messages "$label" "$dir/out" 2 &&
            t_passed "$label: the messages alone, no wait"
    fi
}

# --- A double click under wine: the test clock's program on wine's own
# consoles, its console calls made on the system's and logged
# (console_hooks.h). wineconsole opens a console for the program alone, as
# a double click does; cmd /c in it shares that console, and wine started
# from a shell gives none off a terminal, and on one a console of the
# program alone that no program started it from.
# A key reaches a wineconsole window as xdotool types it on the display.

# Runs the program with its console calls logged in "console.log".
on_logged_console() { # command...
    FAKETIME='@2026-12-21 12:34:12.345' JOKEMSG_CLOCK=virtual \
        JOKEMSG_CONSOLE_LOG="$(windows_path "$PWD/console.log")" "$@"
}

# Starts the program in a console of its own, on the run's display,
# waits until it reads the console, then types KEY into its window until
# it ends: a key that comes while the window is still taking the focus may
# go nowhere, and the first that arrives ends the run. The log as it stood
# before the first key goes to "before". A wait that outlasts SECONDS, the
# hang detector, ends it with 124, and "session" says which wait it was.
own_console_session() { # seconds key program argument...
    local seconds=$1 key=$2 pid windows tries
    shift 2
    wineconsole "$@" &
    pid=$!
    console_ended() { ! kill -0 "$pid" 2>/dev/null; }
    console_read() { grep -qs '^read waiting$' console.log; }
    # One that ends without reading the console has its log judged.
    if ! t_wait_until "$seconds" eval 'console_read || console_ended'; then
        {
            echo "it never read the console; its calls:"
            cat console.log
        } >session 2>&1
        console_ended || kill "$pid"
        return 124
    fi
    console_read || {
        wait "$pid"
        return
    }
    cp console.log before
    tries=$((seconds * 2))
    until console_ended; do
        if ((tries-- == 0)); then
            echo "no key typed ended it" >session
            kill "$pid"
            return 124
        fi
        mapfile -t windows < <(xdotool search --name jokemsg_test_clock)
        [ ${#windows[@]} -eq 0 ] ||
            timeout "$seconds" xdotool windowfocus --sync "${windows[-1]}" \
                key "$key" 2>/dev/null
        sleep 0.5
    done
    wait "$pid"
}

# These cases run one after another, on the run's display (start_display),
# so that the one window that takes the keys is the program's. The
# program's standard error is the console.
own_console() { # key
    on_logged_console own_console_session "$hang_seconds" "$1" \
        "$build/tests/windows/jokemsg_test_clock.exe" 1
}
shared_console() {
    on_logged_console timeout "$hang_seconds" wineconsole cmd /c \
        "$(windows_path "$build/tests/windows/jokemsg_test_clock.exe")" 1
}
no_console() {
    on_logged_console timeout "$hang_seconds" "$(wine_loader)" "$build/tests/windows/jokemsg_test_clock.exe" 1
}
# Started by a launcher that shows no console (tests/windows/launch.cpp):
# no key can come, so the run must end by itself.
launched_console() { # no-window|hidden
    on_logged_console timeout "$hang_seconds" "$(wine_loader)" \
        "$build/tests/windows/launch.exe" "$1" \
        "$(windows_path "$build/tests/windows/jokemsg_test_clock.exe") 1"
}
terminal_console() {
    on_logged_console on_terminal "$(printf '%q ' "$(wine_loader)" \
        "$build/tests/windows/jokemsg_test_clock.exe" 1)"
}

# check_console_log LABEL FILE CALLS: the console calls, ";" for each line
# break.
check_console_log() {
    if [ "$(cat "$2" 2>/dev/null)" != "${3//;/$'\n'}" ]; then
        t_failed "$1: the console calls, expected ${3//;/, }; got:"
        sed 's/^/#   /' "$2" 2>/dev/null
        return 1
    fi
}

wine_console_cases() {
    for arch in "${arches[@]}"; do
        build=${builds[$arch]}
        wine_console_arch_cases
    done
}
wine_console_arch_cases() {
    local label="$arch: double click under wine"
    local waiting='processes 1;parent some;flush -;write 37;read waiting'
    run "$label, own console" own_console x
    run_ended "$label, own console" 0 &&
        check_console_log "$label, own console" "$dir/before" "$waiting" &&
        check_console_log "$label, own console" "$dir/console.log" "$waiting;read key-down" &&
        t_passed "$label, own console: GetConsoleProcessList answered 1; waited, a key ended it"
    run "$label, own console, Ctrl-C" own_console ctrl+c
    run_ended "$label, own console, Ctrl-C" 0 &&
        check_console_log "$label, own console, Ctrl-C" "$dir/console.log" \
            "$waiting;read ctrl-down;read waiting" &&
        t_passed "$label, own console, Ctrl-C: Ctrl alone kept it waiting; Ctrl-C ended it"
    local how
    for how in no-window hidden; do
        run "$label, started $how" launched_console "$how"
        run_ended "$label, started $how" 0 &&
            check_console_log "$label, started $how" "$dir/console.log" "processes 1" &&
            t_passed "$label, started $how: GetConsoleProcessList answered 1; no wait, nobody could see it"
    done
    run "$label, a console shared with cmd" shared_console
    run_ended "$label, a console shared with cmd" 0 &&
        check_console_log "$label, a console shared with cmd" "$dir/console.log" "processes 2" &&
        t_passed "$label, a console shared with cmd: GetConsoleProcessList answered 2, no wait"
    run "$label, off a terminal" no_console
    run_ended "$label, off a terminal" 0 &&
        check_console_log "$label, off a terminal" "$dir/console.log" "processes 0" &&
        check_messages "$label, off a terminal" "$dir/out" 1 &&
        t_passed "$label, off a terminal: GetConsoleProcessList answered 0, the message alone"
    # On a terminal, wine runs the program itself, started by no program.
    local on_terminal='processes 1;parent none'
    run "$label, on a terminal" terminal_console
    run_ended "$label, on a terminal" 0 &&
        check_console_log "$label, on a terminal" "$dir/console.log" "$on_terminal" &&
        t_passed "$label, on a terminal: ${on_terminal//;/, }: no wait"
}

# --- The cases only Windows has.

imports_case() {
    check_imports "$arch: jokemsg.exe" "$arch-w64-mingw32-objdump" \
        "$build/jokemsg.exe" "$arch" "${oldest_version[$arch]}"
}

unit_tests_case() {
    local label="$arch: unit tests" passed_line
    run "$label" on_wine tests/jokemsg_tests.exe
    if ! run_ended "$label" 0; then
        cat "$dir/out"
    elif ! passed_line=$(grep '^\[  PASSED  \]' "$dir/out"); then
        t_failed "$label: no PASSED line:"
        cat "$dir/out"
    else
        t_passed "$label: $passed_line"
    fi
}

# On the real clock, the seed is the clock's at some moment of the run, and
# the output is that seed's. A pause of n seconds lasts more than n - 1,
# so the first reading came more than the pauses less 2 s before the run
# ended: the seed's milliseconds of the minute lie between the start's and
# the end's less that. These hold however slow the machine is; a slower
# one only widens the span. How late pauses end on the real clock is
# measured by bench/windows_real_clock.sh.
real_clock_case() {
    local label="$arch: real clock, 3 messages"
    run "$label" jokemsg 3
    run_ended "$label" 0 && check_messages "$label" "$dir/out" 3 || return
    if awk -v start="$(cat "$dir/started")" -v end="$(cat "$dir/ended")" '
        BEGIN { from = int(start * 1000) }
        { to = int(end * 1000) + 1 - ($2 + $3 - 2) * 1000
          if (to - from >= 60000 || (to >= from &&
              ($1 - from % 60000 + 60000) % 60000 <= to - from)) ok = 1 }
        END { exit !ok }' "$dir/out.seeds"; then
        t_passed "$label: the seed of a moment of the run, from $(cat "$dir/started") to $(cat "$dir/ended")"
    else
        t_failed "$label: no seed found is the clock's in the run, from $(cat "$dir/started") to $(cat "$dir/ended"); seed and pauses:"
        sed 's/^/#   /' "$dir/out.seeds"
    fi
}

closed_stdout() { jokemsg 1 >&-; }
stdout_closed_case() {
    run "$arch: stdout closed" closed_stdout
    check_write_error "$arch: stdout closed"
}

full_stdout() { jokemsg "$1" >/dev/full; }
stdout_full_case() { # argument
    local label="$arch: stdout full, $1"
    run "$label" full_stdout "$1"
    check_write_error "$label"
}

# The reader goes away after the first message; the second write fails,
# and says why as it is: a broken pipe (msvcrt calls it EINVAL).
breaking_pipe() {
    {
        jokemsg 2
        echo $? >rc.jokemsg
    } | head -c 2 # early reader: the case itself
}
stdout_broken_pipe_case() {
    local label="$arch: stdout a pipe that breaks"
    run "$label" breaking_pipe
    check_bytes "$label" "$dir/out" $'\r\n' &&
        check_bytes "$label" "$dir/err" $'jokemsg: write error: Broken pipe\r\n' &&
        check_write_error "$label" "$dir/rc.jokemsg"
}

# Input waiting on standard input is still there after the run.
unix_pipe_jokemsg() { printf 'typed\n' | {
    jokemsg 2
    cat
}; }
unix_pipe_jokemsg_case() {
    local label="$arch: a Unix pipe's input left, jokemsg"
    run "$label" unix_pipe_jokemsg
    run_ended "$label" 0 && check_tail "$label" "$dir/out" $'typed\n' &&
        check_messages "$label" "$dir/out.head" 2 &&
        t_passed "$label: input left for the next reader"
}

# Wine answers PeekNamedPipe only on its own pipes, so key_waiting may
# answer either way on a Unix one, but reads nothing.
unix_pipe_probe() { printf 'typed\n' | {
    probe key
    cat
}; }
unix_pipe_probe_case() {
    local label="$arch: a Unix pipe's input left, key_waiting" first
    run "$label" unix_pipe_probe
    first=$(head -n 1 "$dir/out")
    if run_ended "$label" 0 && [[ $first == [01]$'\r' ]] &&
        check_tail "$label" "$dir/out" $'typed\n'; then
        t_passed "$label: key_waiting answered $(head -c 1 "$dir/out"), input left"
    else
        t_failed "$label:"
        shows "$dir/out"
    fi
}

# Typed-ahead input, in a Windows pipe or the console: key_waiting sees it,
# and neither it nor the program reads it.
input_waiting_case() { # pipe|console
    local label="$arch: input waiting in the $1" left="left in $1: typed"$'\r\n'
    local probe_line jokemsg_line
    if [ "$1" = console ]; then
        probe_line=$(printf '%q ' "$(wine_loader)" "$build/tests/windows/input_waiting.exe" \
            console result "$(windows_path "$build/tests/windows/platform_probe.exe") key")
        jokemsg_line=$(printf '%q ' "$(wine_loader)" "$build/tests/windows/input_waiting.exe" \
            console result "$(windows_path "$build/jokemsg.exe") 2")
        run "$label, key_waiting" on_terminal "$probe_line"
    else
        run "$label, key_waiting" input_waiting pipe tests/windows/platform_probe.exe key
    fi
    run_ended "$label, key_waiting" 0 &&
        check_bytes "$label, key_waiting" "$dir/result" $'1\r\n'"$left" &&
        t_passed "$label, key_waiting: answered 1, input left"
    if [ "$1" = console ]; then
        run "$label, jokemsg" on_terminal "$jokemsg_line"
    else
        run "$label, jokemsg" input_waiting pipe jokemsg.exe 2
    fi
    run_ended "$label, jokemsg" 0 &&
        check_tail "$label, jokemsg" "$dir/result" "$left" &&
        check_messages "$label, jokemsg" "$dir/result.head" 2 &&
        t_passed "$label, jokemsg: input left for the next reader"
}

# Standard input that is no console and no pipe holds no key, and a file
# is left unread.
key_from() { # null|closed|file
    case $1 in
    null) probe key </dev/null ;;
    closed) probe key <&- ;;
    file) printf 'filedata\n' >input && {
        probe key
        cat
    } <input ;;
    esac
}
no_key_case() { # null|closed|file
    local label="$arch: key_waiting, input $1" left=
    [ "$1" = file ] && left=$'filedata\n'
    run "$label" key_from "$1"
    run_ended "$label" 0 && check_bytes "$label" "$dir/out" $'0\r\n'"$left" &&
        t_passed "$label: answered 0${left:+, the file left unread}"
}

# The real clock's reading lies between two of the host's clock, taken
# before the program started and after it ended, give or take the half
# second by which wine's clock may stand apart from the host's; a slow
# machine only widens the span.
clock_between_host_readings() {
    date +%s.%N >host_before
    probe clock
    date +%s.%N >host_after
}
clock_probe_case() {
    local label="$arch: the real clock" reading
    run "$label" clock_between_host_readings
    run_ended "$label" 0 || return
    reading=$(tr -d '\r' <"$dir/out")
    if [[ $reading =~ ^[0-9]+\.[0-9]{3}$ ]] &&
        awk -v before="$(cat "$dir/host_before")" -v after="$(cat "$dir/host_after")" \
            -v reading="$reading" \
            'BEGIN { exit !(reading >= before - 0.5 && reading <= after + 0.5) }'; then
        t_passed "$label: $reading within the host's clock"
    else
        t_failed "$label: $(printf '%q' "$reading"), host $(cat "$dir/host_before") to $(cat "$dir/host_after")"
    fi
}

# A pause of 3 seconds on the real clock, judged by the calls it made: it
# ends at its first reading at or past the second it waits for; it sleeps
# between readings (a sleep of at most a second, so no more sleeps than
# seconds and two: a slower machine only makes fewer), and reads the clock
# once in each sleep and once between sleeps, where a busy wait reads it
# thousands of times.
pause_probe_case() {
    local label="$arch: a real pause of 3 s" line
    run "$label" probe pause 3
    run_ended "$label" 0 || return
    line=$(tr -d '\r' <"$dir/out")
    # readings R sleeps S target T previous P last L
    if awk '$1 == "readings" && $3 == "sleeps" && $5 == "target" {
              exit !($4 >= 1 && $4 <= 3 + 2 && $2 <= 2 * $4 + 2 &&
                     $8 < $6 && $10 >= $6) }
            { exit 1 }' <<<"$line"; then
        t_passed "$label: $line"
    else
        t_failed "$label: expected at most 5 sleeps, two readings a sleep and" \
            "a last reading the first at or past the target; got: $line"
    fi
}

# --- Setup, side by side: the core's helpers for the host and the wine
# prefix.

t_step "the core's helpers for the host; the wine prefix"
host_helpers() {
    t_build_expected "$work/host" jokemsg_predict >/dev/null
}
# Its server is kept running, so that each case does not start one. Made
# beside four busy loops and a disk writer on two processors, the prefix
# took 7 s and its server 12 s more to be done; the bounds are hang
# detectors, over five times those.
wine_prefix() {
    if [ -z "${JOKEMSG_WINEPREFIX:-}" ]; then timeout 300 wineboot -i || return; fi
    timeout 120 wineserver -w && wineserver -p
}
# One X display, for every program of the run: the prefix's desktop, which
# all its windows share, takes the display of the program that starts it,
# and one started without any (wine's start.exe, which runs each 64-bit
# program from the command line, starts it) leaves wineconsole no window.
# Xvfb writes the display's number to the file when it is ready. It is no
# job of this shell, which waits for all of those before it ends.
start_display() {
    (
        Xvfb -displayfd 9 -nolisten tcp 9>"$work/display" >/dev/null 2>&1 &
        echo $! >"$work/display.pid"
    )
    display_pid=$(cat "$work/display.pid")
    # A hang detector: Xvfb is ready in well under a second when loaded.
    t_wait_until 30 test -s "$work/display" || t_die "Xvfb started no display: it hangs"
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
}
t_job host host_helpers
start_display
t_job prefix wine_prefix
t_job_must host quiet
t_job_must prefix quiet
export JOKEMSG_EXPECTED=$work/host/tests/jokemsg_expected
export JOKEMSG_PREDICT=$work/host/tests/jokemsg_predict
export JOKEMSG_VERSION
JOKEMSG_VERSION=$(t_project_version)

# --- Every case at once, as many as t_job_limit allows; the real pauses
# first, as they take longest.

t_step "the cases under $(wine --version), for ${arches[*]}"
job "double click under wine" wine_console_cases
for arch in "${arches[@]}"; do
    build=${builds[$arch]}
    job "$arch: real clock, 3 messages" real_clock_case
    job "$arch: unit tests" unit_tests_case
    job "$arch: a real pause of 3 s" pause_probe_case
    job "$arch: input waiting in the console" input_waiting_case console
done
for arch in "${arches[@]}"; do
    build=${builds[$arch]}
    job "$arch: jokemsg.exe imports" imports_case
    job "$arch: input waiting in the pipe" input_waiting_case pipe
    job "$arch: stdout closed" stdout_closed_case
    job "$arch: stdout full, 1" stdout_full_case 1
    job "$arch: stdout full, /?" stdout_full_case '/?'
    job "$arch: stdout a pipe that breaks" stdout_broken_pipe_case
    job "$arch: a Unix pipe's input left, jokemsg" unix_pipe_jokemsg_case
    job "$arch: a Unix pipe's input left, key_waiting" unix_pipe_probe_case
    for input in null closed file; do
        job "$arch: key_waiting, input $input" no_key_case "$input"
    done
    job "$arch: the real clock" clock_probe_case
    while read -r row; do
        job "$arch: double click, ${row%%|*}" hold_case "$row"
    done <<<"$hold_cases"
    while read -r row; do
        job "$arch: test clock, ${row%%|*}" answer_case "$row"
    done <<<"$answer_cases"
    for clock in precise coarse; do
        while read -r row; do
            job "$arch: test clock, $clock, ${row%%|*}" pause_case "$clock" "$row"
        done <<<"$clock_cases"
    done
    # job picks the rows by the names they have here, processor and all.
    JOKEMSG_CASES='' each_case windows table_job
done
t_jobs_done checks

touch "$work/again"
# The slowest run, for the hang detector's figure.
slowest=0 slowest_label=
for case_dir in "$work"/cases/*/; do
    seconds=$(cat "$case_dir/seconds" 2>/dev/null) || continue
    if awk -v a="$seconds" -v b="$slowest" 'BEGIN { exit !(a > b) }'; then
        slowest=$seconds slowest_label=$(cat "$case_dir/label")
    fi
done
echo "# slowest run: $slowest_label, $slowest s"
echo "# wine: $(find "$work/cases" -mindepth 1 -maxdepth 1 | wc -l) runs," \
    "$(wc -l <"$work/again") run again after a wine client error"
t_summary "Windows"
