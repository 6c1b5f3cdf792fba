#pragma once

#include "rules/csvexportnames.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace db {
class Query;
}

namespace reports {

using rules::CsvExportKind;

// The export's query: the orders received in a period with their works total and money (orders), or
// the money entries of a period linked to exactly one work line or material line (money); oldest first.
// Parameters: :pFDt, the first day, and :pLDt, the day after the last (so the last day counts whole).
QString CsvExportSql(CsvExportKind kind);

// Gives a query the export's statement and the fields it writes, typed as the file shows them; the
// query is read-only.
void DefineCsvExportQuery(db::Query& query, CsvExportKind kind);

// Opens the query on the days first..last, reads every row into a line of the file after the header
// line, and closes the query again (also when reading fails).
QStringList CsvExportLines(db::Query& query, CsvExportKind kind, const QDate& first, const QDate& last);

// Writes the lines as the export's file (see CsvFileContent), replacing a file of that name. The text
// goes into a temporary file beside it that is renamed only when complete, so a failed write leaves
// no cut-off file; it then throws an error whose message names the file.
void WriteCsvFile(const QString& path, const QStringList& lines);

// Where a new export file goes: the folder "Out" in `programFolder` (made with any missing parents),
// named for the kind and the local time `now`. Throws an error naming the folder when it cannot be made,
// so the user learns that nothing was written.
QString CsvExportPath(const QString& programFolder, CsvExportKind kind, const QDateTime& now);

} // namespace reports
