# Sourced by the shell tests: check NAME EXPECTED ACTUAL counts a pass or
# prints both sides of a failure; summary LABEL ends the test with them.
passes=0
failures=0

check() {
    if [ "$2" == "$3" ]; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
    fi
}

summary() {
    echo "$1: $passes passed, $failures failed"
    [ "$failures" -eq 0 ]
}
