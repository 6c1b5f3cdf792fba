#!/usr/bin/env bash
# Checks that each folder of the program is one namespace of the same name.
#
# 1. Every header and source of a folder (core, rules, db, data, controls, books, pictures, settings,
#    mainwindow, reports, update, updater) opens its folder's namespace (or one nested in it, `reports::engine`);
#    a program's main() file is the one exception.
# 2. A file opens another folder's namespace (or the old `ui`) only to declare names of it ahead
#    (`class Dataset;`): such a block holds forward declarations and nothing else.
#
# The rule is textual: it reads the `namespace X {` lines at the start of a line and the lines up to the
# block's closing `}` at the start of a line, as the project's format writes them.
#
#   check-namespaces.sh [PROJECT_ROOT]
#
# Prints each file and line that breaks a rule and exits with 1 when there is one.
set -euo pipefail

root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
folders=(core rules db data controls books pictures settings mainwindow reports update updater)
foreign_names="$(printf '%s|' "${folders[@]}")ui"

status=0
cd "$root"
for folder in "${folders[@]}"; do
    [ -d "$folder" ] || continue
    while IFS= read -r file; do
        if ! grep -q -E "^int main\(" "$file" && ! grep -q -E "^namespace $folder(::[A-Za-z_:]+)? \{" "$file"; then
            echo "$file: opens no namespace $folder"
            status=1
        fi
        # blocks of another folder's namespace: forward declarations only
        if ! awk -v own="$folder" -v names="^($foreign_names)(::|$)" -v file="$file" '
            /^namespace [A-Za-z_:]+ \{/ {
                name = $2
                if (name !~ names || name == own || index(name, own "::") == 1) next
                if ($0 ~ /\}/) { body = $0; sub(/^namespace [A-Za-z_:]+ \{/, "", body); sub(/\}.*$/, "", body) }
                else body = ""
                inside = ($0 !~ /\}/); start = NR
                if (body !~ /^[[:space:]]*((class|struct|enum class|enum) [A-Za-z_]+( : [A-Za-z_:]+)?;[[:space:]]*)*$/) {
                    print file ":" NR ": namespace " name " declares more than names ahead"; bad = 1
                }
                next
            }
            inside && /^\}/ { inside = 0; next }
            inside && !/^[[:space:]]*((class|struct|enum class|enum) [A-Za-z_]+( : [A-Za-z_:]+)?;)?[[:space:]]*(\/\/.*)?$/ {
                print file ":" NR ": namespace block opened on line " start " declares more than names ahead"; bad = 1
            }
            END { exit bad }' "$file"; then
            status=1
        fi
    done < <(find "$folder" -name '*.h' -o -name '*.cpp' | sort)
done
exit $status
