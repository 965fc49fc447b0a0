#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Checks which functions the program takes from shared libraries: each
# NAME must be among them, each -NAME must not.
# Usage: imports_test.sh NM PROGRAM [NAME | -NAME]...
set -u
source "$(dirname "$0")/../scripts/lib/core.sh"
nm=$1 program=$2
shift 2
# GNU nm shows each import as "U name@VERSION".
imports=$("$nm" -D --undefined-only "$program" | awk '{ sub(/@.*/, "", $2); print $2 }')
[ -n "$imports" ] || {
    t_failed "imports read from $program"
    echo "#   expected: the names nm gives"
    echo "#   actual:   none"
    t_summary imports
    exit
}
for name in "$@"; do
    wanted=yes found=no label="${name#-} imported"
    [ "${name#-}" = "$name" ] || wanted=no label="${name#-} not imported"
    t_selected "$label" || continue
    grep -qxF -- "${name#-}" <<<"$imports" && found=yes
    t_check "$label" "$wanted" "$found"
done
t_summary imports
