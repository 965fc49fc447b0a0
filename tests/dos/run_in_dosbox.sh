#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Runs JOKEMSG.COM once in DOSBox, headless, and checks what it did.
#   run_in_dosbox.sh JOKEMSG.COM JOKEMSG_PREDICT [--tail=TEXT]
#       [--argument=TEXT] [--read-only-output]
# --tail is what the batch file writes after the program's name;
# --argument is the first argument the program should find in it (none
# when left out). The output must be exactly what the core prints for a
# seed that DOS's clock can give, with CR LF line breaks, and that seed's
# second must agree with the host's clock. With --read-only-output the
# program writes to a file that DOS opened read-only and must exit with
# status 1, leaving the file alone.
set -u

com=$1
predict=$2
shift 2
tail=''
argument=()
read_only=0
for option; do
    case $option in
    --tail=*) tail=${option#--tail=} ;;
    --argument=*) argument=("${option#--argument=}") ;;
    --read-only-output) read_only=1 ;;
    *)
        echo "run_in_dosbox.sh: unknown option $option" >&2
        exit 2
        ;;
    esac
done

fail() {
    echo "FAIL: $*"
    echo "--- DOSBox said:"
    cat "$work/dosbox.log"
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/jokemsg-dosbox.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/home" "$work/c" "$work/d"
cp "$com" "$work/c/JOKEMSG.COM"

# DOS reads a batch file with CR LF line breaks. ERRORLEVEL n holds for
# every status of n or more, so the tests run from the highest down, and
# only a label writes the status: a redirection on an IF line would be
# carried out whatever the condition.
#
# DOSBox opens every file on a folder mounted as a CD-ROM drive for
# reading only, even when asked to read and write, as the shell asks for
# >>; each write to it then fails with "access denied".
if ((read_only)); then
    printf 'untouched\r\n' >"$work/d/OUT.TXT"
    run="JOKEMSG $tail >> D:\\OUT.TXT"
    mount_d="mount d \"$work/d\" -t cdrom"
else
    run="JOKEMSG $tail > OUT.TXT"
    mount_d=''
fi
printf '%s\r\n' '@ECHO OFF' "$run" \
    'IF ERRORLEVEL 2 GOTO OTHER' 'IF ERRORLEVEL 1 GOTO S1' \
    'ECHO 0 > RC.TXT' 'GOTO END' \
    ':S1' 'ECHO 1 > RC.TXT' 'GOTO END' \
    ':OTHER' 'ECHO 2 or more > RC.TXT' \
    ':END' >"$work/c/RUN.BAT"

# A 386, as -march=i386 promises, and nothing that makes a sound.
cat >"$work/dosbox.conf" <<CONF
[cpu]
core=normal
cputype=386
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
[autoexec]
mount c "$work/c"
$mount_d
c:
call RUN.BAT
exit
CONF

# DOSBox writes its own configuration into HOME. It starts its clock
# from the host's local time, in whole seconds.
started=$(date +%s)
HOME=$work/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 120 dosbox -conf "$work/dosbox.conf" \
    >"$work/dosbox.log" 2>&1 </dev/null
dosbox_status=$?
ended=$(date +%s)
if ((dosbox_status == 124)); then
    fail "DOSBox did not finish within 120 s: the program hangs"
elif ((dosbox_status != 0)); then
    fail "DOSBox exited with status $dosbox_status"
fi

[[ -f $work/c/RC.TXT ]] || fail "the batch file wrote no exit status"
status=$(tr -d ' \r\n' <"$work/c/RC.TXT")

if ((read_only)); then
    [[ $status == 1 ]] || fail "exit status $status after a failed write, not 1"
    [[ $(cat "$work/d/OUT.TXT") == $'untouched\r' ]] ||
        fail "the read-only file changed"
    echo "ok: a failed write ends the program with status 1"
    exit 0
fi

[[ $status == 0 ]] || fail "exit status $status, not 0"
output=$work/c/OUT.TXT
[[ -f $output ]] || fail "no OUT.TXT"

# Comparing with DOS line breaks, byte for byte, is also the check that
# every line ends in CR LF.
if ! seeds=$("$predict" --crlf --dos "$output" "${argument[@]}"); then
    echo "--- OUT.TXT:"
    od -c "$output"
    fail "no seed that DOS's clock can give explains the output"
fi
if [[ ! -s $output ]]; then
    echo "ok: nothing printed, exit status 0"
    exit 0
fi

# The seed was taken after DOSBox started and at least the pauses before
# it ended; its second must fall in between, give or take 2 s for
# DOSBox's clock.
while read -r seed pauses; do
    pause=0
    for p in $pauses; do pause=$((pause + p)); done
    earliest=$((started - 2))
    latest=$((ended - pause + 2))
    ((latest >= earliest)) || continue
    offset=$(((seed / 1000 - earliest % 60 + 60) % 60))
    if ((latest - earliest >= 59 || offset <= latest - earliest)); then
        echo "ok: seed $seed explains the output; it pauses $pause s," \
            "DOSBox ran $((ended - started)) s"
        exit 0
    fi
done <<<"$seeds"
echo "--- seeds that explain the output, with their pauses:"
echo "$seeds"
fail "no such seed fits the clock: DOSBox ran from second" \
    "$((started % 60)) for $((ended - started)) s"
