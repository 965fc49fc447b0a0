#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Every row of the table of cases says of the core what the core does, for
# the platforms where slashes are options and for the rest, whichever
# platform's runner then runs it.
# Usage: cases_test.sh
set -u
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/cases.sh"

plain() { claim_holds "$case_name" "$case_seed"; }
slashes() { claim_holds "$case_name (slashes)" "$case_seed" --crlf --slash-help; }
each_case linux plain
each_case dos slashes

summary cases
