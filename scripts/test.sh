#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The PostgreSQL tests run on a throwaway server of
# their own (scripts/pg-server.sh), started here and stopped at the end; the rest use SQLite files.
# Arguments go to ctest, for example "-R test_dm" to run one test program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
here="$PWD"
trap 'bash "$here/scripts/pg-server.sh" stop' EXIT
GMV_TEST_PG="$(bash scripts/pg-server.sh start)"
export GMV_TEST_PG
cd build
# Three at a time on two cores: the PostgreSQL test spends most of its time waiting for network time limits.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j3 "$@"
