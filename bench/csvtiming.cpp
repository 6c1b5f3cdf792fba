/*
 * Measures one CSV export: it builds the export's query and times five runs of reading its lines
 * and writing them to the same path, then reads that file's size. Last, it binds the period and
 * times the same statement in the engine's own client.
 */
#include "csvtiming.h"

#include "benchsupport.h"
#include "clienttiming.h"
#include "db/query.h"
#include "rules/datetimeformat.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

CsvExportFigures measureCsvExport(db::Connection& db, reports::CsvExportKind kind, const QDate& first,
                                  const QDate& last, const QString& folder, const QString& file,
                                  const QString& server) {
    const bool orders = kind == reports::CsvExportKind::Orders;
    db::Query q(&db, orders ? QStringLiteral("qrRpt6") : QStringLiteral("qrRpt7"));
    reports::DefineCsvExportQuery(q, kind);
    const QString path = QDir(folder).filePath(rules::CsvExportFileName(kind, QDateTime::currentDateTime()));
    CsvExportFigures out;
    out.ms = medianMs(5, [&] {
        const QStringList lines = reports::CsvExportLines(q, kind, first, last);
        reports::WriteCsvFile(path, lines);
        // Each run overwrites the same path and sets rows again, so the count and the size read
        // afterwards come from the last run; the header line is not counted.
        out.rows = int(lines.size()) - 1;
    });
    out.bytes = QFileInfo(path).size();
    // The engine's own client gets the statement with the period written in, as CsvExportLines binds it.
    q.setParam(QStringLiteral("pFDt"), rules::makeDateTime(first));
    q.setParam(QStringLiteral("pLDt"), rules::makeDateTime(last.addDays(1)));
    out.clientMs = clientMs(q, file, server);
    return out;
}
