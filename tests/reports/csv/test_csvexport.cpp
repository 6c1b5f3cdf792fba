/*
 * Runs both CSV exports against a freshly seeded database and checks the written files byte for
 * byte, which rows each period picks, that the query is closed afterwards, that the SQL's plan
 * goes through indexes, and how WriteCsvFile replaces or fails to write a file. init creates a
 * TempDatabase, connects and seeds the fixture before each test function, and cleanup closes the
 * connection before removing the database. exportOf is the shared path for the file tests: it
 * defines the query for a kind, reads its lines for the period, writes them into a temporary
 * folder and reads the bytes back.
 */
#include "csvfixture.h"
#include "tempdatabase.h"

#include "db/connection.h"
#include "db/query.h"
#include "reports/csvexport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using rules::CsvExportKind;

Q_DECLARE_METATYPE(reports::CsvExportKind)

namespace {

// A missing or unreadable file yields an empty array, so a failed write shows as a mismatch
// against the expected bytes.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The two exports' queries and files on a real database, on either engine.
class TestCsvExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void files_data();
    void files();
    void periods_data();
    void periods();
    void closedAfterwards();
    void servedByIndexes_data();
    void servedByIndexes();
    void replacesFile();
    void failedWriteLeavesNothing();

private:
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<db::Connection> m_conn;
    QByteArray exportOf(CsvExportKind kind, const QDate& first, const QDate& last);
};

void TestCsvExport::init() {
    m_db = std::make_unique<TempDatabase>();
    m_conn = std::make_unique<db::Connection>();
    m_db->open(*m_conn);
    seedCsvFixture(*m_conn);
}

void TestCsvExport::cleanup() {
    // The connection goes before the database it was opened on.
    m_conn.reset();
    m_db.reset();
}

QByteArray TestCsvExport::exportOf(CsvExportKind kind, const QDate& first, const QDate& last) {
    db::Query q(m_conn.get(), QStringLiteral("qrRpt"));
    reports::DefineCsvExportQuery(q, kind);
    // dir deletes the file when it goes out of scope; readFile runs before that because the return
    // value is built before locals are destroyed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    reports::WriteCsvFile(path, reports::CsvExportLines(q, kind, first, last));
    return readFile(path);
}

void TestCsvExport::files_data() {
    QTest::addColumn<CsvExportKind>("kind");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("orders") << CsvExportKind::Orders << expectedOrdersFile();
    QTest::newRow("money") << CsvExportKind::Money << expectedMoneyFile();
}

void TestCsvExport::files() {
    QFETCH(CsvExportKind, kind);
    QFETCH(QByteArray, expected);
    const QByteArray file = exportOf(kind, FixtureFirstDay, FixtureLastDay);
    // Line by line first, for a readable difference.
    QCOMPARE(QString::fromUtf8(file).split(QStringLiteral("\r\n")),
             QString::fromUtf8(expected).split(QStringLiteral("\r\n")));
    // The whole-byte comparison also catches what the split hides: Bom, the line ends and the
    // final CR LF.
    QCOMPARE(file, expected);
}

void TestCsvExport::periods_data() {
    QTest::addColumn<CsvExportKind>("kind");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("firstColumns"); // of the data lines
    const auto orders = CsvExportKind::Orders;
    const auto money = CsvExportKind::Money;
    QTest::newRow("orders: nothing") << orders << QDate(2018, 1, 1) << QDate(2018, 12, 31) << QStringList{};
    QTest::newRow("orders: one day") << orders << QDate(2019, 9, 1) << QDate(2019, 9, 1)
                                     << QStringList{"01.09.2019"};
    // Order 3 at 18:45 on the last day is still inside a one-day period.
    QTest::newRow("orders: a last day with its time")
        << orders << QDate(2019, 9, 30) << QDate(2019, 9, 30) << QStringList{"30.09.2019 18:45:00"};
    // Order 4 at midnight on 1 October belongs only to a period that starts that day.
    QTest::newRow("orders: the next day starts the next period")
        << orders << QDate(2019, 10, 1) << QDate(2019, 10, 1) << QStringList{"01.10.2019"};
    // No entry falls from 11 to 29 September.
    QTest::newRow("money: nothing") << money << QDate(2019, 9, 11) << QDate(2019, 9, 29) << QStringList{};
    QTest::newRow("money: a last second")
        << money << QDate(2019, 9, 30) << QDate(2019, 9, 30) << QStringList{"30.09.2019 23:59:59"};
    // Entry 6 links both a work and a material, and entry 7 only its order, so neither becomes a
    // row of the money export.
    QTest::newRow("money: both links and none left out")
        << money << QDate(2019, 9, 7) << QDate(2019, 9, 8) << QStringList{};
    QTest::newRow("money: a midnight entry")
        << money << QDate(2019, 10, 1) << QDate(2019, 10, 1) << QStringList{"01.10.2019"};
}

void TestCsvExport::periods() {
    QFETCH(CsvExportKind, kind);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, firstColumns);
    // Splitting on LF leaves each line's CR at its end and an empty last element after the final
    // CR LF.
    QList<QByteArray> lines = exportOf(kind, first, last).split('\n');
    QCOMPARE(lines.takeLast(), QByteArray()); // the last line ends with CR LF too
    // The header is compared with the LF that the split removed put back.
    QCOMPARE(lines.takeFirst() + '\n', headerOnlyFile(kind == CsvExportKind::Orders));
    QStringList got;
    for (const QByteArray& line : lines) {
        QVERIFY(line.endsWith('\r'));
        // The first column is the text before the first separator, which is the date of the order
        // or entry.
        got << QString::fromUtf8(line.left(line.indexOf(';')));
    }
    QCOMPARE(got, firstColumns);
}

void TestCsvExport::closedAfterwards() {
    db::Query q(m_conn.get(), QStringLiteral("qrRpt6"));
    reports::DefineCsvExportQuery(q, CsvExportKind::Orders);
    reports::CsvExportLines(q, CsvExportKind::Orders, FixtureFirstDay, FixtureLastDay);
    // Reading all lines must close the query that the export opened.
    QVERIFY(!q.isActive());
    // Also when the reading fails.
    q.setSql(QStringLiteral("SELECT * FROM NoSuchTable WHERE :pFDt < :pLDt"));
    QVERIFY_THROWS_EXCEPTION(
        std::exception, reports::CsvExportLines(q, CsvExportKind::Orders, FixtureFirstDay, FixtureLastDay));
    QVERIFY(!q.isActive());
}

void TestCsvExport::servedByIndexes_data() {
    QTest::addColumn<CsvExportKind>("kind");
    QTest::addColumn<QString>("table");
    QTest::newRow("orders") << CsvExportKind::Orders << "Dvc";
    QTest::newRow("money") << CsvExportKind::Money << "Csh";
}

void TestCsvExport::servedByIndexes() {
    // The period's rows are found through an index, and so is every line, document and entry read with
    // them: no table is read whole.
    QFETCH(CsvExportKind, kind);
    QFETCH(QString, table);
    db::Connection& db = *m_conn;
    // These are the two parameters that the export's SQL takes.
    const db::Params period{{"pFDt", QDate(2019, 9, 1)}, {"pLDt", QDate(2019, 10, 1)}};
    QStringList plan;
    // The file engine returns EXPLAIN QUERY PLAN as rows; the server engine gives its plan as YAML
    // text through a scalar.
    if (!db.dialect().isFile()) {
        // The test tables are tiny, where a plain scan is cheapest: forbid it to see what can serve.
        db.exec(QStringLiteral("SET enable_seqscan = off"));
        // The plan as one text (a cursor cannot run EXPLAIN on the server).
        plan << db.scalar(QStringLiteral("EXPLAIN (FORMAT YAML) ") + reports::CsvExportSql(kind), period)
                    .toString();
        // The setting is reset at once so that later statements on this connection plan normally.
        db.exec(QStringLiteral("RESET enable_seqscan"));
        const QString text = plan.join(QLatin1Char('\n'));
        QVERIFY2(!text.contains(QStringLiteral("Seq Scan")), qPrintable(text));
    } else {
        auto q = db.select(QStringLiteral("EXPLAIN QUERY PLAN ") + reports::CsvExportSql(kind), period);
        while (q->next())
            plan << q->toText(3);
        // The plan's statement is released before the checks.
        q.reset();
        const QString text = plan.join(QLatin1Char('\n'));
        // Only the sums grouped per order may be read whole: they hold the period's orders only.
        for (const QString& step : plan)
            QVERIFY2(!step.startsWith(QStringLiteral("SCAN ")) || step.contains(QStringLiteral("INDEX")) ||
                         step.startsWith(QStringLiteral("SCAN Sum")),
                     qPrintable(text));
        // The period's own table (Dvc for orders, Csh for money) must be searched through an
        // index, not merely left unscanned.
        QVERIFY2(text.contains(QStringLiteral("SEARCH %1 USING").arg(table)), qPrintable(text));
    }
}

void TestCsvExport::replacesFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gv_rpt6_2019-09-30-12-00-00.csv"));
    // The first run writes two lines; the second must leave only "second" after Bom, ending in CR
    // LF, and no other file in the folder, hidden ones included.
    reports::WriteCsvFile(path, {QStringLiteral("first;run"), QStringLiteral("with two lines")});
    reports::WriteCsvFile(path, {QStringLiteral("second")});
    QCOMPARE(readFile(path), QByteArray("\xEF\xBB\xBFsecond\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

void TestCsvExport::failedWriteLeavesNothing() {
    // A folder stands where the file should go: the write fails with one message naming the file, and no
    // temporary file remains.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gv_rpt7_2019-09-30-12-00-00.csv"));
    // A folder takes the file's path, so opening the file for writing fails.
    QVERIFY(QDir().mkdir(path));
    try {
        reports::WriteCsvFile(path, {QStringLiteral("a")});
        QFAIL("the write succeeded");
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        QVERIFY2(message.startsWith(QStringLiteral("Не удалось записать файл")), qPrintable(message));
        QVERIFY2(message.contains(path), qPrintable(message));
    }
    // The only entry left is that folder, so no temporary file remains beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(path).fileName()});
}

QTEST_GUILESS_MAIN(TestCsvExport)
#include "test_csvexport.moc"
