#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace rules {

// The two CSV exports: the orders received in a period, and the money entries of a period that belong to
// a work line or to a material line.
enum class CsvExportKind { Orders, Money };

// The names of the header line, in the order of the columns.
const QStringList& CsvExportHeader(CsvExportKind kind);

// The file's name (without folder) for an export made at `when`, local time to the second:
// "gv_rpt6_2019-09-13-10-05-07.csv" (orders) or "gv_rpt7_…" (money).
QString CsvExportFileName(CsvExportKind kind, const QDateTime& when);

} // namespace rules
