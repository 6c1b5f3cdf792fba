#!/usr/bin/env bash
# The include check on a small made-up project: it finds exactly the includes its table forbids, reads
# only the architecture section, follows includes beside the file (also up into another folder) and in
# subfolders, skips generated headers, and refuses a folder without a row or a row naming no folder.
set -uo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check-includes.sh"
source "$(dirname "$0")/selftest.sh"

mkdir -p "$tree"/{core,db/sub,ui,app,late}
cat >"$tree/README.md" <<'MD'
# Made up

| `core` | a table outside the section | db |

## Architecture

| folder | holds | uses |
|---|---|---|
| `core` | basics | Qt |
| `db` | storage | core |
| `ui` | windows | db (its datasets), core |
| `app` | start-up | all of the above |

## Tools

| `late` | not a row of the table | ui |
MD
touch "$tree"/core/a.h "$tree"/db/b.h "$tree"/db/sub/c.h "$tree"/ui/w.h "$tree"/app/main.h "$tree"/late/x.h
printf '#include "a.h"\n#include "db/b.h"\n#include "../db/sub/c.h"\n' >"$tree/core/a.cpp"
printf '#include "core/a.h"\n' >"$tree/db/b.h"
printf '#include "b.h"\n#include "sub/c.h"\n#include "b.moc"\n#include <QString>\n' >"$tree/db/b.cpp"
printf '#include "db/b.h"\n#include "core/a.h"\n  #  include "app/main.h"\n' >"$tree/ui/w.cpp"
printf '#include "ui/w.h"\n#include "db/sub/c.h"\n#include "core/a.h"\n' >"$tree/app/main.cpp"

out=$(bash "$check" "$tree" core db ui app 2>/dev/null)
status=$?
[ $status -eq 1 ] || fail "forbidden includes: exit status $status, not 1"
expected=$'core/a.cpp:2: #include "db/b.h": core may not use db\ncore/a.cpp:3: #include "../db/sub/c.h": core may not use db\nui/w.cpp:3: #include "app/main.h": ui may not use app'
[ "$(sort <<<"$out")" = "$expected" ] || fail "forbidden includes reported as:"$'\n'"$out"

# Without the two, the project passes.
printf '#include "a.h"\n' >"$tree/core/a.cpp"
printf '#include "db/b.h"\n#include "core/a.h"\n' >"$tree/ui/w.cpp"
out=$(bash "$check" "$tree" core db ui app 2>&1) || fail "clean project refused:"$'\n'"$out"

# A folder read but without a row in the table.
out=$(bash "$check" "$tree" core db ui app late 2>/dev/null)
[ $? -eq 1 ] && grep -q "the folder late has no row" <<<"$out" || fail "folder without a row: $out"

# A row naming something that is no folder above it.
sed -i 's/| windows | db (its datasets), core |/| windows | db, kore |/' "$tree/README.md"
out=$(bash "$check" "$tree" core db ui app 2>&1)
[ $? -eq 2 ] && grep -q '"kore"' <<<"$out" || fail "unknown name in the table: $out"

finish check-includes
