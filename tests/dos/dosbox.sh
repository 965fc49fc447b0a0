# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash

# Starts Debian's DOSBox 0.74 headless; sourced by the scripts that run a
# batch file in it (run_in_dosbox.sh, table_session.sh).
#   dosbox_run WORK SECONDS AUTOEXEC-LINE...
# writes WORK/dosbox.conf, whose [autoexec] runs the lines given, and the
# emulator's log WORK/dosbox.log. Returns 0 when DOSBox ended, 3 at the
# time limit, 1 otherwise, with its status at the end of the log.

# A 386, as -march=i386 promises, and nothing that makes a sound. DOSBox
# writes its own configuration into HOME, and starts its clock from the
# host's local time, in whole seconds.
dosbox_run() { # work seconds autoexec-line...
    local work=$1 seconds=$2 status
    shift 2
    printf '%s\n' '[cpu]' core=normal cputype=386 '[mixer]' nosound=true \
        '[speaker]' pcspeaker=false tandy=off '[sblaster]' sbtype=none \
        '[gus]' gus=false '[midi]' mpu401=none '[autoexec]' "$@" exit \
        >"$work/dosbox.conf"
    mkdir -p "$work/home"
    HOME=$work/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout "$seconds" dosbox -conf "$work/dosbox.conf" \
        >"$work/dosbox.log" 2>&1 </dev/null
    status=$?
    case $status in
    0) return 0 ;;
    124) return 3 ;;
    *)
        echo "DOSBox exited with status $status" >>"$work/dosbox.log"
        return 1
        ;;
    esac
}
