#!/usr/bin/env bash
# Installs the build into a new folder whose name holds a blank and checks that it is a complete program
# folder: the programs, the templates, the picture folders, the icon, a desktop entry pointing into the
# folder and a new database; installing again keeps the database.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dir="$work/Моя мастерская"
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$dir" > "$work/install.log"
for f in gmv gmv-db gmv-update; do [ -x "$dir/$f" ] || fail "$f is missing or not executable"; done
for f in mrp1.lrf gmv.svg gmv.desktop gmv.db; do [ -f "$dir/$f" ] || fail "$f is missing"; done
for d in WrkImg MatImg; do [ -d "$dir/$d" ] || fail "folder $d is missing"; done
grep -qx "Exec=\"$dir/gmv\"" "$dir/gmv.desktop" || fail "the desktop entry does not start $dir/gmv"
grep -qx "Path=$dir" "$dir/gmv.desktop" || fail "the desktop entry does not work in $dir"
grep -qx "Icon=$dir/gmv.svg" "$dir/gmv.desktop" || fail "the desktop entry's icon is not in $dir"
"$dir/gmv-db" check "$dir/gmv.db" | grep -q 20180427 || fail "the new database has no version mark"
[ "$(LC_ALL=C strings "$dir/gmv" | grep -c '^FileVersion=')" -ge 1 ] || fail "gmv has no version block"

# A workshop's data survives installing again.
sqlite3 "$dir/gmv.db" "INSERT INTO Clnt (Nm, slf) VALUES ('Иванов', 0)"
cmake --install "$build" --prefix "$dir" > "$work/install.log"
[ "$(sqlite3 "$dir/gmv.db" "SELECT COUNT(*) FROM Clnt WHERE Nm = 'Иванов'")" = 1 ] || fail "installing again replaced the database"
echo "the program folder is complete"
