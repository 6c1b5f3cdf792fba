/*
 * Runs the gmv-db tool's export command as a child process against a temporary database seeded
 * with the CSV fixture, and checks the files it writes and the command lines it refuses.
 * initTestCase builds that database once, and every test passes database() so the tool gets the
 * same engine and location. Written files go into m_dir, which lives as long as the test object.
 * moneyIntoOut is the one exception: it copies the tool into a folder of its own to see where the
 * file lands without --out. A refusal must end with exit code 2, a reason or the usage text on
 * standard error, and no file.
 */
#include "csvfixture.h"
#include "tempdatabase.h"

#include "db/connection.h"

#include "programrun.h"
#include <QDir>
#include <QFile>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives an empty array when the file cannot be opened, so a missing output simply compares unequal
// to the expected contents.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// gmv-db export: the print dialog's CSV files from the command line, on either engine.
class TestGmvDbExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void orders();
    void moneyIntoOut();
    void refused_data();
    void refused();

private:
    // A file database is named by its path alone; a server database needs "--pg" before the path,
    // matching how the tool is called on either engine.
    QStringList database() const {
        return m_db->isServer() ? QStringList{QStringLiteral("--pg"), m_db->path()}
                                : QStringList{m_db->path()};
    }
    std::unique_ptr<TempDatabase> m_db;
    QTemporaryDir m_dir;
};

// One database serves all tests; the connection only lives long enough to seed the fixture rows.
void TestGmvDbExport::initTestCase() {
    m_db = std::make_unique<TempDatabase>();
    db::Connection db;
    m_db->open(db);
    seedCsvFixture(db);
}

void TestGmvDbExport::orders() {
    const QString file = m_dir.filePath(QStringLiteral("orders.csv"));
    // The two dates are written in different forms, day.month.year and ISO, so one run checks that
    // the tool accepts both.
    const ProgramRun r =
        runProgram(QStringLiteral(GMVDB_PATH),
                   QStringList{QStringLiteral("export")} + database() +
                       QStringList{"orders", "--from", "01.09.2019", "--to", "2019-09-30", "--out", file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(readFile(file), expectedOrdersFile());
    // Standard output must name the file written and report two data rows.
    QVERIFY2(r.out.contains(file) && r.out.contains(QStringLiteral("строк данных 2")), qPrintable(r.out));
}

void TestGmvDbExport::moneyIntoOut() {
    // Without --out the file goes into "Out" beside the tool, under the program's name for it.
    QTemporaryDir programDir;
    const QString tool = programDir.filePath(QStringLiteral("gmv-db"));
    // Copying the tool puts its "Out" folder inside programDir, which the temporary directory
    // removes afterwards.
    QVERIFY(QFile::copy(QStringLiteral(GMVDB_PATH), tool));
    const ProgramRun r =
        runProgram(tool, QStringList{QStringLiteral("export")} + database() +
                             QStringList{"money", "--from", "2019-09-01", "--to", "30.09.2019"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QStringList files = QDir(programDir.filePath(QStringLiteral("Out"))).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // The name is a fixed prefix followed by a timestamp down to seconds, so the pattern accepts
    // any run time instead of a fixed one.
    QVERIFY2(QRegularExpression(QStringLiteral("^gv_rpt7_\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}\\.csv$"))
                 .match(files.first())
                 .hasMatch(),
             qPrintable(files.first()));
    QCOMPARE(readFile(programDir.filePath(QStringLiteral("Out/")) + files.first()), expectedMoneyFile());
}

// Each row is a command line the tool must refuse; rows with a message check the tool's own
// reason, and rows with an empty message only check that the usage text is printed.
void TestGmvDbExport::refused_data() {
    QTest::addColumn<QStringList>("args"); // after "export DB"
    QTest::addColumn<QString>("message");  // empty: the usage
    QTest::newRow("period the wrong way round")
        << QStringList{"orders", "--from", "30.09.2019", "--to", "01.09.2019"} << "Период задан наоборот";
    // 31 September does not exist, so a date that merely looks right must still be refused.
    QTest::newRow("no such day") << QStringList{"money", "--from", "31.09.2019", "--to", "01.10.2019"}
                                 << "Неверная дата \"31.09.2019\"";
    QTest::newRow("a word for a date")
        << QStringList{"money", "--from", "01.09.2019", "--to", "завтра"} << "Неверная дата \"завтра\"";
    QTest::newRow("unknown export") << QStringList{"works", "--from", "01.09.2019", "--to", "30.09.2019"}
                                    << "";
    // Missing --to ends in the usage text, not in an error about the date.
    QTest::newRow("no last day") << QStringList{"orders", "--from", "01.09.2019"} << "";
    QTest::newRow("an option twice") << QStringList{"orders",     "--from", "01.09.2019", "--to",
                                                    "30.09.2019", "--to",   "30.09.2019"}
                                     << "";
    QTest::newRow("unknown option") << QStringList{"orders",     "--from",  "01.09.2019", "--to",
                                                   "30.09.2019", "--class", "metals"}
                                    << "";
}

void TestGmvDbExport::refused() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString file = m_dir.filePath(QStringLiteral("refused.csv"));
    const ProgramRun r =
        runProgram(QStringLiteral(GMVDB_PATH),
                   QStringList{QStringLiteral("export")} + database() + args + QStringList{"--out", file});
    // Exit code 2 separates a refused command line from success (0).
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message.isEmpty() ? QStringLiteral("Использование") : message),
             qPrintable(r.err));
    // Every row writes to the same name, so a file left behind by one row would also fail the rows
    // after it.
    QVERIFY(!QFile::exists(file));
}

QTEST_GUILESS_MAIN(TestGmvDbExport)
#include "test_gmvdb_export.moc"
