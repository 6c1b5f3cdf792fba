/*
 * Runs gmv-db's report command as a child process against ReportFixture's database, and inspects
 * the PDF files it writes using the pdfinfo and pdftotext programs. Each written row names a
 * report with its options, the page count, the paper size and the texts that must appear in it.
 * The PDF is named after the row's data tag inside m_dir, and the tool's own page count on
 * standard output must agree with what pdfinfo reports. Refused rows expect exit code 2, a reason
 * or the usage text on standard error, and no PDF.
 */
#include "reportfixture.h"

#include "programrun.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Only the tool's standard output is kept, with its exit code and errors dropped, so a failing
// tool shows up as missing text in the checks that follow.
QString pdfTool(const QString& tool, const QStringList& args) {
    return runProgram(tool, args, 30000).out;
}

} // namespace

// gmv-db report: the print dialog's reports written as PDF files from the command line, on either engine.
class TestGmvDbReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void written_data();
    void written();
    void refused_data();
    void refused();

private:
    // A file database is named by its path alone; a server database needs "--pg" before the path.
    QStringList database() const {
        return m_fx->db().isServer() ? QStringList{QStringLiteral("--pg"), m_fx->db().path()}
                                     : QStringList{m_fx->db().path()};
    }
    std::unique_ptr<ReportFixture> m_fx;
    QTemporaryDir m_dir;
};

void TestGmvDbReport::initTestCase() {
    // The fixture is built once and shared by every data row.
    m_fx = std::make_unique<ReportFixture>();
}

void TestGmvDbReport::written_data() {
    QTest::addColumn<QStringList>("args"); // after "report DB"
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QStringList>("texts");
    // Mode "both" prints the receipt and its copy, so it takes two A5 pages, each with its own
    // heading.
    QTest::newRow("receipt") << QStringList{"receipt", "--order", "24-0002", "--mode", "both"} << 2 << "A5"
                             << QStringList{"Квитанция № 24-0002", "Копия квитанции № 24-0002"};
    QTest::newRow("work order") << QStringList{"workorder", "--order", "24-0001"} << 1 << "A4"
                                << QStringList{"24-0001"};
    // The period mixes day.month.year and ISO dates; 2024-02-29 is a real day because 2024 is a
    // leap year.
    QTest::newRow("journal") << QStringList{"journal",    "--from",  "01.02.2024", "--to",
                                            "2024-02-29", "--class", "metals"}
                             << 1 << "A4" << QStringList{"Журнал учета ТМЦ", "Серебро 925"};
    QTest::newRow("customers") << QStringList{"customers"} << 1 << "A4" << QStringList{"Январь 2024"};
    QTest::newRow("cash") << QStringList{"cash", "--from", "01.02.2024", "--to", "29.02.2024"} << 1 << "A4"
                          << QStringList{"Касса", "01.02.2024"};
}

void TestGmvDbReport::written() {
    QFETCH(QStringList, args);
    QFETCH(int, pages);
    QFETCH(QString, paper);
    QFETCH(QStringList, texts);
    // The data tag names the file, e.g. row "work order" writes "work order.pdf", so rows never
    // overwrite each other's output.
    const QString pdf = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
    const ProgramRun r =
        runProgram(QStringLiteral(GMVDB_PATH),
                   QStringList{QStringLiteral("report")} + database() + args + QStringList{"--pdf", pdf});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The tool reports the page count itself; it is checked here as well as in the file.
    QVERIFY2(r.out.contains(QStringLiteral("страниц %1").arg(pages)), qPrintable(r.out));
    const QString info = pdfTool(QStringLiteral("pdfinfo"), {pdf});
    // The newline after the number keeps a count of 1 from matching a line that says 12.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
             qPrintable(info));
    // pdfinfo prints the paper name in parentheses after the page size, e.g. "(A4)".
    QVERIFY2(info.contains(QStringLiteral("(%1)").arg(paper)), qPrintable(info));
    // The "-" argument makes pdftotext write the text to standard output.
    const QString text = pdfTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (const QString& t : texts)
        QVERIFY2(text.contains(t), qPrintable(t + " in:\n" + text));
}

void TestGmvDbReport::refused_data() {
    QTest::addColumn<QStringList>("args"); // after "report DB", without --pdf
    QTest::addColumn<QString>("message");  // empty: the usage
    QTest::newRow("period the wrong way round")
        << QStringList{"cash", "--from", "29.02.2024", "--to", "01.02.2024"} << "Период задан наоборот";
    // A journal without --from and --to is refused with its own reason, not the usage text.
    QTest::newRow("no period") << QStringList{"journal"} << "нужен период";
    // 30 February does not exist even in a leap year.
    QTest::newRow("no such day") << QStringList{"cash", "--from", "30.02.2024", "--to", "01.03.2024"}
                                 << "Неверная дата \"30.02.2024\"";
    QTest::newRow("unknown order") << QStringList{"receipt", "--order", "99-9999"}
                                   << "Квитанции № 99-9999 нет";
    QTest::newRow("no order") << QStringList{"workorder"} << "нужен номер квитанции";
    QTest::newRow("unknown class") << QStringList{"journal",    "--from",  "01.02.2024", "--to",
                                                  "29.02.2024", "--class", "gold"}
                                   << "Неверный класс";
    QTest::newRow("unknown mode") << QStringList{"receipt", "--order", "24-0001", "--mode", "colour"}
                                  << "Неверный вид печати";
    // An unknown report name and a repeated option get only the usage text.
    QTest::newRow("unknown report") << QStringList{"invoice"} << "";
    QTest::newRow("an option twice") << QStringList{"receipt", "--order", "24-0001", "--order", "24-0002"}
                                     << "";
}

void TestGmvDbReport::refused() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString pdf = m_dir.filePath(QStringLiteral("refused.pdf"));
    const ProgramRun r =
        runProgram(QStringLiteral(GMVDB_PATH),
                   QStringList{QStringLiteral("report")} + database() + args + QStringList{"--pdf", pdf});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message.isEmpty() ? QStringLiteral("Использование") : message),
             qPrintable(r.err));
    // Every row writes to the same name, so a PDF left behind by one refusal would also fail the
    // rows after it.
    QVERIFY(!QFile::exists(pdf));
}

QTEST_MAIN(TestGmvDbReport)
#include "test_gmvdb_report.moc"
