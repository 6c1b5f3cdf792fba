#!/usr/bin/env bash
# Checks two rules of the layers that an #include alone does not show.
#
# 1. The data layer shows no window: no file of db/ or data/ includes a dialog or widget header — a header
#    of Qt Widgets (<QWidget>, <QDialog>, <QMessageBox>, <QtWidgets/...>, every header of the QtWidgets
#    folder given), or a header of the program that puts up a window (core/dialogs.h, the message-box
#    responder, the file dialog's texts, the shared pictures, the error boundary core/reporterrors.h, the
#    notices shown as message boxes core/noticedialogs.h, the progress window's core/waitservice.h).
#
# 2. A window never changes a dataset itself: no file of a window folder (mainwindow, books, settings,
#    pictures, reports/ui, app, and the windows of update, frm_*) calls a dataset's open, close, insert,
#    append, edit, post, cancel, remove or refresh, nor PostIfEditing or CancelIfEditing; it calls an
#    area's intents. The rule is textual: it catches those calls on a name of the data module's kind
#    (qrXxx / tbXxx, also behind dm. or ->), on the names windows give a dataset (ds, m_ds, dataset,
#    m_dataset, DataSet, dataSet(), all, mv, wrk) and on ->dataSet()->, outside // comments. It cannot see
#    a dataset reached under another name (a reference called otherwise, a helper in controls/ that edits
#    for the window), nor a call split over two lines.
#
#   check-windows.sh [PROJECT_ROOT [QTWIDGETS_INCLUDE_FOLDER]]
#
# Prints each line that breaks a rule and exits with 1 when there is one.
set -euo pipefail

root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
widgets_dir="${2:-}"

# Files that still break a rule. The money grid is a grid: its keys add, edit and delete rows as the grids
# of controls/ do. The tree book's grid rules run inside the dataset's own events: when they refuse a
# folder's cells typed in the grid, they drop that edit as the grid would. Below the windows nothing shows
# a message box: what they have to tell goes through a core::Notifier.
allowed_windows=(
    mainwindow/moneygrid.cpp
    books/treegridrules.cpp
)
allowed_dialogs=()

isAllowed() { # FILE LIST...
    local file=$1 f
    shift
    for f in "$@"; do [ "$f" = "$file" ] && return 0; done
    return 1
}

status=0

# --- 1. no dialog or widget header below the windows
widget_headers="QWidget|QDialog|QMessageBox|QApplication|QMainWindow|QFileDialog|QInputDialog|QProgressDialog|QtWidgets/[^>]*|QtWidgets"
if [ -n "$widgets_dir" ] && [ -d "$widgets_dir" ]; then
    names=$(cd "$widgets_dir" && ls | grep -E '^[A-Za-z][A-Za-z0-9_]*(\.h)?$' | sed 's/\./\\./g' | paste -sd'|')
    [ -n "$names" ] && widget_headers="$widget_headers|$names"
fi
program_headers='core/(dialogs|messageboxresponder|filedialogtexts|imagelist|reporterrors|noticedialogs|waitservice)\.h'
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*(<($widget_headers)>|\"$program_headers\")"
while IFS= read -r hit; do
    file=${hit%%:*}
    isAllowed "$file" "${allowed_dialogs[@]}" && continue
    echo "$hit: a file of db/ or data/ includes a dialog or widget header"
    status=1
done < <(cd "$root" && for d in db data; do [ -d "$d" ] && find "$d" -type f \( -name '*.cpp' -o -name '*.h' \); done |
    sort | xargs -r grep -HnE "$pattern" || true)

# --- 2. no dataset editing in a window file
methods='open|close|insert|append|edit|post|cancel|remove|refresh'
names='(qr|tb)[A-Z][A-Za-z0-9_]*|ds|m_ds|dataset|m_dataset|DataSet|dataSet\(\)|all|mv|wrk'
edit_pattern="(^|[^A-Za-z0-9_])(($names)(\.|->)|->dataSet\(\)->)($methods)\(|(^|[^A-Za-z0-9_])(PostIfEditing|CancelIfEditing)\("
window_files() {
    for d in mainwindow books settings pictures reports/ui app; do
        [ -d "$d" ] && find "$d" -type f \( -name '*.cpp' -o -name '*.h' \)
    done
    [ -d update ] && find update -type f -name 'frm_*' \( -name '*.cpp' -o -name '*.h' \)
    return 0
}
while IFS= read -r hit; do
    file=${hit%%:*}
    isAllowed "$file" "${allowed_windows[@]}" && continue
    rest=${hit#*:}
    code=${rest#*:}
    code=${code%%//*} # a comment says what it likes
    grep -qE "$edit_pattern" <<<"$code" || continue
    echo "$hit: a window changes a dataset itself instead of calling an intent"
    status=1
done < <(cd "$root" && window_files | sort | xargs -r grep -HnE "$edit_pattern" || true)

if [ $status -ne 0 ]; then
    echo "Windows call the areas' intents; db/ and data/ show no window (see data/README.md)." >&2
fi
exit $status
