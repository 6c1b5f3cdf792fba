/*
 * Provides shared support for benchmark programs. benchArguments and parseBenchArgs turn the
 * command line into a BenchArgs; a result carrying an exit code (help or a refusal) is ended with
 * stop. openDemoDatabase builds a DemoDatabase, which creates a new file database or fills an
 * empty PostgreSQL one through a BenchFill, or with --reuse keeps one an earlier run filled for
 * the same size. medianMs times an operation over several runs, and benchFigure prints each figure
 * as a "BENCH" line.
 */
#include "benchsupport.h"

#include "core/errors.h"
#include "db/schema.h"
#include "tools/demodata.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

QString benchUsageText(const BenchUsage& usage) {
    // An empty count name means the benchmark takes no count argument, so both the bracketed
    // argument and its option line are left out.
    const bool count = *usage.count != '\0';
    QString head = QStringLiteral("Usage: %1").arg(QLatin1String(usage.name));
    if (count) head += QStringLiteral(" [%1]").arg(QLatin1String(usage.count));
    if (usage.server) head += QStringLiteral(" [--pg CONNSTRING [--reuse]]");
    QStringList lines{head, QLatin1String(usage.summary)};
    const auto option = [&](const QString& name, const QString& text) {
        // Names are padded to 16 columns so the descriptions line up.
        lines << QStringLiteral("  %1 %2").arg(name.leftJustified(16), text);
    };
    if (count)
        option(QLatin1String(usage.count),
               QStringLiteral("how many to fill: a whole number from 1 to %1 (default %2)")
                   .arg(MaxBenchCount)
                   .arg(usage.defaultCount));
    if (usage.server)
        option(QStringLiteral("--pg CONNSTRING"),
               QStringLiteral("fill an empty PostgreSQL database (a libpq connection string without a "
                              "password) instead of a new file"));
    if (usage.server)
        option(QStringLiteral("--reuse"),
               QStringLiteral("measure a server database an earlier run filled for this size (one it "
                              "filled for another size is filled anew)"));
    option(QStringLiteral("--help"), QStringLiteral("show this text"));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

BenchArgs parseBenchArgs(const QStringList& args, const BenchUsage& usage) {
    BenchArgs out;
    out.count = usage.defaultCount;
    // Each refusal returns a copy with exit code 2 and the reason followed by the usage text.
    const auto refuse = [&](const QString& why) {
        out.exitCode = 2;
        out.message = QStringLiteral("%1: %2\n").arg(QLatin1String(usage.name), why) + benchUsageText(usage);
        return out;
    };
    bool counted = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Help wins at whatever position it appears, and arguments after it are not checked.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out.exitCode = 0;
            out.message = benchUsageText(usage);
            return out;
        }
        if (a == QLatin1String("--pg") && usage.server) {
            // The value is refused when it is missing, blank, or starts with "--" (for example
            // "--pg --reuse").
            if (i + 1 >= args.size() || args[i + 1].trimmed().isEmpty() ||
                args[i + 1].startsWith(QLatin1String("--")))
                return refuse(QStringLiteral("--pg needs a connection string"));
            out.server = args[++i];
        } else if (a == QLatin1String("--reuse") && usage.server) {
            out.reuse = true;
        } else if (*usage.count != '\0' && !counted && !a.startsWith(QLatin1String("--"))) {
            bool ok = false;
            const qint64 n = a.toLongLong(&ok);
            // Example: "abc" fails the conversion and "0" is below 1; both are refused with the
            // allowed range.
            if (!ok || n < 1 || n > MaxBenchCount)
                return refuse(QStringLiteral("%1 must be a whole number from 1 to %2, not \"%3\"")
                                  .arg(QLatin1String(usage.count))
                                  .arg(MaxBenchCount)
                                  .arg(a));
            out.count = int(n);
            counted = true;
        } else {
            return refuse(QStringLiteral("unknown argument \"%1\"").arg(a));
        }
    }
    // --reuse is checked after the loop, so argument order does not matter.
    if (out.reuse && out.server.isEmpty()) return refuse(QStringLiteral("--reuse goes with --pg"));
    return out;
}

QStringList benchArguments(int argc, char** argv) {
    QStringList out;
    // Index 0, the program path, is skipped.
    for (int i = 1; i < argc; ++i)
        out << QString::fromLocal8Bit(argv[i]);
    return out;
}

int BenchArgs::stop() const {
    // Help (code 0) goes to stdout and a refusal to stderr; the caller returns the code as the
    // exit status.
    std::fputs(message.toLocal8Bit().constData(), *exitCode == 0 ? stdout : stderr);
    return *exitCode;
}

bool openNewDatabase(db::Connection& db, const QString& file, const QString& server) {
    if (server.isEmpty()) {
        // A new file counts as empty.
        db.create(file);
        return true;
    }
    db.openServer(server);
    // A server database counts as empty only when its current schema has no tables at all.
    return db.scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = "
                                    "current_schema()"))
               .toLongLong() == 0;
}

namespace {

// Drops every table of the server database's schema, with what hangs on them.
void dropTables(db::Connection& db) {
    QStringList names;
    const auto rows = db.select(QStringLiteral(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
        "AND table_type = 'BASE TABLE'"));
    while (rows->next())
        names << QLatin1Char('"') + rows->toText(0) + QLatin1Char('"');
    if (!names.isEmpty())
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE").arg(names.join(QStringLiteral(", "))));
}

} // namespace

BenchFill demoFill(int orders) {
    // The three callables are, in order: fill, check whether this size is already held, and check
    // whether any demo data at all is present.
    return {[orders](db::Connection& db) { fillDemoDatabase(db, orders, 1); },
            [orders](db::Connection& db) { return holdsDemo(db, orders); },
            [](db::Connection& db) { return holdsAnyDemo(db); }};
}

DemoDatabase::DemoDatabase(const BenchArgs& args, const BenchFill& fill)
    : file(folder.filePath(QStringLiteral("gmv.db"))), server(args.server) {
    QElapsedTimer t;
    t.start();
    bool empty = openNewDatabase(db, file, server);
    // Only a server database can be non-empty here, since openNewDatabase reports a new file as
    // empty.
    if (!empty) {
        if (!args.reuse) {
            std::fprintf(stderr, "the PostgreSQL database must be empty (or give --reuse)\n");
            refused = true;
            return;
        }
        // A database already filled for this size is kept, and seconds then measures only opening
        // and checking.
        if (fill.holds(db)) {
            seconds = t.elapsed() / 1000.0;
            return;
        }
        // Contents this benchmark did not fill are never dropped; the run is refused instead.
        if (!fill.refill(db)) {
            std::fprintf(stderr, "the PostgreSQL database holds tables this benchmark did not fill\n");
            refused = true;
            return;
        }
        std::fprintf(stderr, "the PostgreSQL database holds an earlier run of another size: filled anew\n");
        // The old tables are dropped in one transaction, committed before the schema is created
        // again.
        db::Transaction tx(db);
        dropTables(db);
        tx.commit();
    }
    db::schema::createDatabase(db);
    fill.fill(db);
    filled = true;
    seconds = t.elapsed() / 1000.0;
}

std::unique_ptr<DemoDatabase> openDemoDatabase(const BenchArgs& args, const BenchFill& fill, int& exitCode) {
    try {
        auto demo = std::make_unique<DemoDatabase>(args, fill);
        // A refusal has already printed its reason and gives exit code 2; a database error gives
        // 1. Both return null.
        if (!demo->refused) return demo;
        exitCode = 2;
    } catch (const core::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        exitCode = 1;
    }
    return nullptr;
}

void benchFigure(const char* key, double value) {
    std::printf("BENCH %s %.3f\n", key, value);
    // Each figure is flushed at once, so a reader of the pipe sees it without waiting for the
    // process to end.
    std::fflush(stdout);
}

double medianMs(int runs, const std::function<void()>& between, const std::function<void()>& op) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // The between step runs before each run, outside the timed span.
        between();
        QElapsedTimer t;
        t.start();
        op();
        // Nanoseconds divided by 1e6 give milliseconds.
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(std::move(times));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For an even count this takes the upper of the two middle values: sorted [1, 2, 3, 4] gives
    // index 2, which is 3.
    return values[values.size() / 2];
}

double medianMs(int runs, const std::function<void()>& op) {
    // This form has nothing to run between measurements, so it passes a lambda that does nothing.
    return medianMs(
        runs, [] {}, op);
}
