# The frame of the layer checks' self-tests, sourced by each: a made-up project in a temporary folder
# (`$tree`, removed at the end), `fail` to count a failed case, `finish NAME` to report and exit.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
finish() {
    [ $failures -eq 0 ] && echo "$1: all cases pass"
    exit $((failures > 0))
}
