#!/usr/bin/env bash
# Configures and builds into build/ (two parallel jobs): the targets given, or everything. GMV_WERROR=ON
# (as continuous integration sets it) turns compiler warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGMV_WERROR="${GMV_WERROR:-OFF}" > /dev/null
if [ $# -gt 0 ]; then
    cmake --build build -j2 --target "$@"
else
    cmake --build build -j2
fi
