// The benchmarks' command line: the one helper they share, and each program answering --help and a slip.
#include "benchsupport.h"

#include <QProcess>
#include <QtTest>

namespace {

// Three usages. Full takes a count (default 100000) and --pg. ServerOnly, with an empty count
// name, takes only --pg and reports a count of 0. CountOnly, without the trailing true, takes only
// the count. The rows marked "where none is taken" rely on these differences.
const BenchUsage Full{"gmv-bench", "Times.", "ORDERS", 100000, true};
const BenchUsage ServerOnly{"gmv-bench-tree", "Tree.", "", 0, true};
const BenchUsage CountOnly{"gmv-bench-list", "List.", "ORDERS", 100000};

// code stays -1 when the program timed out or crashed, so neither case can be mistaken for the
// expected 0 or 2.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

Run run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Waits up to 60 seconds. On timeout the process is killed and waited for, so it is not left
    // running, and the default Run with code -1 is returned.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // A crashed process reports -1 instead of its exit code, which means nothing after a crash.
    // Both output streams are decoded in the local 8-bit encoding.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

class TestBenchArgs : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void programs_data();
    void programs();
};

void TestBenchArgs::parse_data() {
    QTest::addColumn<int>("usage"); // 0 Full, 1 ServerOnly, 2 CountOnly
    QTest::addColumn<QStringList>("args");
    // -1 means parsing must let the program run. Only then are count, server and reuse compared.
    QTest::addColumn<int>("exitCode"); // -1: runs
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("reuse");

    QTest::newRow("nothing: the defaults") << 0 << QStringList() << -1 << 100000 << "" << false;
    QTest::newRow("count") << 0 << QStringList{"2000"} << -1 << 2000 << "" << false;
    // The accepted range runs from 1 to 10000000. The "zero" and "too big" rows check both ends.
    QTest::newRow("largest count") << 0 << QStringList{"10000000"} << -1 << 10000000 << "" << false;
    QTest::newRow("server, reuse, count after them")
        << 0 << QStringList{"--pg", "dbname=x", "--reuse", "500"} << -1 << 500 << "dbname=x" << true;
    QTest::newRow("server only") << 1 << QStringList{"--pg", "host=/tmp dbname=y"} << -1 << 0
                                 << "host=/tmp dbname=y" << false;
    // For rows that expect an exit code, only the message is checked. Their count, server and
    // reuse columns are never compared.
    QTest::newRow("help") << 0 << QStringList{"--help"} << 0 << 100000 << "" << false;
    // --help still exits 0 when it comes after a count.
    QTest::newRow("help after a slip") << 0 << QStringList{"5", "--help"} << 0 << 5 << "" << false;
    QTest::newRow("short help") << 2 << QStringList{"-h"} << 0 << 100000 << "" << false;
    QTest::newRow("a word for the count") << 0 << QStringList{"many"} << 2 << 100000 << "" << false;
    QTest::newRow("zero") << 0 << QStringList{"0"} << 2 << 100000 << "" << false;
    QTest::newRow("negative") << 2 << QStringList{"-5"} << 2 << 100000 << "" << false;
    QTest::newRow("fraction") << 0 << QStringList{"1.5"} << 2 << 100000 << "" << false;
    QTest::newRow("too big") << 0 << QStringList{"10000001"} << 2 << 100000 << "" << false;
    // A second count is a slip, even though the first one was valid.
    QTest::newRow("two counts") << 0 << QStringList{"5", "6"} << 2 << 5 << "" << false;
    QTest::newRow("unknown option") << 0 << QStringList{"--fast"} << 2 << 100000 << "" << false;
    QTest::newRow("--pg without a string") << 0 << QStringList{"--pg"} << 2 << 100000 << "" << false;
    QTest::newRow("--pg followed by an option")
        << 0 << QStringList{"--pg", "--reuse"} << 2 << 100000 << "" << false;
    // --reuse needs a --pg before it, so on its own it is refused.
    QTest::newRow("--reuse without --pg") << 0 << QStringList{"--reuse"} << 2 << 100000 << "" << true;
    QTest::newRow("a count where none is taken") << 1 << QStringList{"5"} << 2 << 0 << "" << false;
    QTest::newRow("--pg where no server is taken")
        << 2 << QStringList{"--pg", "dbname=x"} << 2 << 100000 << "" << false;
    // With ServerOnly, --reuse after --pg is accepted and reported. The count stays 0 because that
    // usage takes none.
    QTest::newRow("--reuse goes with every --pg")
        << 1 << QStringList{"--pg", "dbname=x", "--reuse"} << -1 << 0 << "dbname=x" << true;
    QTest::newRow("--reuse where no server is taken")
        << 2 << QStringList{"--reuse"} << 2 << 100000 << "" << false;
}

void TestBenchArgs::parse() {
    QFETCH(int, usage);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(int, count);
    QFETCH(QString, server);
    QFETCH(bool, reuse);
    // Maps the table's usage index to one of the three usages above.
    const BenchUsage& u = usage == 0 ? Full : usage == 1 ? ServerOnly : CountOnly;
    const BenchArgs a = parseBenchArgs(args, u);
    // value_or(-1) turns "no exit" into the -1 the table uses for "runs".
    QCOMPARE(a.exitCode.value_or(-1), exitCode);
    if (a.exitCode) {
        // The usage in either case, after the reason of a refusal.
        QVERIFY2(a.message.contains(QStringLiteral("Usage: %1").arg(QLatin1String(u.name))),
                 qPrintable(a.message));
        // Help starts with the usage and exits 0. A refusal puts its reason first, so its message
        // starts with something else.
        QCOMPARE(a.message.startsWith(QStringLiteral("Usage:")), exitCode == 0);
        return;
    }
    QCOMPARE(a.count, count);
    QCOMPARE(a.server, server);
    QCOMPARE(a.reuse, reuse);
}

// Every benchmark program answers --help with its usage and refuses a slip with it, without filling a
// database first.
void TestBenchArgs::programs_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("database"); // measures a database: takes --pg CONNSTRING [--reuse]
    // Each GMV_BENCH_* macro gives the path of one benchmark program, which run starts as a
    // separate process.
    QTest::newRow("gmv-bench") << GMV_BENCH << "gmv-bench" << true;
    QTest::newRow("gmv-bench-list") << GMV_BENCH_LIST << "gmv-bench-list" << true;
    QTest::newRow("gmv-bench-tree") << GMV_BENCH_TREE << "gmv-bench-tree" << true;
    QTest::newRow("gmv-bench-lookup") << GMV_BENCH_LOOKUP << "gmv-bench-lookup" << true;
    QTest::newRow("gmv-bench-cash") << GMV_BENCH_CASH << "gmv-bench-cash" << true;
    QTest::newRow("gmv-bench-details") << GMV_BENCH_DETAILS << "gmv-bench-details" << true;
    // The report-engine benchmark measures no database, so its usage line must not end with the
    // --pg option.
    QTest::newRow("gmv-bench-reportengine") << GMV_BENCH_REPORTENGINE << "gmv-bench-reportengine" << false;
    QTest::newRow("gmv-bench-csv") << GMV_BENCH_CSV << "gmv-bench-csv" << true;
    QTest::newRow("gmv-bench-reports") << GMV_BENCH_REPORTS << "gmv-bench-reports" << true;
    QTest::newRow("gmv-bench-numbers") << GMV_BENCH_NUMBERS << "gmv-bench-numbers" << true;
}

void TestBenchArgs::programs() {
    QFETCH(QString, program);
    QFETCH(QString, name);
    QFETCH(bool, database);
    Run r = run(program, {"--help"});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith("Usage: " + name + " "), qPrintable(r.out));
    // Only the first line of the --help output is checked for the trailing database option.
    QCOMPARE(r.out.section('\n', 0, 0).endsWith(" [--pg CONNSTRING [--reuse]]"), database);
    QVERIFY(r.err.isEmpty());
    // Two slips, an unknown option and a word given as the count. Each must exit 2, print the
    // usage on stderr and leave stdout empty.
    for (const QStringList& slip : {QStringList{"--orders"}, QStringList{"many"}}) {
        r = run(program, slip);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("Usage: " + name + " "), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }
}

// No GUI is needed: the programs run as separate processes, and parsing uses no widgets.
QTEST_GUILESS_MAIN(TestBenchArgs)
#include "test_benchargs.moc"
