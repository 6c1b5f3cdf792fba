#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Arguments go to ctest, for example
# "-R test_dm" to run one test program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
