#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Runs JOKEMSG.COM once in a DOS emulator, headless, and checks what it did.
#   run_in_dosbox.sh JOKEMSG.COM JOKEMSG_PREDICT [OPTION...]
# The helper programs SCREEN.COM, RDONLY.COM and KEYS.COM are taken from
# the folder of JOKEMSG_PREDICT (the DOS build's tests folder) unless
# --helpers=DIR.
#   --emulator=NAME   dosbox (Debian's DOSBox 0.74, the default) or
#                     dosbox-x (from the emulators package, see
#                     run_dosbox_x.js)
#   --tail=TEXT       what the batch file writes after the program's name
#   --argument=TEXT   the first argument the program should find in it
#                     (none when left out); given again, the next one
#   --cpu=TYPE        the emulated processor (cputype); by default a 386
#                     in DOSBox 0.74 and DOSBox-X's own choice there
#   --output=WHERE    file (the default): OUT.TXT on drive C:;
#                     read-only: OUT.TXT opened by DOS for reading only;
#                     full-disk: appended to a file on a floppy with room
#                     for 4 more bytes
#   --keys=KEYS       (DOSBox-X) typed 0.3 s after the first message
#   --waiting=KEYS    put in the BIOS's keyboard buffer just before the
#                     program starts (KEYS.COM runs it); KEYS are names
#                     among A, B and ctrl-c
#   --left=KEYS       with --waiting: the keys still in that buffer, in
#                     that order, when the program has ended (none when
#                     left out)
#   --expect=WHAT     output (the default): exactly what the core prints
#                     for a seed that DOS's clock can give, with CR LF line
#                     breaks, that seed's second agreeing with the host's
#                     clock; status 0; nothing on the screen;
#                     break: ended by the keys during the first pause, with
#                     the first message only and status 0;
#                     text:LINE: status 0, nothing on the screen, and
#                     exactly the text the core prints for the argument
#                     on DOS (jokemsg_expected, beside JOKEMSG_PREDICT),
#                     which starts with the line LINE;
#                     error:TEXT: status 1, the line TEXT alone on the
#                     screen, and standard output's file left as it was
#                     (full disk: filled up)
#   --shell=LINE      the keys typed stay for the shell, which writes LINE
#                     after the program ends
#   --name=NAME       the case's name, for what it prints
#   --retries=FILE    (DOSBox-X) a run that the emulator itself crashed
#   --retry-cap=N     runs again while FILE, which the stage's runs share,
#                     has fewer than N lines, and adds one; without FILE
#                     it fails
#   --idle=HOW        how the pauses give the processor away, seen by
#                     POLLS.COM, which runs the program: halt: DOS leaves
#                     the request for the time slice unanswered, and the
#                     program halts until the next tick; slice: DOS takes
#                     the time slice and gives it back no sooner than the
#                     next tick, and the program does not halt as well
# Prints what it saw as checks that passed; the first that fails ends it,
# status 1, with what the run left. Status 2: a usage error.
set -u
source "$(dirname "$0")/../../scripts/lib/core.sh"
source "$(dirname "$0")/dosbox.sh"

usage="run_in_dosbox.sh JOKEMSG.COM JOKEMSG_PREDICT [OPTION...]"
[ $# -ge 2 ] || t_usage "$usage"
com=$1
predict=$2
shift 2
helpers=$(dirname "$predict")
emulator=dosbox
tail=''
argument=()
cpu=''
output='file'
keys=''
expect=output
shell_line=''
waiting=''
left=''
idle=''
label=JOKEMSG.COM
retries=''
retry_cap=0
for option; do
    case $option in
    --helpers=*) helpers=${option#*=} ;;
    --emulator=dosbox | --emulator=dosbox-x) emulator=${option#*=} ;;
    --tail=*) tail=${option#*=} ;;
    --argument=*) argument+=("${option#*=}") ;;
    --cpu=*) cpu=${option#*=} ;;
    --output=file | --output=read-only | --output=full-disk) output=${option#*=} ;;
    --keys=*) keys=${option#*=} ;;
    --expect=output | --expect=break | --expect=text:* | --expect=error:*)
        expect=${option#*=}
        ;;
    --shell=*) shell_line=${option#*=} ;;
    --waiting=*) waiting=${option#*=} ;;
    --left=*) left=${option#*=} ;;
    --idle=halt | --idle=slice) idle=${option#*=} ;;
    --name=*) label=${option#*=} ;;
    --retries=*) retries=${option#*=} ;;
    --retry-cap=*) retry_cap=${option#*=} ;;
    *) t_usage "$usage: no option $option" ;;
    esac
done
if [[ $emulator == dosbox && (-n $keys || -n $cpu) ]]; then
    t_usage "$usage: DOSBox 0.74 types no keys and has no cputype $cpu"
fi
if [[ (-n $waiting || -n $idle) && $output != file ]]; then
    t_usage "$usage: --waiting and --idle write standard output to a file"
fi
if [[ -n $waiting && -n $idle ]]; then
    t_usage "$usage: --waiting and --idle each run the program their own way"
fi

# The words the BIOS keeps for the keys named: the scan code, then the
# character.
bios_keys() { # names
    local name
    for name in $1; do
        case $name in
        A) printf '1e61 ' ;;
        B) printf '3062 ' ;;
        ctrl-c) printf '2e03 ' ;;
        *) t_usage "$usage: no BIOS key for $name" ;;
        esac
    done
}
waiting_words=$(bios_keys "$waiting") || exit 2
left_words=$(bios_keys "$left") || exit 2

work=$t_work
c=$work/c

# What the run left: the logs, what went to standard output and the
# screen, without colour codes.
show_run() {
    local file
    for file in "$work"/*.txt "$work"/*.log "$c/OUT.TXT" "$c/SCREEN.TXT"; do
        [[ -s $file ]] || continue
        echo "--- ${file##*/}:"
        tr -d '\0' <"$file" | sed 's/\x1b\[[0-9;]*m//g; s/ *\r$//'
    done
}

# Says what failed, then shows what the run left, as it exits.
give_up() {
    t_on_exit show_run
    t_die "$emulator, $label: $*"
}

# --- Setting up a run: drive C: and the batch file.

# A floppy as DOS formatted them, 160 KiB: 313 clusters of one sector.
# (With mkfs.fat's own choices DOSBox-X misreads the FAT.) FILL.TXT, copied
# onto it by the batch file, leaves 4 bytes free.
make_full_disk() {
    mkfs.fat -C -F 12 -g 1/8 -M 0xFE -r 64 -s 1 "$c/FULL.IMG" 160 >/dev/null
    local room
    room=$(fsck.fat -n -v "$c/FULL.IMG" | sed -n 's/.*data clusters (\([0-9]*\) bytes).*/\1/p')
    head -c $((room - 4)) /dev/zero | tr '\0' 'x' >"$c/FILL.TXT"
}

# DOS reads a batch file with CR LF line breaks. ERRORLEVEL n holds for
# every status of n or more, so the tests run from the highest down, and
# only a label writes the status: a redirection on an IF line would be
# carried out whatever the condition. SCREEN.COM copies the screen, where
# standard error goes, to SCREEN.TXT (and leaves the font that DOSBox-X's
# runner reads a hung screen with). RUN-START and RUN-END mark the run for
# run_dosbox_x.js.
prepare() {
    rm -rf "$c"
    mkdir -p "$c"
    cp "$com" "$c/JOKEMSG.COM"
    cp "$helpers/SCREEN.COM" "$c/" || give_up "no SCREEN.COM in $helpers"
    local before=() run after=()
    case $output in
    file) run="JOKEMSG $tail > OUT.TXT" ;;
    read-only)
        cp "$helpers/RDONLY.COM" "$c/" || give_up "no RDONLY.COM in $helpers"
        printf 'untouched\r\n' >"$c/OUT.TXT"
        run="RDONLY $tail"
        ;;
    full-disk)
        make_full_disk
        before=('COPY FILL.TXT E:\OUT.TXT > NUL')
        run="JOKEMSG $tail >> E:\\OUT.TXT"
        after=('COPY E:\OUT.TXT FULL.TXT > NUL')
        ;;
    esac
    if [[ -n $waiting ]]; then
        cp "$helpers/KEYS.COM" "$c/" || give_up "no KEYS.COM in $helpers"
        # Each word little-endian, as the BIOS stores it.
        local word
        for word in $waiting_words; do
            printf '%b' "\\x${word:2:2}\\x${word:0:2}"
        done >"$c/KEYS.IN"
        run="KEYS $tail > OUT.TXT"
    fi
    if [[ -n $idle ]]; then
        cp "$helpers/POLLS.COM" "$c/" || give_up "no POLLS.COM in $helpers"
        run="POLLS $tail > OUT.TXT"
    fi
    printf '%s\r\n' '@ECHO OFF' 'SCREEN' "${before[@]}" 'ECHO RUN-START' "$run" \
        'IF ERRORLEVEL 2 GOTO OTHER' 'IF ERRORLEVEL 1 GOTO S1' \
        'ECHO 0 > RC.TXT' 'GOTO END' \
        ':S1' 'ECHO 1 > RC.TXT' 'GOTO END' \
        ':OTHER' 'ECHO 2 or more > RC.TXT' \
        ':END' "${after[@]}" 'SCREEN' 'ECHO RUN-END' >"$c/RUN.BAT"
}

# --- Running it: one function for each emulator. Each returns 0 when the
# batch file ran to its end, 3 at the time limit, 4 when the emulator
# itself crashed.

run_dosbox() {
    local image=''
    [[ $output == full-disk ]] && image="imgmount e \"$c/FULL.IMG\" -t floppy"
    # A hang detector: the slowest run seen on two loaded processors took 13 s.
    dosbox_run "$work" 90 "mount c \"$c\"" "$image" c: 'call RUN.BAT'
    local status=$?
    ((status != 1)) || give_up "$(tail -n 1 "$work/dosbox.log")"
    return $status
}

run_dosbox_x() {
    local image=''
    [[ $output == full-disk ]] && image='imgmount e FULL.IMG -t floppy'
    printf '%s\n' '[cpu]' "cputype=${cpu:-auto}" '[autoexec]' 'mount c .' \
        "$image" 'c:' 'call RUN.BAT' >"$work/dosbox.conf"
    # Hang detectors: the slowest run seen on two loaded processors took 16 s.
    timeout 120 node "$(dirname "$0")/run_dosbox_x.js" "$work" --limit=90 \
        "--keys=$keys" "--until=${shell_line:-RUN-END}" 2>"$work/node.log"
    local status=$?
    case $status in
    0 | 3 | 4) return $status ;;
    124) return 3 ;;
    *) give_up "run_dosbox_x.js exited with status $status" ;;
    esac
}

# DOSBox-X's WebAssembly now and then traps inside its own DOS (see
# run_dosbox_x.js and bench/dosbox_x_crashes.sh); such a run says nothing
# about the program and runs again while the stage has tries left. Each
# try again takes a line of the file that --retries names, which all the
# stage's runs share, and --retry-cap is how many the stage allows: an
# emulator that traps ever more often then fails the stage rather than
# slowing it down without end. A run that failed in any other way is
# never run again.
may_run_again() {
    [[ -n $retries ]] || return 1
    local lock taken
    exec {lock}>>"$retries"
    flock "$lock"
    taken=$(wc -l <"$retries")
    ((taken < retry_cap)) &&
        echo "$label: $(sed -n 1p "$work/node.log")" >&"$lock"
    exec {lock}>&-
    ((taken < retry_cap))
}

while :; do
    prepare
    started=$(date +%s)
    case $emulator in
    dosbox) run_dosbox ;;
    dosbox-x) run_dosbox_x ;;
    esac
    status=$?
    ended=$(date +%s)
    if ((status != 4)) || ! may_run_again; then break; fi
    echo "the emulator crashed, running it again: $(sed -n 1p "$work/node.log")"
done
if ((status == 4)); then
    [[ -n $retries ]] || give_up "the emulator crashed"
    give_up "the emulator crashed, and the stage has used the $retry_cap" \
        "tries again it allows after such crashes (tests/dos/run_tests.sh)"
fi
if ((status == 3)); then
    # DOSBox 0.74 shows its screen to no one; what SCREEN.TXT holds is
    # from before the program ran.
    rm -f "$c/SCREEN.TXT"
    give_up "the run did not end within the time limit: it hangs"
fi

# --- Checking what it did.

[[ -f $c/RC.TXT ]] || give_up "the batch file wrote no exit status"
status=$(tr -d ' \r\n' <"$c/RC.TXT")

# The screen's lines after RUN-START, trimmed, without empty ones.
screen_after_start() {
    tr -d '\0' <"$c/SCREEN.TXT" | sed 's/ *\r$//' |
        sed -n '/^RUN-START$/,$p' | sed '1d;/^$/d'
}

# The milliseconds from the start of the run to an event of
# run_dosbox_x.js, for the log.
event() {
    sed -n "s/^\\([0-9]*\\) $1\$/\\1/p" "$work/events.txt"
}

# An event's place among the events, which run_dosbox_x.js notes in the
# order they came: what came first is judged by that, not by the
# milliseconds, which two events may share.
event_order() {
    name=$1 awk '{ sub(/^[0-9]+ /, "") } $0 == ENVIRON["name"] { print NR; exit }' "$work/events.txt"
}

# OUT.TXT must be exactly what the core prints with these arguments for a
# seed of DOS's clock; the seeds that explain it, with their pauses, go to
# OUT.SEEDS. Comparing with DOS line breaks, byte for byte, is also the
# check that every line ends in CR LF.
check_messages() { # argument...
    if ! "$predict" --crlf --dos --slash-help "$c/OUT.TXT" "$@" >"$c/OUT.SEEDS"; then
        echo "--- OUT.TXT:"
        od -c "$c/OUT.TXT"
        give_up "no seed that DOS's clock can give explains the output"
    fi
}

# The seed was taken after the emulator started and at least the pauses
# before it ended; its second must fall in between, give or take 2 s for
# the emulator's clock.
check_seed_time() {
    local seed pauses pause p earliest latest offset
    while read -r seed pauses; do
        pause=0
        for p in $pauses; do pause=$((pause + p)); done
        earliest=$((started - 2))
        latest=$((ended - pause + 2))
        ((latest >= earliest)) || continue
        offset=$(((seed / 1000 - earliest % 60 + 60) % 60))
        if ((latest - earliest >= 59 || offset <= latest - earliest)); then
            t_passed "seed $seed explains the output; it pauses" \
                "$pause s, the emulator ran $((ended - started)) s"
            return 0
        fi
    done <"$c/OUT.SEEDS"
    echo "--- seeds that explain the output, with their pauses:"
    cat "$c/OUT.SEEDS"
    give_up "no such seed fits the clock: the emulator ran from second" \
        "$((started % 60)) for $((ended - started)) s"
}

check_output() {
    [[ $status == 0 ]] || give_up "exit status $status, not 0"
    [[ -z $(screen_after_start) ]] || give_up "the program wrote to the screen"
    check_messages "${argument[@]}"
    if [[ ! -s $c/OUT.TXT ]]; then
        t_passed "nothing printed, exit status 0"
    else
        check_seed_time
    fi
}

# DOS's own default ends the program: ERRORLEVEL 0, and in DOSBox-X a ^C
# on standard output. The keys came during the first pause, which lasts
# more than a second, or were waiting before it, so one message means that
# it ended in that pause.
check_break() {
    [[ $status == 0 ]] || give_up "exit status $status after the break, not 0"
    if tail -c 4 "$c/OUT.TXT" | cmp -s - <(printf '^C\r\n'); then
        truncate -s -4 "$c/OUT.TXT"
    fi
    check_messages 1
    local key
    key=$(sed -n 's/^[0-9]* pressed \(ctrl-.*\)$/\1/p' "$work/events.txt")
    if [[ -z $key ]]; then
        t_passed "the waiting $waiting ended it after the first" \
            "message, with status 0"
        return
    fi
    t_passed "$key ended it $(($(event RUN-END) - $(event "pressed $key")))" \
        "ms after, after the first message, with status 0"
}

# The first line anchors the core's text, so that two empty outputs
# cannot agree.
check_text() { # first-line
    [[ $status == 0 ]] || give_up "exit status $status, not 0"
    [[ -z $(screen_after_start) ]] || give_up "the program wrote to the screen"
    "$(dirname "$predict")/jokemsg_expected" --crlf --slash-help \
        "${argument[@]}" >"$work/expected.txt"
    [[ $(head -n 1 "$work/expected.txt") == "$1"$'\r' ]] ||
        give_up "the core's text does not start with \"$1\""
    cmp -s "$work/expected.txt" "$c/OUT.TXT" ||
        give_up "OUT.TXT is not the core's text, expected.txt"
    t_passed "the core's text, $(wc -l <"$c/OUT.TXT") lines" \
        "with CR LF, starting \"$1\", exit status 0"
}

check_error() { # text
    [[ $status == 1 ]] || give_up "exit status $status, not 1"
    [[ $(screen_after_start) == "$1" ]] ||
        give_up "the screen does not show \"$1\" alone"
    case $output in
    file) [[ ! -s $c/OUT.TXT ]] || give_up "the program wrote to standard output" ;;
    read-only)
        [[ $(cat "$c/OUT.TXT") == $'untouched\r' ]] || give_up "the read-only file changed"
        ;;
    full-disk)
        # The write that fell short wrote the 4 bytes there was room for.
        local filled=$(($(stat -c %s "$c/FILL.TXT") + 4))
        if ! [[ $(stat -c %s "$c/FULL.TXT") == "$filled" ]] ||
            ! cmp -s -n $((filled - 4)) "$c/FULL.TXT" "$c/FILL.TXT" ||
            ! cmp -s -n 2 <(tail -c 4 "$c/FULL.TXT") <(printf '\r\n'); then
            give_up "the disk did not fill up with the start of a message"
        fi
        ;;
    esac
    t_passed "exit status 1, \"$1\""
}

case $expect in
output) check_output ;;
break) check_break ;;
text:*) check_text "${expect#text:}" ;;
error:*) check_error "${expect#error:}" ;;
esac
if [[ -n $waiting ]]; then
    [[ -f $c/KEYS.OUT ]] || give_up "KEYS.COM left no KEYS.OUT"
    found=$(od -An -v -tx2 "$c/KEYS.OUT" | tr -s ' \n' ' ' | sed 's/^ //')
    [[ $found == "$left_words" ]] ||
        give_up "the keys left waiting are \"$found\", not \"$left_words\" ($left)"
    t_passed "with $waiting waiting, the next reader finds" \
        "${left:-no key}"
fi

# Each pause polls, and asks to give the time slice away after every poll
# but its last. Under plain DOS each such request ends in a halt that a
# tick of the timer ends (at most one, the pause's last, by something
# else). A DOS that takes the slice must hold the program until the next
# tick, so that it polls about once a tick; it then does not halt itself.
# A pause that polls without waiting polls thousands of times a second.
check_idle() {
    [[ -f $c/POLLS.OUT ]] || give_up "POLLS.COM left no POLLS.OUT"
    local polls ticks requests given halted pauses
    read -r polls ticks requests given halted < <(od -An -v -tu2 "$c/POLLS.OUT")
    pauses=$(($(head -n 1 "$c/OUT.SEEDS" | wc -w) - 1))
    echo "POLLS.COM: $polls polls in $pauses pauses, $ticks ticks," \
        "$requests requests for the time slice, $given answered," \
        "$halted ticks ended a halt"
    ((pauses > 0)) || give_up "no pause to see"
    ((requests == polls - pauses)) ||
        give_up "the pauses did not ask for the time slice after each poll but the last"
    case $idle in
    halt)
        ((given == 0)) || give_up "DOS took the time slice"
        ((halted + pauses >= requests)) ||
            give_up "the processor was not halted while the pauses waited"
        ;;
    slice)
        ((given == requests)) || give_up "DOS did not take every time slice"
        ((polls <= ticks + 2 * pauses)) ||
            give_up "the pauses polled more often than the timer ticked"
        ((halted == 0)) || give_up "the program halted after DOS took the time slice"
        ;;
    esac
    t_passed "the pauses gave the processor away ($idle)"
}
if [[ -n $idle ]]; then check_idle; fi
if [[ -n $shell_line ]]; then
    (($(event_order "keys typed") < $(event_order RUN-END))) ||
        give_up "the keys were typed after the program ended"
    t_passed "the keys typed during the run reached the shell," \
        "which wrote \"$shell_line\""
fi
exit 0
