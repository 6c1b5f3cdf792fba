// The receipt and the work order of an order, printed from the shipped templates on a small workshop:
// stored dumps of the prepared pages in each print mode, the limits of the form, filler rows, the
// class-dependent columns, the sketch, the work order's total and page break, and one PDF read back.
#include "golden.h"
#include "programrun.h"
#include "reportfixture.h"
#include "scripteddialogs.h"
#include "seedrows.h"

#include "db/picturestore.h"
#include "reports/engine/report.h"
#include "reports/engine/textmetrics.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

using reports::TRDM;
using reports::engine::PreparedReport;

namespace {

// Orders of the receipt cases, beside the fixture's own:
// 10 "24-0010": gold (class 3), a stone (2), a ring (1) whose BQnt is empty; works "Пайка" ×2 at 150
//    with notes, "Полировка" at 350,50 and "Эскиз" at 0 carrying the sketch flag; money on the gold line,
//    on "Пайка" and on the order itself;
// 11 "24-0011": exactly 5 material and 7 priced work lines;
// 12 "24-0012": 6 material and 8 work lines;
// 13 "24-0013": no materials, one flagged work whose picture is missing.
constexpr int FullOrder = 10, FullForm = 11, TooMany = 12, Empty = 13;
constexpr int SketchWork = 3, MissingSketchWork = 4;

void seedReceiptOrders(db::Connection& db) {
    seedServices(db);
    db.exec("UPDATE Clnt SET Nm = 'ООО «Гранат»', INN = '7701234567', Adr = 'г. Москва, ул. Пятницкая, 12', "
            "Tel = '+7 495 123-45-67', Eml = 'info@granat.example', WWW = 'granat.example' WHERE slf = 1");
    db.exec("INSERT INTO Wrk (WrkID, WrkNm, WrkPrc, UpID, IsFld, WrkArt) VALUES "
            "(2, 'Полировка', 300, 0, 0, 'П-02'), (3, 'Эскиз', 0, 0, 0, 'Э-03'), "
            "(4, 'Гравировка', 200, 0, 0, 'Г-04')");
    db.exec("UPDATE Wrk SET WrkArt = 'П-01' WHERE WrkID = 1");
    const QDateTime day(QDate(2024, 3, 4), QTime(0, 0), Qt::UTC);
    for (int order : {FullOrder, FullForm, TooMany, Empty})
        db.exec("INSERT INTO Dvc (DvcID, Dt, N, ClntNm, ClntAdr, ClntTel, ODt, LSts, ServTp) "
                "VALUES (:k, :dt, :n, 'Иванова Мария Петровна', 'г. Москва, ул. Тверская, 7', "
                "'+7 916 555-12-34', :odt, 1, 2)",
                {{"k", order},
                 {"dt", day},
                 {"n", QStringLiteral("24-00%1").arg(order)},
                 {"odt", order == FullOrder ? QVariant(day.addDays(7)) : QVariant()}});
    for (int order : {FullOrder, FullForm, TooMany, Empty})
        db.exec("INSERT INTO TMCDoc (TMCDocID, Dvc, N) VALUES (:k, :k, 'S')", {{"k", order}});

    // Order 10: gold 3.456 g in, 3.2 written off, 3.1 in the article, 2 % loss; a stone of 0.6 g, 0.5 g of
    // it in the article; a ring.
    db.exec("INSERT INTO TMCMv (TMCMvID, TMCDoc, TMC, IQnt, IBQnt, Qnt, BQnt, InArt, Loss, Nts) VALUES "
            "(100, 10, 101, 3.456, 3.456, 3.2, 3.2, 3.1, 2, 'лом кольца'), "
            "(101, 10, 103, 3, 0.6, 3, 0.6, 0.5, 0, 'скол'), "
            "(102, 10, 104, 1, 3.2, NULL, NULL, 3.0, 1, NULL)");
    db.exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Prc, Qnt, Foto, Cntnt, Nts) VALUES "
            "(100, 10, 1, 1500000, 2, 0, '585', 'шов'), (101, 10, 2, 3505000, 1, 0, NULL, NULL), "
            "(102, 10, 3, 0, 1, 1, NULL, NULL)");
    db.exec("INSERT INTO Csh (Dt, Amt, TMCMv) VALUES (:d, 5000000, 100)", {{"d", day}});
    db.exec("INSERT INTO Csh (Dt, Amt, DvcWrk) VALUES (:d, 1000000, 100), (:d, 500000, 100)", {{"d", day}});
    // A prepayment of 3 000 taken on the order itself, on no line.
    db.exec("INSERT INTO Csh (Dt, Amt, Dvc) VALUES (:d, 30000000, 10)", {{"d", day}});

    // Orders 11 and 12: as many lines as the form holds, and one more of each.
    int line = 200;
    for (auto [order, materials, works] : {std::tuple{FullForm, 5, 7}, std::tuple{TooMany, 6, 8}}) {
        for (int i = 0; i < materials; ++i)
            db.exec("INSERT INTO TMCMv (TMCMvID, TMCDoc, TMC, IQnt, IBQnt, BQnt, InArt, Loss) "
                    "VALUES (:k, :doc, 101, 1, 1, 1, 1, 0)",
                    {{"k", ++line}, {"doc", order}});
        for (int i = 0; i < works; ++i)
            db.exec(
                "INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Prc, Qnt, Foto) VALUES (:k, :dvc, 2, 1000000, 1, 0)",
                {{"k", ++line}, {"dvc", order}});
    }
    db.exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Prc, Qnt, Foto) VALUES (300, 13, 4, 1000000, 1, 1)");
}

QByteArray jpeg(Qt::GlobalColor color) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The fixture with the receipt orders and the sketch of work 3 in the picture store.
struct ReceiptFixture : ReportFixture {
    ReceiptFixture() {
        seedReceiptOrders(db().raw());
        QDir(db().dir()).mkpath(QStringLiteral("WrkImg"));
        sketches()->write(SketchWork, jpeg(Qt::darkGreen));
        dm().books.tbTMC.refresh();
        dm().books.tbWrk.refresh();
    }
    std::unique_ptr<db::PictureStore> sketches() {
        return db::PictureStore::ofBook(dm().DB, QStringLiteral("WrkImg"));
    }
    // Makes the order current in the order list, as the main window does.
    void choose(int order) {
        dm().orderList.qrLst.refresh();
        QVERIFY(dm().orderList.qrLst.locate(QStringLiteral("DvcID"), order));
    }
    PreparedReport receipt(int order, int mode) {
        choose(order);
        conditions.printMode = reports::PrintMode(mode);
        rdm().PrintRpt1();
        return shown;
    }
    PreparedReport workOrder(int order) {
        choose(order);
        rdm().PrintRpt5();
        return shown;
    }
};

QStringList texts(const PreparedReport& p, const char* name, int page = -1) {
    QStringList out;
    for (size_t i = 0; i < p.pages.size(); ++i)
        if (page < 0 || size_t(page) == i)
            for (const auto& item : p.pages[i].items)
                if (item.name == QLatin1String(name)) out << item.text();
    return out;
}

std::vector<db::Dataset*> receiptDatasets(TRDM& rdm) {
    return {&rdm.receipt.qrRpt1_1, &rdm.receipt.qrRpt1_2,  &rdm.receipt.qrRpt1_3,
            &rdm.receipt.qrRpt1_4, &rdm.receipt.bdsRpt1_1, &rdm.receipt.bdsRpt1_2};
}

void verifyAllClosed(TRDM& rdm) {
    for (db::Dataset* ds : receiptDatasets(rdm))
        QVERIFY2(!ds->isActive(), qPrintable(ds->name()));
}

} // namespace

class TestReceipt : public QObject {
    Q_OBJECT
private slots:
    void storedDumps_data();
    void storedDumps();
    void printModes();
    void classColumnsAndTotals();
    void fullFormHasNoFiller();
    void orderWithoutLines();
    void tooManyLines();
    void sketch();
    void longNotesStayWhole();
    void workOrderLongTextsStayWhole();
    void receiptAsPdf();
};

// The receipt of order 10 in each print mode and its work order, compared with stored dumps (the same on
// both engines).
void TestReceipt::storedDumps_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode"); // -1: the work order
    QTest::addColumn<int>("order");
    QTest::newRow("on blank") << "receipt_onblank" << 0 << FullOrder;
    QTest::newRow("blank only") << "receipt_blank" << 1 << FullOrder;
    QTest::newRow("everything") << "receipt_all" << 2 << FullOrder;
    QTest::newRow("work order") << "workorder" << -1 << FullOrder;
    QTest::newRow("work order, too many lines") << "workorder_paged" << -1 << TooMany;
}

void TestReceipt::storedDumps() {
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(int, order);
    ReceiptFixture fx;
    const PreparedReport p = mode < 0 ? fx.workOrder(order) : fx.receipt(order, mode);
    QCOMPARE(fx.shows, 1);
    verifyAllClosed(fx.rdm());
    const QString dump = p.dump();
    const QString path = QStringLiteral(GOLDEN_DIR "/%1.txt").arg(name);
    compareWithGolden(dump, path);
}

// Which frames and texts each mode keeps: captions and the title belong to the blank, values do not.
void TestReceipt::printModes() {
    ReceiptFixture fx;
    struct Expect {
        int mode;
        bool captionText, captionFrame, valueText, valueFrame, sketch;
    };
    for (const Expect& e :
         {Expect{0, false, false, true, false, true}, Expect{1, true, true, false, true, false},
          Expect{2, true, true, true, true, true}}) {
        const PreparedReport p = fx.receipt(FullOrder, e.mode);
        QCOMPARE(p.pages.size(), size_t(2));
        for (const char* caption : {"Title", "CopyTitle", "hFullTMCNm", "lbcExec", "lbcSketch"}) {
            const auto items = p.items(QString::fromLatin1(caption));
            QVERIFY2(!items.empty(), caption);
            QCOMPARE(!items.front()->text().isEmpty(), e.captionText);
        }
        QCOMPARE(p.items("hFullTMCNm").front()->frame.any(), e.captionFrame);
        QCOMPARE(p.items("SketchFrame").front()->frame.any(), e.captionFrame);
        QCOMPARE(texts(p, "ClntNm"), e.valueText ? QStringList(2, QStringLiteral("Иванова Мария Петровна"))
                                                 : QStringList(2, QString()));
        QCOMPARE(p.items("FullTMCNm").front()->frame.any(), e.valueFrame);
        // "Форма БО-10 ДМ" has no tag: it counts as a caption.
        QCOMPARE(texts(p, "FormName").front().isEmpty(), !e.captionText);
        QCOMPARE(!p.items("picSkth1").front()->image.isNull(), e.sketch);
        QCOMPARE(!p.items("picSkth2").front()->image.isNull(), e.sketch);
    }
    verifyAllClosed(fx.rdm());
}

void TestReceipt::classColumnsAndTotals() {
    ReceiptFixture fx;
    const PreparedReport p = fx.receipt(FullOrder, 2);
    const int page1 = 0;
    QCOMPARE(texts(p, "FullTMCNm", page1),
             (QStringList{"ДМ->Золото 585", "ДК->Фианит", "Изделия->Кольцо", "-//-", "-//-"}));
    // Gold: received, fineness 1 (the fixture's ratio), fine weight; stone: under "Камней" and
    // "С камнем"; ring: loss and remainder only, the remainder 0 as its BQnt is empty.
    QCOMPARE(texts(p, "IBQnt", page1), (QStringList{"3,46", "", "", "-", "-"}));
    QCOMPARE(texts(p, "Cont", page1), (QStringList{"1,000", "-", "", "-", "-"}));
    QCOMPARE(texts(p, "MCont", page1), (QStringList{"3,46", "-", "", "-", "-"}));
    QCOMPARE(texts(p, "SIBQnt", page1), (QStringList{"", "0,60", "", "-", "-"}));
    QCOMPARE(texts(p, "SBQnt", page1), (QStringList{"", "0,50", "", "-", "-"}));
    QCOMPARE(texts(p, "BQnt", page1), (QStringList{"3,10", "", "", "-", "-"}));
    QCOMPARE(texts(p, "MLoss", page1), (QStringList{"0,06", "-", "0,03", "-", "-"}));
    QCOMPARE(texts(p, "MRmd", page1), (QStringList{"0,04", "0,10", "-", "-", "-"}));
    QCOMPARE(texts(p, "MInArt", page1), (QStringList{"3,16", "-", "0,03", "-", "-"}));
    // "С камнем" adds the received stones on the receipt, the stones in the article on the copy.
    QCOMPARE(texts(p, "TtlSBQnt"), (QStringList{"3,70", "3,60"}));
    QCOMPARE(texts(p, "TtlIBQnt"), (QStringList{"3,46", "3,46"}));
    // Works: the unpriced "Эскиз" takes no row; amounts with two decimals and a comma.
    QCOMPARE(texts(p, "WrkNm", page1).mid(0, 3), (QStringList{"Пайка", "Полировка", "-//-"}));
    QCOMPARE(texts(p, "Amnt", page1).mid(0, 3), (QStringList{"300,00", "350,50", "0,00"}));
    QCOMPARE(texts(p, "WrkNts", page1).front(), QStringLiteral("шов"));
    QCOMPARE(texts(p, "TtlAmnt"), (QStringList{"650,50", "650,50"}));
    QCOMPARE(texts(p, "AmntWords", page1).join(QString()).replace(QLatin1Char('\n'), QLatin1Char(' ')),
             QStringLiteral("Шестьсот пятьдесят рублей 50 копеек"));
    QCOMPARE(texts(p, "Title"), QStringList{QStringLiteral("Квитанция № 24-0010")});
    QCOMPARE(texts(p, "CopyTitle"), QStringList{QStringLiteral("Копия квитанции № 24-0010")});
    QCOMPARE(texts(p, "ServCode"), (QStringList{"И", "И"}));
    QCOMPARE(texts(p, "ODt").front(), QStringLiteral("11.03.2024"));

    // The work order: money booked on the gold line and on "Пайка" is its lines' total; the money replaces
    // the notes of the works. The prepayment on the order itself is shown apart and in the sum of all, so
    // that what the order has been paid cannot be read as nothing.
    const PreparedReport w = fx.workOrder(FullOrder);
    QCOMPARE(fx.rdm().rpt5TotalMoney, rules::Currency::fromInt(500 + 150));
    QCOMPARE(fx.rdm().rpt5OrderMoney, rules::Currency::fromInt(3000));
    QCOMPARE(texts(w, "TtlMny"), QStringList{QStringLiteral("650,00")});
    QCOMPARE(texts(w, "DvcMny"), QStringList{QStringLiteral("3 000,00")});
    QCOMPARE(texts(w, "AllMny"), QStringList{QStringLiteral("3 650,00")});
    QCOMPARE(texts(w, "TtlMnyWords"),
             QStringList{QStringLiteral("Три тысячи шестьсот пятьдесят рублей 00 копеек")});
    QCOMPARE(texts(w, "WrkMny").mid(0, 2), (QStringList{"150,00", "-"}));
    // Empty cells read "-" in both tables, filler work rows as filler material rows.
    QCOMPARE(texts(w, "Amnt").mid(2), QStringList(5, QStringLiteral("-")));
    QCOMPARE(texts(w, "WrkMny").mid(2), QStringList(5, QStringLiteral("-")));
    QCOMPARE(texts(w, "Mny").mid(3), QStringList(2, QStringLiteral("-")));
    QVERIFY(!fx.rdm().rpt5Overflow);
    QCOMPARE(w.pages.size(), size_t(1));
}

void TestReceipt::fullFormHasNoFiller() {
    ReceiptFixture fx;
    const PreparedReport p = fx.receipt(FullForm, 2);
    QCOMPARE(texts(p, "FullTMCNm", 0).size(), 5);
    QCOMPARE(texts(p, "WrkNm", 0).size(), 7);
    QVERIFY(!texts(p, "FullTMCNm").contains(QStringLiteral("-//-")));
    QVERIFY(!texts(p, "WrkNm").contains(QStringLiteral("-//-")));
    QCOMPARE(texts(p, "TtlAmnt", 0), QStringList{QStringLiteral("700,00")});
}

// No materials: five filler rows with a dash in every number cell; no works priced: seven fillers.
void TestReceipt::orderWithoutLines() {
    ReceiptFixture fx;
    const PreparedReport p = fx.receipt(Empty, 2);
    QCOMPARE(texts(p, "FullTMCNm", 0), QStringList(5, QStringLiteral("-//-")));
    QCOMPARE(texts(p, "Nts", 0), QStringList(5, QStringLiteral("-//-")));
    for (const char* cell : {"Cont", "IBQnt", "MCont", "SIBQnt", "SBQnt", "BQnt", "MRmd", "MInArt", "MLoss"})
        QCOMPARE(texts(p, cell, 0), QStringList(5, QStringLiteral("-")));
    QCOMPARE(texts(p, "WrkNm", 0).mid(1), QStringList(6, QStringLiteral("-//-")));
}

void TestReceipt::tooManyLines() {
    ReceiptFixture fx;
    {
        ScriptedDialogs dialogs(fx.dialogs());
        fx.receipt(TooMany, 2);
        QCOMPARE(fx.shows, 0);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.messages().front().kind, core::Dialogs::Kind::Information);
        QCOMPARE(dialogs.messages().front().buttons, core::Dialogs::Ok);
        QCOMPARE(
            dialogs.texts().front(),
            QStringLiteral("Слишком много позиций в материалах или работах. Печать квитанции невозможна."));
        verifyAllClosed(fx.rdm());
    }
    // The work order prints every line and starts its works on a new sheet.
    const PreparedReport w = fx.workOrder(TooMany);
    QCOMPARE(fx.shows, 1);
    QVERIFY(fx.rdm().rpt5Overflow);
    QCOMPARE(w.pages.size(), size_t(2));
    QCOMPARE(texts(w, "FullTMCNm", 0).size(), 6);
    QCOMPARE(texts(w, "lbcWorks", 0), QStringList());
    QCOMPARE(texts(w, "lbcWorks", 1), QStringList{QStringLiteral("Работы")});
    QCOMPARE(texts(w, "WrkNm", 1).size(), 8);
    // The next order that fits starts its works on the same sheet again.
    fx.workOrder(FullForm);
    QVERIFY(!fx.rdm().rpt5Overflow);
    QCOMPARE(fx.shown.pages.size(), size_t(1));
    verifyAllClosed(fx.rdm());
}

// The sketch of the flagged work shows on both pages, read through the picture store (a server's
// table too); a missing or damaged picture leaves it empty and the receipt still prints.
void TestReceipt::sketch() {
    ReceiptFixture fx;
    PreparedReport p = fx.receipt(FullOrder, 2);
    QCOMPARE(p.items("picSkth1").front()->image.size(), QSize(60, 40));
    QCOMPARE(p.items("picSkth2").front()->image.size(), QSize(60, 40));
    QCOMPARE(fx.workOrder(FullOrder).items("picSkth1").front()->image.size(), QSize(60, 40));

    p = fx.receipt(Empty, 2); // work 4 has no picture
    QCOMPARE(fx.shows, 3);
    QVERIFY(p.items("picSkth1").front()->image.isNull());

    fx.sketches()->write(MissingSketchWork, "no picture at all");
    p = fx.receipt(Empty, 2);
    QCOMPARE(fx.shows, 4);
    QVERIFY(p.items("picSkth1").front()->image.isNull());
    QVERIFY(p.items("picSkth2").front()->image.isNull());
}

// Long notes in the narrow cells are set smaller and printed whole; the rows that still grow push the
// works down, the signatures and the sketch stay beside the works, and both copies keep to their sheet.
void TestReceipt::longNotesStayWhole() {
    ReceiptFixture fx;
    const QString materialNote =
        QStringLiteral("Царапины на шинке, погнута крапановая касть, камень со сколом у рундиста, "
                       "требуется полировка");
    const QString workNote = QStringLiteral("Укоротить цепь на два звена и запаять замок");
    fx.db().raw().exec("UPDATE TMCMv SET Nts = :n WHERE TMCMvID = 100", {{"n", materialNote}});
    fx.db().raw().exec("UPDATE DvcWrk SET Nts = :n WHERE DvcWrkID = 100", {{"n", workNote}});
    const PreparedReport p = fx.receipt(FullOrder, 2);
    QCOMPARE(p.pages.size(), size_t(2));
    for (int page = 0; page < 2; ++page) {
        QCOMPARE(texts(p, "Nts", page).front().simplified(), materialNote);
        QCOMPARE(texts(p, "WrkNts", page).front().simplified(), workNote);
    }
    for (const char* name : {"Nts", "WrkNts"})
        for (const auto* item : p.items(name))
            if (item->text().size() > 20) QVERIFY2(item->shrunk, name);
    const auto header = p.items("hWrkNm"), listed = p.items("lbcListed"),
               sketchFrame = p.items("SketchFrame"), total = p.items("TtlAmnt");
    QVERIFY(header.front()->rect.top() > 94.0); // the grown material row pushed the works down
    for (size_t page = 0; page < 2; ++page) {
        QCOMPARE(listed[page]->rect.top(), header[page]->rect.top());
        QVERIFY(sketchFrame[page]->rect.bottom() <= total[page]->rect.bottom() + 0.01);
        QVERIFY(total[page]->rect.bottom() <= p.pages[page].size.height());
    }
}

// On the work order too, long texts are set smaller and wrap, whole, and what stands below them moves
// down instead of being covered.
void TestReceipt::workOrderLongTextsStayWhole() {
    ReceiptFixture fx;
    const QString item = QStringLiteral("Кольцо обручальное золотое с гравировкой внутри, размер 17,5");
    const QString customer = QStringLiteral("Константинопольская-Задунайская Мария-Антуанетта Петровна");
    const QString work =
        QStringLiteral("Увеличение размера кольца с 16,5 до 17,5 со вставкой металла заказчика "
                       "и восстановлением рисунка гравировки");
    fx.db().raw().exec("UPDATE Dvc SET DvcNm = :d, ClntNm = :c WHERE DvcID = 10",
                       {{"d", item}, {"c", customer}});
    fx.db().raw().exec("UPDATE Wrk SET WrkNm = :n, WrkArt = 'УВ-РАЗМ-16/17-ЗОЛ-585' WHERE WrkID = 1",
                       {{"n", work}});
    const PreparedReport w = fx.workOrder(FullOrder);
    reports::engine::FontCache fonts;
    const auto whole = [&](const char* name, const QString& text) {
        const reports::engine::PreparedItem* it = w.items(QString::fromLatin1(name)).front();
        QCOMPARE(it->text().simplified(), text);
        QVERIFY2(it->lines.size() * fonts(it->font).lineHeight <= it->rect.height() + 0.01, name);
    };
    whole("DvcNm", item);
    whole("ClntNm", customer);
    whole("WrkNm", work);
    whole("PosN", QStringLiteral("УВ-РАЗМ-16/17-ЗОЛ-585"));
    const auto top = [&](const char* name) { return w.items(QString::fromLatin1(name)).front()->rect.top(); };
    const auto bottom = [&](const char* name) {
        return w.items(QString::fromLatin1(name)).front()->rect.bottom();
    };
    QVERIFY(top("DvcNm") >= bottom("ClntNm") - 0.01);
    QVERIFY(top("DmgNm") >= bottom("DvcNm") - 0.01);
    QCOMPARE(w.pages.size(), size_t(1));
}

// The receipt as a PDF: two A5 landscape pages with the Russian texts and the sums.
void TestReceipt::receiptAsPdf() {
    ReceiptFixture fx;
    const QString pdf = fx.programDir() + "receipt.pdf";
    fx.choose(FullOrder);
    fx.conditions.printMode = reports::PrintMode::All;
    fx.rdm().setShowHook([&](const PreparedReport& p) { reports::engine::Report::writePdf(p, pdf); });
    fx.rdm().PrintRpt1();
    const ProgramRun text = runProgram("pdftotext", {"-layout", pdf, "-"}, 30000);
    QVERIFY(text.code >= 0);
    const QString out = text.out;
    for (const char* expected :
         {"Квитанция № 24-0010", "Копия квитанции № 24-0010", "Форма БО-10 ДМ", "ООО «Гранат»",
          "Иванова Мария Петровна", "ДМ->Золото 585", "Вес в граммах", "Принято от заказчика", "Пайка",
          "650,50", "350,50", "Шестьсот пятьдесят", "Получил", "(заказчик)", "эскиз"})
        QVERIFY2(out.contains(QString::fromUtf8(expected)), expected);
    const ProgramRun info = runProgram("pdfinfo", {pdf}, 30000);
    QVERIFY(info.code >= 0);
    const QString meta = info.out;
    QVERIFY2(meta.contains(QRegularExpression("Pages:\\s+2\\b")), qPrintable(meta));
    QVERIFY2(meta.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x (419\\.\\d+|420) pts")),
             qPrintable(meta));
}

QTEST_MAIN(TestReceipt)
#include "test_receipt.moc"
