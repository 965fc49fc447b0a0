#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the jokemsg authors
# SPDX-License-Identifier: MIT

# Every row of the table of cases says of the core what the core does, for
# every platform, as the core's helper judges it (jokemsg_expected
# --cases): a row that fails on any platform, or a table it cannot read,
# fails here.
# Usage: cases_test.sh
set -u
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/cases.sh"

holds() { passed "$platform: $case_name: $case_claim"; }
platforms=$(case_platforms 2>&1) || {
    failed "the table of cases: $platforms"
    platforms=
}
for platform in $platforms; do
    each_case "$platform" holds
done

summary cases
