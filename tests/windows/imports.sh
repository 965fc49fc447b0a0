# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash

# Sourced by tests/windows/run_tests.sh, after scripts/lib/core.sh:
#   check_imports LABEL OBJDUMP PROGRAM PROCESSOR OLDEST
# checks, in a program's header, what lets the oldest Windows it is for
# (OLDEST, as the version Windows gives itself: 5.1 for XP) start it: its
# subsystem version is that Windows', and every function it imports is on
# tests/windows/imports.tsv for its processor, none of them newer than that
# Windows. Wine cannot show this: it has every later call, whatever
# Windows it is set to be.

imports_list=$(dirname "${BASH_SOURCE[0]}")/imports.tsv

later_windows() { # version than
    local major=${1%.*} minor=${1#*.} than_major=${2%.*} than_minor=${2#*.}
    ((major > than_major || (major == than_major && minor > than_minor)))
}

# Each import as "DLL FUNCTION", the DLL in lower case; a function
# imported by its number alone as #NUMBER, which no list names.
pe_imports() { # header
    awk '
        /^\tDLL Name: / { dll = tolower($3); next }
        dll == "" || /^\tvma:/ { next }
        NF == 0 { dll = ""; next }
        NF == 3 { print dll, $3; next }
        NF == 2 { print dll, "#" $2 }' <<<"$1"
}

check_imports() { # label objdump program processor oldest
    local label=$1 header imports dll function listed
    header=$("$2" -p "$3") || {
        t_failed "$label: $2 -p $3 reads no header"
        return 1
    }
    t_check "$label: subsystem version $5" "$5" "$(awk '
        $1 == "MajorSubsystemVersion" { major = $2 }
        $1 == "MinorSubsystemVersion" { minor = $2 }
        END { print major "." minor }' <<<"$header")"
    imports=$(pe_imports "$header")
    [ -n "$imports" ] || {
        t_failed "$label: no imports read from $3"
        return 1
    }
    while read -r dll function; do
        listed=$(exe=$4 dll=$dll name=$function awk -F '\t' '
            BEGIN { exe = ENVIRON["exe"]; dll = ENVIRON["dll"]; name = ENVIRON["name"] }
            !/^#/ && ($1 == exe || $1 == "both") && $2 == dll && $3 == name {
                print $4 }' "$imports_list")
        # msvcrt's functions are listed with - for a Windows.
        if [ -z "$listed" ]; then
            t_failed "$label: imports $dll $function, not on tests/windows/imports.tsv for $4"
        elif [ "$listed" = - ]; then
            t_passed "$label: imports $dll $function"
        elif later_windows "$listed" "$5"; then
            t_failed "$label: imports $dll $function, from Windows $listed, later than $5"
        else
            t_passed "$label: imports $dll $function (Windows $listed)"
        fi
    done <<<"$imports"
}
