#!/usr/bin/env bash
# The namespace check on a small made-up project: it finds a folder's file without its namespace and a
# block of another folder's namespace that declares more than names ahead, and leaves alone forward
# declarations, nested namespaces of the folder, anonymous namespaces, main() and the tests' folder.
set -uo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check-namespaces.sh"
source "$(dirname "$0")/selftest.sh"

mkdir -p "$tree"/{db,data,reports,updater,tests}
cat >"$tree/data/area.h" <<'CPP'
#pragma once
namespace db {
class Dataset;
enum class FieldKind : int;
} // namespace db
namespace core { class Event; }
namespace data {
class Area {};
} // namespace data
CPP
cat >"$tree/data/bad.cpp" <<'CPP'
namespace db {
class Query;
void helper() {}
} // namespace db
namespace data {
} // namespace data
CPP
cat >"$tree/db/global.cpp" <<'CPP'
namespace {
int counter = 0;
}
class Connection {};
CPP
cat >"$tree/db/ui.cpp" <<'CPP'
namespace db {
} // namespace db
namespace ui { int answer() { return 1; } }
CPP
cat >"$tree/reports/engine.cpp" <<'CPP'
namespace reports::engine {
class Builder {};
} // namespace reports::engine
CPP
cat >"$tree/updater/main.cpp" <<'CPP'
int main(int argc, char** argv) { return 0; }
CPP
cat >"$tree/tests/test_x.cpp" <<'CPP'
class Fixture {};
CPP

out=$(bash "$check" "$tree" 2>/dev/null)
status=$?
[ $status -eq 1 ] || fail "exit status $status, not 1"
found=$(cut -d: -f1,2 <<<"$out" | sed 's/: opens no namespace.*//' | sort | paste -sd' ')
expected="data/bad.cpp:3 db/global.cpp db/ui.cpp:3"
[ "$found" = "$expected" ] || fail "reported: $found"$'\n'"expected: $expected"

# A tree that keeps the rules passes.
rm "$tree/data/bad.cpp" "$tree/db/global.cpp" "$tree/db/ui.cpp"
out=$(bash "$check" "$tree" 2>&1) || fail "a sound tree is refused: $out"

finish check-namespaces
