#pragma once

#include "reports/csvexport.h"

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// What writing one CSV export file of the print dialog takes.
struct CsvExportFigures {
    int rows = 0;        // the file's lines after the header
    qint64 bytes = 0;    // the file's size
    double ms = 0;       // the median of five writes: from the query to the file renamed into place
    double clientMs = 0; // the engine's own client on the same statement (clienttiming.h), -1 without one
};

// Writes the export of that kind for the days first..last into `folder`, under the name the print dialog
// gives it, and times it beside the engine's own client: the sqlite3 shell on `file`, or psql on
// `server` when that is not empty. Throws DbError.
CsvExportFigures measureCsvExport(db::Connection& db, reports::CsvExportKind kind, const QDate& first,
                                  const QDate& last, const QString& folder, const QString& file,
                                  const QString& server);
