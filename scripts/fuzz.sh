#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang, libFuzzer and the address and undefined-behaviour
# checks into build-fuzz/, then runs each for SECONDS (default 60) on a copy of its seed corpus, so the
# committed corpus never grows by itself. An input that crashes, takes longer than 10 s, needs more than
# 2 GB or leaks is a finding: it is kept as build-fuzz/findings/TARGET-crash-…, and the script exits
# with 1.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# The build goes through the shared build lock (/tmp/gmv-build.lock, or GMV_BUILD_LOCK).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_template fuzz_updanswer fuzz_settings fuzz_conninfo fuzz_typedinput fuzz_arguments)
fi

flock "${GMV_BUILD_LOCK:-/tmp/gmv-build.lock}" bash -c '
    cmake -S . -B build-fuzz -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DGMV_FUZZ=ON -DGMV_WERROR=OFF > /dev/null
    cmake --build build-fuzz -j2 --target "$@"' build "${targets[@]}"

findings="$PWD/build-fuzz/findings"
mkdir -p "$findings"
failed=()
for t in "${targets[@]}"; do
    work=$(mktemp -d)
    cp -r "tests/fuzz/corpus/$t" "$work/corpus"
    dict=()
    [ -f "tests/fuzz/$t.dict" ] && dict=("-dict=tests/fuzz/$t.dict")
    echo "== $t: $seconds s"
    if QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}" \
        LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/lsan.supp:${LSAN_OPTIONS:-}" \
        "build-fuzz/fuzz/$t" "$work/corpus" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$t-" > "$work/log" 2>&1; then
        grep -E "^stat::number_of_executed_units|^Done " "$work/log" || true
    else
        failed+=("$t")
        tail -n 60 "$work/log"
    fi
    rm -rf "$work"
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Findings in: ${failed[*]} (inputs in $findings)"
    exit 1
fi
echo "No findings."
