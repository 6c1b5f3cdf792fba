#!/usr/bin/env bash
# The window and dialog check on a small made-up project: it finds the editing calls of window files and
# the dialog or widget includes of db/ and data/ (the Qt Widgets headers read from a folder given), and
# leaves alone what only looks alike: reads of a dataset, other objects' open or remove, comments, the
# folders that are no windows, and the files it allows.
set -uo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check-windows.sh"
source "$(dirname "$0")/selftest.sh"

mkdir -p "$tree"/{db,data,books,mainwindow,update,controls,widgets}
touch "$tree"/widgets/{QTreeView,QLabel,qlabel.h}
cat >"$tree/books/frm_x.cpp" <<'CPP'
void a() { m_ds->insert(); }
void b() { dm.books.tbClnt.post(); }
void c() { data::PostIfEditing(*m_ds); }
void d() { DtSourc->dataSet()->cancel(); }
void e() { if (m_ds->isEmpty() || ds.state() == x) return; }
void f() { m_nodes.remove(key); file.open(QIODevice::ReadOnly); m_store->remove(key); }
void g() { m_tree->addRow(); } // not ds->remove() here
CPP
cat >"$tree/update/updstore.cpp" <<'CPP'
void h() { dbInfo.edit(); ds.post(); }
CPP
cat >"$tree/update/frm_about.cpp" <<'CPP'
void i() { qrDBInfo.refresh(); }
CPP
cat >"$tree/controls/grid.cpp" <<'CPP'
void j() { ds->edit(); }
CPP
cat >"$tree/data/area.cpp" <<'CPP'
#include "core/dialogs.h"
#include <QTreeView>
#include <QString>
#include "data/area.h"
CPP
cat >"$tree/db/conn.cpp" <<'CPP'
#include <QtWidgets/QLabel>
#include <qlabel.h>
#include "core/errors.h"
CPP
cat >"$tree/mainwindow/moneygrid.cpp" <<'CPP'
void k() { ds->close(); }
CPP

out=$(bash "$check" "$tree" "$tree/widgets" 2>/dev/null)
status=$?
[ $status -eq 1 ] || fail "exit status $status, not 1"
found=$(cut -d: -f1,2 <<<"$out" | sort | paste -sd' ')
expected="books/frm_x.cpp:1 books/frm_x.cpp:2 books/frm_x.cpp:3 books/frm_x.cpp:4 data/area.cpp:1 data/area.cpp:2 db/conn.cpp:1 db/conn.cpp:2 update/frm_about.cpp:1"
[ "$found" = "$expected" ] || fail "reported lines: $found"$'\n'"expected:       $expected"

# Without the Qt Widgets folder the common headers are still known.
out=$(bash "$check" "$tree" 2>/dev/null)
grep -q "db/conn.cpp:1" <<<"$out" && ! grep -q "data/area.cpp:2" <<<"$out" || fail "without the folder: $out"

# A clean project passes.
rm "$tree/books/frm_x.cpp" "$tree/update/frm_about.cpp" "$tree/data/area.cpp" "$tree/db/conn.cpp"
out=$(bash "$check" "$tree" "$tree/widgets" 2>&1) || fail "clean project refused: $out"

finish check-windows
