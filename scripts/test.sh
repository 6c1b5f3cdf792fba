#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The PostgreSQL tests run on a throwaway server of
# their own (scripts/pg-server.sh), started here and stopped at the end; the rest use SQLite files.
# "--sanitize" as the first argument builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs the tests there: any report fails its test. The other arguments go to ctest, for
# example "-R test_dm" to run one test program.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
if [ "${1:-}" = --sanitize ]; then
    shift
    export GMV_SANITIZE=ON
    dir=build-sanitize
    # A report ends the program with an error; leaks of the libraries below Qt are listed in the file.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/lsan.supp:print_suppressions=0"
fi
bash scripts/install-deps.sh
bash scripts/build.sh
here="$PWD"
export GMV_PG_DIR="$here/$dir/pg"
trap 'bash "$here/scripts/pg-server.sh" stop' EXIT
GMV_TEST_PG="$(bash scripts/pg-server.sh start)"
export GMV_TEST_PG
cd "$dir"
# Three at a time on two cores: the PostgreSQL test spends most of its time waiting for network time limits.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j3 "$@"
