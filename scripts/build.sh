#!/usr/bin/env bash
# Configures and builds into build/ (two parallel jobs): the targets given, or everything. GMV_WERROR=ON
# (as continuous integration sets it) turns compiler warnings into errors. GMV_SANITIZE=ON builds with
# AddressSanitizer and UndefinedBehaviorSanitizer into a folder of its own, build-sanitize/ (GMV_BUILD_DIR
# names another folder; GMV_BUILD_TYPE another build type than RelWithDebInfo, e.g. Release).
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize="${GMV_SANITIZE:-OFF}"
if [ "$sanitize" = ON ]; then default_dir=build-sanitize; else default_dir=build; fi
dir="${GMV_BUILD_DIR:-$default_dir}"
cmake -S . -B "$dir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE="${GMV_BUILD_TYPE:-RelWithDebInfo}" \
    -DGMV_WERROR="${GMV_WERROR:-OFF}" -DGMV_SANITIZE="$sanitize" > /dev/null
if [ $# -gt 0 ]; then
    cmake --build "$dir" -j2 --target "$@"
else
    cmake --build "$dir" -j2
fi
