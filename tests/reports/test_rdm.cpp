// The report data module on a small workshop: the journal, customer and cash reports against stored
// dumps of their prepared pages, the rows behind them, the template interface and the common run.
#include "golden.h"
#include "programrun.h"
#include "reportfixture.h"

#include "reports/engine/report.h"
#include "reports/engine/reporterror.h"

#include <QFile>
#include <QtTest>

using reports::TRDM;

class TestRdm : public QObject {
    Q_OBJECT
private slots:
    void storedDumps_data();
    void storedDumps();
    void journalCountsTheLastDayWhole();
    void journalClasses_data();
    void journalClasses();
    void cashTotalsAndLinks();
    void variablesAndFunctions_data();
    void variablesAndFunctions();
    void bandEvent();
    void templateReadAtEveryRun();
    void failedRunClosesItsDatasets_data();
    void failedRunClosesItsDatasets();
    void cashReportAsPdf();
    void cashReportBeforeTheFirstEntry();
};

namespace {

QStringList texts(const reports::engine::PreparedReport& p, const char* name) {
    QStringList out;
    for (const auto* item : p.items(QString::fromLatin1(name)))
        out << item->text();
    return out;
}

void run(TRDM& rdm, const QString& report) {
    if (report == QLatin1String("journal"))
        rdm.PrintRpt2();
    else if (report == QLatin1String("customers"))
        rdm.PrintRpt3();
    else if (report == QLatin1String("cash"))
        rdm.PrintRpt4();
    else
        QFAIL("unknown report");
}

std::vector<db::Dataset*> allDatasets(TRDM& rdm) {
    return {&rdm.qrRpt2_1, &rdm.qrRpt2_2, &rdm.qrRpt2_3, &rdm.qrRpt2_4, &rdm.qrRpt3,   &rdm.qrRpt4_1,
            &rdm.qrRpt4_2, &rdm.qrRpt4_3, &rdm.qrRpt4_4, &rdm.qrRpt4_5, &rdm.bdsRpt4_6};
}

} // namespace

// Each shipped template on the fixture, compared with its stored dump (the same on both engines).
void TestRdm::storedDumps_data() {
    QTest::addColumn<QString>("report");
    for (const char* name : {"journal", "customers", "cash"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestRdm::storedDumps() {
    QFETCH(QString, report);
    ReportFixture fx;
    run(fx.rdm(), report);
    QCOMPARE(fx.shows, 1);
    const QString dump = fx.shown.dump();
    // For looking at the pages: GMV_REPORT_SAMPLES=FOLDER writes each report there as a PDF.
    if (const QString samples = qEnvironmentVariable("GMV_REPORT_SAMPLES"); !samples.isEmpty())
        reports::engine::Report::writePdf(fx.shown, samples + "/" + report + ".pdf");
    const QString path = QStringLiteral(GOLDEN_DIR "/%1.txt").arg(report);
    compareWithGolden(dump, path);
}

// An order received at 10:15 on the period's last day is in the period, not in the balance after it,
// and the balance after the period holds what the period added.
void TestRdm::journalCountsTheLastDayWhole() {
    ReportFixture fx;
    fx.rdm().PrintRpt2();
    const auto& p = fx.shown;
    QCOMPARE(texts(p, "MvN"), (QStringList{"24-0001", "24-0002"}));
    QCOMPARE(texts(p, "MvNm"), (QStringList{"ДМ->Золото 585", "ДМ->Серебро 925"}));
    QCOMPARE(texts(p, "MvInWt"), (QStringList{"-", "10,00"}));
    QCOMPARE(texts(p, "MvOutWt"), (QStringList{"4,50", "-"}));
    QCOMPARE(texts(p, "OpNm"), QStringList{"ДМ->Золото 585"});
    QCOMPARE(texts(p, "OpWt"), QStringList{"5,00"});
    QCOMPARE(texts(p, "ClNm"), (QStringList{"ДМ->Золото 585", "ДМ->Серебро 925"}));
    QCOMPARE(texts(p, "ClWt"), (QStringList{"0,50", "10,00"}));

    // A period ending the day before leaves the order out of the movements.
    fx.conditions.lastDay = QDate(2024, 2, 28);
    fx.rdm().PrintRpt2();
    QCOMPARE(texts(fx.shown, "MvN"), QStringList{"24-0001"});
}

// The class buttons ask the folder right above a material: a material of a sub-folder never shows.
void TestRdm::journalClasses_data() {
    QTest::addColumn<int>("cls");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("materials");
    QTest::newRow("metals") << 3 << "Металлы" << QStringList{"ДМ->Золото 585", "ДМ->Серебро 925"};
    QTest::newRow("stones") << 2 << "Камни" << QStringList{"ДК->Фианит"};
    QTest::newRow("products") << 1 << "Изделия" << QStringList{"Изделия->Кольцо"};
}

void TestRdm::journalClasses() {
    QFETCH(int, cls);
    QFETCH(QString, title);
    QFETCH(QStringList, materials);
    ReportFixture fx;
    fx.conditions.materialClass = rules::MaterialClassId(cls);
    fx.rdm().PrintRpt2();
    QCOMPARE(fx.rdm().qrRpt2_2.param("pCls").toInt(), cls);
    QCOMPARE(texts(fx.shown, "TtNm"), materials);
    QVERIFY(texts(fx.shown, "Subtitle").front().startsWith(title));
    QVariant v;
    QVERIFY(fx.rdm().lrpGetValue("vTMCCls", v));
    QCOMPARE(v.toInt(), cls == 1 ? 0 : cls);
}

void TestRdm::cashTotalsAndLinks() {
    ReportFixture fx;
    // Rows of bdsRpt4_6 while the report is shown (it is emptied afterwards).
    QStringList sums;
    fx.rdm().setShowHook([&](const reports::engine::PreparedReport& p) {
        fx.shown = p;
        auto& b = fx.rdm().bdsRpt4_6;
        for (b.first(); !b.eof(); b.next())
            sums << b["Nm"].asString() + " " + b["In"].asString() + " " + b["Out"].asString();
    });
    fx.rdm().PrintRpt4();
    QCOMPARE(sums, (QStringList{"Работы 340 200", "Материалы 0 0", "Прочее 645 0"}));
    QVERIFY(!fx.rdm().bdsRpt4_6.isActive());
    const auto& p = fx.shown;
    QCOMPARE(texts(p, "Opening"), QStringList{"1 000,00"});
    QCOMPARE(texts(p, "Amt"),
             (QStringList{"500,00", "0,00", "-200,00", "300,00", "50,00", "40,00", "70,00", "25,00"}));
    QCOMPARE(texts(p, "Lnk"), (QStringList{
                                  "Квитанция № 24-0001 от 10.01.2024 09:00:00",
                                  "Квитанция № 24-0001 от 10.01.2024 09:00:00,\nДМ->Золото 585 ( +5г; -4,5г)",
                                  "Квитанция № 24-0002 от 29.02.2024 10:15:00,\nПайка (2x150)",
                                  "Квитанция № 24-0002 от 29.02.2024 10:15:00,\nПайка (2x150)",
                                  "",   // both a material and a work line
                                  "??", // the work line's work is missing
                                  "-",
                                  "Квитанция № 24-0002 от 29.02.2024 10:15:00",
                              }));
    QCOMPARE(texts(p, "Closing"), QStringList{"1 785,00"});
}

void TestRdm::variablesAndFunctions_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first day") << "[vFDt]"
                               << "01.02.2024";
    QTest::newRow("last day") << "[vLDt]"
                              << "29.02.2024";
    QTest::newRow("day before") << "[vPDt]"
                                << "31.01.2024";
    QTest::newRow("day after the first") << "[vNDt]"
                                         << "02.02.2024";
    QTest::newRow("work order total before any") << "[vRpt5TtlMny]"
                                                 << "0";
    QTest::newRow("words, absolute value") << "[MoneyToStr(-1234.5)]"
                                           << "Одна тысяча двести тридцать четыре рубля 50 копеек";
    QTest::newRow("words, any case") << "[moneytostr(21)]"
                                     << "Двадцать один рубль 00 копеек";
    QTest::newRow("hundredths, half to even") << "[RoundTo(2.345, -2)]"
                                              << "2,34";
    QTest::newRow("hundredths, up") << "[RoundTo(2.355, -2)]"
                                    << "2,36";
    QTest::newRow("tens") << "[ROUNDTO(125, 1)]"
                          << "120";
    QTest::newRow("negative") << "[RoundTo(-135, 1)]"
                              << "-140";
    QTest::newRow("empty counts as 0") << "[RoundTo(qrX.\"Prd\", qrX.\"Prd\")]"
                                       << "0";
}

// Through a template, as a report asks for them.
void TestRdm::variablesAndFunctions() {
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    ReportFixture fx;
    QFile f(fx.programDir() + "mrp3.lrf");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(
        QStringLiteral("<report><page><band kind=\"title\" height=\"5\"><text name=\"V\" w=\"190\" h=\"5\">%1"
                       "</text></band></page></report>")
            .arg(expression.toHtmlEscaped())
            .replace("qrX.", "qrRpt3.")
            .toUtf8());
    f.close();
    if (expression.contains("qrX")) fx.db().raw().exec("DELETE FROM Clnt WHERE slf = 0");
    fx.rdm().PrintRpt3();
    QCOMPARE(texts(fx.shown, "V"), QStringList{expected});
    // Names are the module's own, in exact case; others are left to the engine.
    QVariant v = 7;
    QVERIFY(!fx.rdm().lrpGetValue("vfdt", v));
    QCOMPARE(v.toInt(), 7);
}

void TestRdm::bandEvent() {
    ReportFixture fx;
    reports::engine::BandEvent work{"Rpt5_2Hdr", reports::engine::BandKind::MasterHeader, false, true};
    reports::engine::BandEvent other{"Rpt5_1Hdr", reports::engine::BandKind::MasterHeader, true, true};
    fx.rdm().rpt5Overflow = true;
    fx.rdm().lrpBeginBand(work);
    fx.rdm().lrpBeginBand(other);
    QVERIFY(work.newPage);
    QVERIFY(other.newPage); // left as the template says
    fx.rdm().rpt5Overflow = false;
    fx.rdm().lrpBeginBand(work);
    QVERIFY(!work.newPage);
}

// A template changed between two runs shows at the second.
void TestRdm::templateReadAtEveryRun() {
    ReportFixture fx;
    fx.rdm().PrintRpt3();
    QCOMPARE(texts(fx.shown, "Title"), QStringList{"Клиенты в справочнике"});
    QFile f(fx.programDir() + "mrp3.lrf");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    text.replace("Клиенты в справочнике", "Новые клиенты");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    f.close();
    fx.rdm().PrintRpt3();
    QCOMPARE(texts(fx.shown, "Title"), QStringList{"Новые клиенты"});
}

// A missing or damaged template stops the run with one error naming the file; every dataset it opened
// is closed again.
void TestRdm::failedRunClosesItsDatasets_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: the file is missing
    QTest::newRow("journal, missing") << "journal"
                                      << "mrp2.lrf" << QByteArray();
    QTest::newRow("cash, not XML") << "cash"
                                   << "mrp4.lrf" << QByteArray("<report><page>");
    QTest::newRow("cash, unknown field")
        << "cash"
        << "mrp4.lrf"
        << QByteArray(
               "<report><page><band kind=\"title\" height=\"5\"><text name=\"X\">[qrRpt4_2.\"Nope\"]</text>"
               "</band></page></report>");
    QTest::newRow("customers, unknown dataset")
        << "customers"
        << "mrp3.lrf"
        << QByteArray(
               "<report><page><band kind=\"masterData\" dataset=\"qrRpt9\" height=\"5\"/></page></report>");
}

void TestRdm::failedRunClosesItsDatasets() {
    QFETCH(QString, report);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    ReportFixture fx;
    QFile f(fx.programDir() + file);
    if (content.isEmpty()) {
        QVERIFY(f.remove());
    } else {
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
    }
    try {
        run(fx.rdm(), report);
        QFAIL("no error");
    } catch (const reports::engine::ReportError& e) {
        QVERIFY2(e.message().contains(file), qPrintable(e.message()));
    }
    QCOMPARE(fx.shows, 0);
    for (db::Dataset* ds : allDatasets(fx.rdm()))
        QVERIFY2(!ds->isActive(), qPrintable(ds->name()));
    QVERIFY(!fx.rdm().frDBDS.isBound());
}

void TestRdm::cashReportAsPdf() {
    ReportFixture fx;
    const QString pdf = fx.programDir() + "cash.pdf";
    fx.rdm().setShowHook(
        [&](const reports::engine::PreparedReport& p) { reports::engine::Report::writePdf(p, pdf); });
    fx.rdm().PrintRpt4();
    const ProgramRun text = runProgram("pdftotext", {"-layout", pdf, "-"}, 30000);
    QCOMPARE(text.code, 0);
    const QString out = text.out;
    for (const char* expected :
         {"Касса", "за период с 01.02.2024 по 29.02.2024", "Остаток на начало периода:", "1 000,00", "Работы",
          "340,00", "200,00", "Прочее", "645,00", "1 785,00", "Пайка (2x150)", "Лист 1 из 1"})
        QVERIFY2(out.contains(QString::fromUtf8(expected)), expected);
}

// A period before the first money entry: the opening balance is a sum over no entries, printed as 0,00
// (a blank would read as "unknown"), on the prepared pages and in the PDF.
void TestRdm::cashReportBeforeTheFirstEntry() {
    ReportFixture fx;
    fx.conditions.firstDay = QDate(2023, 1, 1);
    fx.conditions.lastDay = QDate(2023, 1, 31);
    const QString pdf = fx.programDir() + "cash.pdf";
    fx.rdm().setShowHook([&](const reports::engine::PreparedReport& p) {
        fx.shown = p;
        reports::engine::Report::writePdf(p, pdf);
    });
    fx.rdm().PrintRpt4();
    QCOMPARE(texts(fx.shown, "Opening"), QStringList{"0,00"});
    QCOMPARE(texts(fx.shown, "Closing"), QStringList{"0,00"});
    const ProgramRun text = runProgram("pdftotext", {"-layout", pdf, "-"}, 30000);
    QCOMPARE(text.code, 0);
    QVERIFY2(
        QRegularExpression(QStringLiteral("Остаток на начало периода:\\s+0,00")).match(text.out).hasMatch(),
        qPrintable(text.out));
}

QTEST_MAIN(TestRdm)
#include "test_rdm.moc"
