#!/usr/bin/env bash
# Checks every #include "…" of the project's sources against the layers of the README's architecture
# table: a file in one folder may include files of its own folder and of the folders its row lists under
# "uses" ("all of the above": every folder of the rows above it; a part in brackets, as in "update
# (rules)", counts as the whole folder). Includes of headers that are not in the source tree (generated
# ones such as *.moc) are not checked.
#
#   check-includes.sh [PROJECT_ROOT [FOLDER...]]
#
# FOLDER... are the folders read (by default every folder of the project's sources); each must have a row.
# Prints each include the table does not allow and exits with 1 when there is one, with 2 when the table
# cannot be read.
set -euo pipefail

root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
shift || true
if [ $# -gt 0 ]; then
    folders=("$@")
else
    folders=(core rules db data reports controls pictures books settings update mainwindow app updater tools
        bench tests)
fi
readme="$root/README.md"

declare -A allowed # folder -> " used folders " (with spaces around every name)
declare -a rows=()
section=0
while IFS= read -r line; do
    if [[ $line == "## Architecture"* ]]; then
        section=1
        continue
    fi
    if ((section)) && [[ $line == "## "* ]]; then break; fi
    ((section)) || continue
    # The layer table is the section's first table: it ends at its first line that is no table row.
    if ((${#rows[@]} > 0)) && [[ $line != "|"* ]]; then break; fi
    [[ $line =~ ^\|\ *\`([A-Za-z0-9_/]+)\`\ *\| ]] || continue
    folder=${BASH_REMATCH[1]}
    # The last column: what the folder uses.
    uses=${line%|}
    uses=${uses##*|}
    uses=$(sed -E 's/\([^)]*\)//g' <<<"$uses")
    list=" "
    IFS=',' read -ra names <<<"$uses"
    for name in "${names[@]}"; do
        name="${name#"${name%%[![:space:]]*}"}" # trimmed
        name="${name%"${name##*[![:space:]]}"}"
        case "$name" in
        "" | Qt) ;;
        "all of the above") list+="${rows[*]} " ;;
        *)
            if [[ -z ${allowed[$name]+x} ]]; then
                echo "README.md: the row of $folder uses \"$name\", which is no folder of a row above it" >&2
                exit 2
            fi
            list+="$name "
            ;;
        esac
    done
    allowed[$folder]="$list"
    rows+=("$folder")
done <"$readme"
if [ ${#rows[@]} -eq 0 ]; then
    echo "README.md: no architecture table found" >&2
    exit 2
fi

# The layer of a file: its sub-folder when the table has a row of its own for it (as reports/ui), else
# its folder.
layerOf() {
    local top=${1%%/*} rest=${1#*/}
    local sub="$top/${rest%%/*}"
    if [[ $rest == */* && -n ${allowed[$sub]+x} ]]; then echo "$sub"; else echo "$top"; fi
}

status=0
for folder in "${folders[@]}"; do
    if [[ -z ${allowed[$folder]+x} ]]; then
        echo "README.md: the folder $folder has no row in the architecture table"
        status=1
    fi
done

while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    [[ ${rest#*:} =~ \"([^\"]+)\" ]] || continue
    include=${BASH_REMATCH[1]}
    dir=${file%/*}
    # Where the compiler finds it: beside the file, else from the project's root or the tests' shared
    # fixtures (the include folders the build gives).
    target=""
    for candidate in "$dir/$include" "$root/$include" "$root/tests/support/$include"; do
        if [ -f "$candidate" ]; then
            target=$candidate
            break
        fi
    done
    [ -n "$target" ] || continue
    # The folders of the project the two files lie in.
    from=$(layerOf "${file#"$root"/}")
    [[ $target == *..* ]] && target=$(realpath -ms "$target")
    to=$(layerOf "${target#"$root"/}")
    [ "$from" = "$to" ] && continue
    if [[ ${allowed[$from]:-} != *" $to "* ]]; then
        echo "${file#"$root"/}:$line: #include \"$include\": $from may not use $to"
        status=1
    fi
done < <(cd "$root" && for f in "${folders[@]}"; do [ -d "$f" ] && echo "$f"; done |
    xargs -r -I{} find "$root/{}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true)

if [ $status -ne 0 ]; then
    echo "Includes that the layers of README.md do not allow (see its architecture table)." >&2
fi
exit $status
