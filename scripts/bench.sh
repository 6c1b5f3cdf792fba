#!/usr/bin/env bash
# Builds the benchmarks (Release, into build-release/ through scripts/build.sh; GMV_BUILD_DIR names another
# folder, GMV_BENCH_NO_BUILD=1 uses the programs already built there), runs every gmv-bench* program on a
# demo of ORDERS orders (default 100000) and prints one table: each figure beside its target, ok or over —
# on SQLite always, and on PostgreSQL too when --pg names a server database (empty, or one an earlier run
# filled: the programs get --reuse, so the demo is filled once). The programs' own output goes into
# bench-logs/ (GMV_BENCH_LOGS names another folder).
#
#     bash scripts/bench.sh [ORDERS] [--pg CONNSTRING]
set -euo pipefail
cd "$(dirname "$0")/.."
orders=100000
server=""
while [ $# -gt 0 ]; do
    case "$1" in
    --pg) server="${2:?--pg needs a connection string}"; shift 2 ;;
    --help | -h) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) orders="$1"; shift ;;
    esac
done
dir="${GMV_BUILD_DIR:-build-release}"
logs="${GMV_BENCH_LOGS:-bench-logs}"
programs=(gmv-bench gmv-bench-list gmv-bench-cash gmv-bench-reports gmv-bench-numbers gmv-bench-details
    gmv-bench-csv gmv-bench-lookup gmv-bench-tree gmv-bench-reportengine)
if [ "${GMV_BENCH_NO_BUILD:-0}" != 1 ]; then
    GMV_BUILD_TYPE=Release GMV_BUILD_DIR="$dir" bash scripts/build.sh "${programs[@]}" >&2
fi
mkdir -p "$logs"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

# Runs every program on one engine ("sqlite" or "pg"); their figures go into $logs/ENGINE.figures.
run_all() {
    local engine="$1"
    local -a pg=()
    [ "$engine" = pg ] && pg=(--pg "$server" --reuse)
    : > "$logs/$engine.figures"
    for p in "${programs[@]}"; do
        local -a args=()
        case "$p" in
        gmv-bench-lookup | gmv-bench-reportengine | gmv-bench-numbers | gmv-bench-tree) ;;
        *) args=("$orders") ;;
        esac
        # The lookup and tree benchmarks fill books of their own, which a server database holding the demo
        # cannot take: run them on a server by hand, each on an empty database.
        case "$p" in
        gmv-bench-lookup | gmv-bench-tree | gmv-bench-reportengine) [ "$engine" = pg ] && continue ;;
        esac
        echo "== $p ${args[*]} ($engine)" >&2
        if ! "$dir/bin/$p" "${args[@]}" "${pg[@]}" > "$logs/$engine.$p.log" 2>&1; then
            echo "   $p failed: see $logs/$engine.$p.log" >&2
        fi
        grep '^BENCH ' "$logs/$engine.$p.log" | sed "s/^BENCH //" >> "$logs/$engine.figures" || true
    done
}

run_all sqlite
engines=(sqlite)
if [ -n "$server" ]; then
    run_all pg
    engines+=(pg)
fi

# The table: one row per target line; the target for 100 000 orders, or the one for a million above that.
awk -v orders="$orders" -v engines="${engines[*]}" -v logs="$logs" '
function fig(engine, key) { return (engine SUBSEP key) in f ? f[engine, key] : "" }
function row(what, engine, value, op, target, unit,    verdict) {
    if (value == "") { verdict = "not measured"; value = "-" }
    else if (op == "<=") verdict = (value + 0 <= target) ? "ok" : "over"
    else if (op == ">=") verdict = (value + 0 >= target) ? "ok" : "under"
    else if (op == "=") verdict = (value == target) ? "ok" : "FAULT"
    else verdict = ""
    if (value != "-" && value != "yes" && value != "no") value = sprintf("%.1f", value)
    printf "%-58s %-10s %12s %-6s %10s  %s\n", what, engine, value " " unit, op, target, verdict
}
BEGIN {
    n = split(engines, engs, " ")
    for (i = 1; i <= n; i++) {
        file = logs "/" engs[i] ".figures"
        while ((getline line < file) > 0) { split(line, p, " "); f[engs[i], p[1]] = p[2] }
    }
    big = orders > 100000
    printf "%d orders; target column: %s\n\n", orders, big ? "1 000 000 orders" : "100 000 orders"
    printf "%-58s %-10s %12s %-6s %10s  %s\n", "what", "engine", "measured", "", "target", ""
    for (i = 1; i <= n; i++) {
        e = engs[i]; name = e == "pg" ? "PostgreSQL" : "SQLite"
        worst = ""
        for (k in f) { split(k, kk, SUBSEP)
            if (kk[1] == e && kk[2] ~ /^list\.filter\./ && (worst == "" || f[k] + 0 > worst + 0)) worst = f[k] }
        row("list filter change, key press to rows drawn (slowest)", name, worst, "<=", big ? 100 : 50, "ms")
        row("customer \"contains\" filter in the data layer", name, fig(e, "data.filter_customer_ms"), "<=", big ? 50 : 20, "ms")
        row("phone \"contains\" filter in the data layer", name, fig(e, "list.contains.phone_index_ms"), "<=", big ? 50 : 20, "ms")
        row("number \"contains\" filter in the data layer", name, fig(e, "list.contains.number_index_ms"), "<=", big ? 50 : 20, "ms")
        row("program start to the order list drawn", name, fig(e, "list.start_ms"), "<=", big ? 1500 : 1000, "ms")
        row("cash book, tab click to the first rows drawn", name, fig(e, "cash.tab_ms"), "<=", big ? 200 : 100, "ms")
        row("Page Down through the list", name, fig(e, "list.page_down_per_s"), ">=", 60, "pg/s")
        ce = fig(e, "list.ctrl_end_ms"); if (ce == "-1.000") ce = ""
        row("Ctrl+End to the last order", name, ce, "<=", 200, "ms")
        row("memory with the list and the cash book shown", name, fig(e, "list.memory_mb"), "<=", big ? 300 : 200, "MB")
        row("a year'"'"'s material journal: click to preview page 1", name, fig(e, "reports.journal_year_preview_ms"), "<=", big ? 1500 : 1000, "ms")
        row("a year'"'"'s cash report: click to preview page 1", name, fig(e, "reports.cash_year_preview_ms"), "<=", big ? 1500 : 1000, "ms")
        g = fig(e, "numbers.distinct_gap_free"); g = g == "" ? "" : (g + 0 == 1 ? "yes" : "no")
        row("8 processes x 10 000 receipt numbers: distinct, gap-free", name, g, "=", "yes", "")
        row("  ... numbers a second", name, fig(e, "numbers.per_s"), "", "", "/s")
        row("writing: post one edited order", name, fig(e, "write.post_ms"), "", "", "ms")
        row("writing: a new order with its number", name, fig(e, "write.new_order_ms"), "", "", "ms")
        row("writing: a money entry of an order", name, fig(e, "write.money_entry_ms"), "", "", "ms")
        print ""
    }
}'
