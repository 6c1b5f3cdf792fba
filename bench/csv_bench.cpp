// The CSV exports of the print dialog on a big demo database (an SQLite file in a temporary folder, or with
// --pg an empty PostgreSQL database): how long writing the file of one year's orders and of one year's
// money entries takes, from the query to the file renamed into place, with the engine's own client time
// of the same statement beside it.
//
//     gmv-bench-csv [ORDERS] [--pg CONNSTRING]
#include "benchsupport.h"
#include "csvtiming.h"
#include "db/schema.h"
#include "tools/demodata.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void line(const char* what, double ms, const char* target) {
    std::printf("%-56s %8.1f ms   (%s)\n", what, ms, target);
}

} // namespace

int main(int argc, char** argv) {
    const BenchArgs benchArgs = parseBenchArgs(
        benchArguments(argc, argv),
        {"gmv-bench-csv", "The CSV exports of one year on a demo database.", "ORDERS", 100000, true});
    if (benchArgs.exitCode) return benchArgs.stop();
    QCoreApplication app(argc, argv);
    const QString server = benchArgs.server;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gmv.db"));
    try {
        data::Connection db;
        if (!openNewDatabase(db, file, server)) {
            std::fprintf(stderr, "the PostgreSQL database must be empty\n");
            return 2;
        }
        data::schema::createDatabase(db);
        fillDemoDatabase(db, benchArgs.count, 1);
        // The demo's last whole year.
        const QDate first(2024, 1, 1), last(2024, 12, 31);
        std::printf("CSV exports of %d-%02d-%02d to %d-%02d-%02d, %s, %d orders\n\n", first.year(),
                    first.month(), first.day(), last.year(), last.month(), last.day(),
                    server.isEmpty() ? "SQLite" : "PostgreSQL", benchArgs.count);
        for (const auto kind : {reports::CsvExportKind::Orders, reports::CsvExportKind::Money}) {
            const bool orders = kind == reports::CsvExportKind::Orders;
            const CsvExportFigures f = measureCsvExport(db, kind, first, last, dir.path(), file, server);
            const QByteArray what = QStringLiteral("%1: %2 lines, %3 KB")
                                        .arg(orders ? "orders of the year" : "money entries of the year")
                                        .arg(f.rows)
                                        .arg(f.bytes / 1024)
                                        .toUtf8();
            line(what.constData(), f.ms, orders ? "target <= 1000" : "no target");
            line(server.isEmpty() ? "  the same statement in the sqlite3 shell"
                                  : "  the same statement in psql",
                 f.clientMs, "the engine's own time, for comparison");
        }
    } catch (const data::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
