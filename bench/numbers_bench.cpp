// Receipt numbers under load: several processes draw receipt numbers at once from one database (an SQLite
// file in a temporary folder, or with --pg a PostgreSQL database) through the program's own numbering, as
// workstations storing new orders do; then every number drawn is checked: no number twice, and the
// counters behind them one after another without a gap. Prints the time and the numbers a second.
//
//     gmv-bench-numbers [NUMBERS] [--pg CONNSTRING [--reuse]]
//
// NUMBERS is how many each of the 8 processes draws. Beside its own lines it prints each figure as
// "BENCH key value" (scripts/bench.sh reads them); "numbers.distinct_gap_free" is 1 when the check held.
#include "benchsupport.h"
#include "data/dm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Processes = 8;
const char* const DrawCommand = "--draw-as-worker";

// One worker: draws `count` numbers from the database and prints them one a line.
int draw(const QString& target, bool server, int count) {
    data::TDM dm(target, server ? data::DatabaseKind::Server : data::DatabaseKind::File);
    if (!dm.ConnectDB()) return 3;
    for (int i = 0; i < count; ++i)
        std::printf("%s\n", dm.config.NextDocNumber().value_or(QString()).toUtf8().constData());
    return 0;
}

// The counter behind a receipt number: its digits after the last non-digit ("24-0123" → 123); -1 when
// the number is empty or does not end in digits.
qint64 counterOf(const QString& number) {
    qsizetype at = number.size();
    while (at > 0 && number[at - 1].isDigit())
        --at;
    if (at == number.size()) return -1;
    return number.mid(at).toLongLong();
}

// The first lines of what a worker wrote on its error output.
QByteArray errors(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(2000);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && qstrcmp(argv[1], DrawCommand) == 0) {
        QCoreApplication app(argc, argv);
        return draw(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "pg") == 0, atoi(argv[4]));
    }
    const BenchArgs benchArgs = parseBenchArgs(
        benchArguments(argc, argv),
        {"gmv-bench-numbers", "8 processes drawing receipt numbers at once from one database; checks them.",
         "NUMBERS", 10000, true});
    if (benchArgs.exitCode) return benchArgs.stop();
    QCoreApplication app(argc, argv);
    // No demo: an empty database, or with --reuse whatever the server database holds (the draws pass
    // over the numbers its orders carry).
    int exitCode = 0;
    const std::unique_ptr<DemoDatabase> base = openDemoDatabase(
        benchArgs, BenchFill{[](db::Connection&) {}, [](db::Connection&) { return true; }}, exitCode);
    if (!base) return exitCode;
    base->db.close();
    const int each = benchArgs.count;
    std::printf("receipt numbers, %s: %d processes drawing %d each\n", base->engineName(), Processes, each);

    // Each worker writes into a file of its own, so that none waits on a full pipe while another is read.
    std::vector<std::unique_ptr<QProcess>> workers;
    const auto output = [&](int i) { return base->folder.filePath(QStringLiteral("numbers%1.txt").arg(i)); };
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < Processes; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setStandardOutputFile(output(i));
        p->setStandardErrorFile(output(i) + QStringLiteral(".err"));
        p->start(QCoreApplication::applicationFilePath(),
                 {QLatin1String(DrawCommand), base->target(),
                  base->server.isEmpty() ? QStringLiteral("file") : QStringLiteral("pg"),
                  QString::number(each)});
        workers.push_back(std::move(p));
    }
    std::vector<QString> numbers;
    bool failed = false;
    for (auto& p : workers)
        p->waitForFinished(-1);
    const double secs = t.nsecsElapsed() / 1e9;
    for (int i = 0; i < Processes; ++i) {
        QProcess& p = *workers[size_t(i)];
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::fprintf(stderr, "worker %d failed (%s %d): %s\n", i,
                         p.exitStatus() == QProcess::NormalExit ? "exit status" : "signal", p.exitCode(),
                         errors(output(i) + QStringLiteral(".err")).constData());
            failed = true;
        }
        QFile file(output(i));
        if (!file.open(QIODevice::ReadOnly)) continue;
        QList<QByteArray> lines = file.readAll().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        for (const QByteArray& l : lines)
            numbers.push_back(QString::fromUtf8(l)); // an empty line: the draw gave no number
    }

    // Every number distinct, every one with a counter, and the counters one after another.
    const qint64 expected = qint64(Processes) * each;
    QSet<QString> distinct(numbers.begin(), numbers.end());
    std::vector<qint64> counters;
    int empty = 0;
    for (const QString& n : numbers) {
        const qint64 c = counterOf(n);
        if (c < 0)
            ++empty;
        else
            counters.push_back(c);
    }
    std::sort(counters.begin(), counters.end());
    qint64 gaps = 0, repeats = 0;
    for (size_t i = 1; i < counters.size(); ++i) {
        if (counters[i] == counters[i - 1]) ++repeats;
        if (counters[i] > counters[i - 1] + 1) gaps += counters[i] - counters[i - 1] - 1;
    }
    const bool ok = !failed && qint64(numbers.size()) == expected && qint64(distinct.size()) == expected &&
                    empty == 0 && repeats == 0 && gaps == 0;
    std::printf("%lld numbers in %.2f s = %.0f numbers a second\n", static_cast<long long>(numbers.size()),
                secs, numbers.size() / secs);
    std::printf("distinct: %lld of %lld; without a number: %d; counters repeated: %lld, missing between "
                "them: %lld; %s\n",
                static_cast<long long>(distinct.size()), static_cast<long long>(expected), empty,
                static_cast<long long>(repeats), static_cast<long long>(gaps),
                ok ? "distinct and gap-free" : "FAULT");
    if (!counters.empty())
        std::printf("counters from %lld to %lld\n", static_cast<long long>(counters.front()),
                    static_cast<long long>(counters.back()));
    benchFigure("numbers.seconds", secs);
    benchFigure("numbers.per_s", numbers.size() / secs);
    benchFigure("numbers.distinct_gap_free", ok ? 1 : 0);
    return ok ? 0 : 1;
}
