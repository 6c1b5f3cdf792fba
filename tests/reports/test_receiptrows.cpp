// The rows the receipt and the work order print from an order's lines: class-dependent columns and their
// roundings, printed and filler rows, the sketch, the form's limits, and what the print modes keep.
#include "engine/moneyvalue.h"
#include "reports/printmode.h"
#include "reports/receiptrows.h"

#include <QtTest>

using namespace reports;
using rules::Currency;

namespace {

// A null QVariant that stands for an empty cell, both as an input and in the expected columns;
// show() prints it as "·", so an empty cell never compares equal to a 0.
const QVariant Empty;

// The number columns of a material row, in the row set's order from Cont to MCont.
QVariantList numbers(const ReceiptMaterialRow& r) {
    // The order here has to match the order of the expected lists in materialRow_data. Mny and the
    // class are left out and checked on their own.
    return {r.cont, r.ibqnt, r.sibqnt, r.sbqnt, r.bqnt, r.mrmd, r.minart, r.mloss, r.mcont};
}

// Prints each value with QString::number's default six significant digits, or "·" for a null.
// Comparing two such strings therefore checks emptiness and value together, and a failure shows
// the whole row.
QString show(const QVariantList& values) {
    QStringList parts;
    for (const QVariant& v : values)
        parts << (v.isNull() ? QStringLiteral("·") : QString::number(v.toDouble()));
    return parts.join(QLatin1Char(' '));
}

// The name and article are built from the key, and rowsOfAnOrder and workRow look for them by it.
// Quantity is 1, money is 10, and the sketch flag defaults to false.
ReceiptWorkLine work(qint64 key, const QVariant& price, const QVariant& sketch = false) {
    ReceiptWorkLine w;
    w.workKey = key;
    w.name = QStringLiteral("Работа %1").arg(key);
    w.article = QStringLiteral("А-%1").arg(key);
    w.price = price;
    w.quantity = 1.0;
    w.sketch = sketch;
    w.money = money("10");
    w.notes = QStringLiteral("заметка");
    return w;
}

// A metal line with fineness 0.585, 2 received and 2 in the article, and no loss. The money text
// defaults to "0", so a caller's totals count only the money it passes.
ReceiptMaterialLine metal(const char* mny = "0") {
    ReceiptMaterialLine m;
    m.fullName = QStringLiteral("Металлы->Золото 585");
    m.materialClass = rules::MaterialClassId::Metal;
    m.ratio = 0.585;
    m.ibqnt = 2.0;
    m.bqnt = 2.0;
    m.inArt = 2.0;
    m.loss = 0.0;
    m.money = money(mny);
    return m;
}

} // namespace

class TestReceiptRows : public QObject {
    Q_OBJECT
private slots:
    void materialRow_data();
    void materialRow();
    void materialRowKeepsTexts();
    void workRow_data();
    void workRow();
    void sketchKey_data();
    void sketchKey();
    void formLimits();
    void rowsOfAnOrder();
    void fullFormHasNoFiller();
    void workOrderPrintsEveryLine();
    void printMode_data();
    void printMode();
    void modeOfTheButtons();
};

// cls is cast to rules::MaterialClassId; 3 is the class metal() uses, as materialRowKeepsTexts
// shows. The four inputs may be null, doubles or money values.
void TestReceiptRows::materialRow_data() {
    QTest::addColumn<int>("cls");
    QTest::addColumn<QVariant>("ratio");
    QTest::addColumn<QVariant>("ibqnt");
    QTest::addColumn<QVariant>("bqnt");
    QTest::addColumn<QVariant>("inArt");
    QTest::addColumn<QVariant>("loss");
    // Cont, IBQnt, SIBQnt, SBQnt, BQnt, MRmd, MInArt, MLoss, MCont; Empty is an empty cell.
    QTest::addColumn<QVariantList>("expected");

    // For metal the BQnt column shows the amount in the article (5.0), not the given 5.5. The loss
    // is 10 % of 5.0 = 0.5, the remainder is 5.5 − 5.0 − 0.5 = 0, and 0.585 of 10.46 gives MCont
    // 6.12.
    QTest::newRow("metal") << 3 << QVariant(0.585) << QVariant(10.456) << QVariant(5.5) << QVariant(5.0)
                           << QVariant(10.0)
                           << QVariantList{0.585, 10.46, Empty, Empty, 5.0, 0.0, 5.0, 0.5, 6.12};
    // Every rounding is exact and ties go to the even neighbour: 0.125 → 0.12, 0.135 → 0.14, fineness
    // 0.5855 → 0.586, remainder 0.5 − 0.135 − 0 = 0.365 → 0.36.
    QTest::newRow("metal, halves to even")
        << 3 << QVariant(0.5855) << QVariant(0.125) << QVariant(0.5) << QVariant(0.135) << QVariant(3.0)
        << QVariantList{0.586, 0.12, Empty, Empty, 0.14, 0.36, 0.14, 0.0, 0.07};
    // For a stone Cont and MInArt are 0 and the metal columns are empty. SIBQnt keeps 1.234, SBQnt
    // rounds 0.755 to 0.76, and the loss of 2 % of 0.755 = 0.0151 rounds to 0.02.
    QTest::newRow("stone") << 2 << QVariant(0.2) << QVariant(1.234) << QVariant(1.0) << QVariant(0.755)
                           << QVariant(2.0)
                           << QVariantList{0.0, Empty, 1.234, 0.76, Empty, 0.22, 0.0, 0.02, 0.0};
    // A stone with no inputs fills its columns with 0, not with empty cells.
    QTest::newRow("stone, nothing received") << 2 << Empty << Empty << Empty << Empty << Empty
                                             << QVariantList{0.0, Empty, 0.0, 0.0, Empty, 0.0, 0.0, 0.0, 0.0};
    // The ratio is ignored here. 4 % of 2.5 gives a loss of 0.1, and the remainder is 3 − 2.5 −
    // 0.1 = 0.4.
    QTest::newRow("article: loss and remainder only")
        << 1 << QVariant(1.0) << QVariant(3.0) << QVariant(3.0) << QVariant(2.5) << QVariant(4.0)
        << QVariantList{Empty, Empty, Empty, Empty, Empty, 0.4, Empty, 0.1, Empty};
    // Class 0 produces the same columns as the article row above.
    QTest::newRow("no class") << 0 << QVariant(0.5) << QVariant(3.0) << QVariant(3.0) << QVariant(2.5)
                              << QVariant(4.0)
                              << QVariantList{Empty, Empty, Empty, Empty, Empty, 0.4, Empty, 0.1, Empty};
    // Here the remainder is 0 rather than 0 − 4 − 0.4. The loss is still 10 % of 4 = 0.4.
    QTest::newRow("BQnt empty: remainder 0")
        << 3 << QVariant(0.585) << QVariant(4.0) << Empty << QVariant(4.0) << QVariant(10.0)
        << QVariantList{0.585, 4.0, Empty, Empty, 4.0, 0.0, 4.0, 0.4, 2.34};
    QTest::newRow("InArt empty: nothing lost, remainder 0")
        << 3 << QVariant(0.585) << QVariant(4.0) << QVariant(4.0) << Empty << QVariant(10.0)
        << QVariantList{0.585, 4.0, Empty, Empty, 0.0, 0.0, 0.0, 0.0, 2.34};
    // An empty loss counts as 0, so the remainder is 3 − 2.5 = 0.5.
    QTest::newRow("loss empty") << 1 << Empty << Empty << QVariant(3.0) << QVariant(2.5) << Empty
                                << QVariantList{Empty, Empty, Empty, Empty, Empty, 0.5, Empty, 0.0, Empty};
    // The loss fraction is money first: 12.3451 % → 0.1235, so 10 g lose 1.235 → 1.24 (not 1.23).
    QTest::newRow("loss fraction taken as money")
        << 1 << Empty << Empty << QVariant(12.0) << QVariant(10.0) << QVariant(12.3451)
        << QVariantList{Empty, Empty, Empty, Empty, Empty, 0.76, Empty, 1.24, Empty};
    // The tie 1.005 goes to 1.00 and 1.015 goes to 1.02. The remainder 2 − 1.015 − 0.01 = 0.975
    // goes to 0.98, so it subtracts the unrounded amount in the article and the already rounded
    // loss of 1 % (0.01015 → 0.01).
    QTest::newRow("values carried as money")
        << 3 << QVariant(0.9999) << money("1.005") << money("2") << money("1.015") << money("1")
        << QVariantList{1.0, 1.0, Empty, Empty, 1.02, 0.98, 1.02, 0.01, 1.0};
}

// Only the class and the five inputs are set, and every other field keeps its default. The class
// must come through unchanged.
void TestReceiptRows::materialRow() {
    QFETCH(int, cls);
    QFETCH(QVariant, ratio);
    QFETCH(QVariant, ibqnt);
    QFETCH(QVariant, bqnt);
    QFETCH(QVariant, inArt);
    QFETCH(QVariant, loss);
    QFETCH(QVariantList, expected);
    ReceiptMaterialLine line;
    line.materialClass = rules::MaterialClassId(cls);
    line.ratio = ratio;
    line.ibqnt = ibqnt;
    line.bqnt = bqnt;
    line.inArt = inArt;
    line.loss = loss;
    const ReceiptMaterialRow row = MaterialRowOf(line);
    QCOMPARE(show(numbers(row)), show(expected));
    QCOMPARE(int(row.materialClass), cls);
}

// Texts and money are copied as they are, and an empty money becomes a zero Currency. values()
// must follow the order of fieldNames(), because a printed field is looked up by its name.
void TestReceiptRows::materialRowKeepsTexts() {
    ReceiptMaterialLine line = metal();
    line.notes = QStringLiteral("царапины");
    line.money = Empty;
    ReceiptMaterialRow row = MaterialRowOf(line);
    QCOMPARE(row.fullName, QStringLiteral("Металлы->Золото 585"));
    QCOMPARE(row.notes, QStringLiteral("царапины"));
    QCOMPARE(row.money, Currency()); // no money booked: 0
    line.money = money("1500.25");
    row = MaterialRowOf(line);
    QCOMPARE(row.money, money("1500.25").value<Currency>());
    // The row set's fields and a row's values line up.
    QCOMPARE(ReceiptMaterialRow::fieldNames().size(), row.values().size());
    // metal() sets the Metal class, so the "TMCCls" field holds 3.
    QCOMPARE(row.values().at(ReceiptMaterialRow::fieldNames().indexOf("TMCCls")).toInt(), 3);
    QCOMPARE(row.values().at(ReceiptMaterialRow::fieldNames().indexOf("Mny")).value<Currency>(),
             money("1500.25").value<Currency>());

    // A filler row shows "-//-" in both texts and 0.0 in all nine number columns; none of them is
    // empty. Its class is None and its money is 0.
    const ReceiptMaterialRow filler = MaterialFillerRow();
    QCOMPARE(filler.fullName, QStringLiteral("-//-"));
    QCOMPARE(filler.notes, QStringLiteral("-//-"));
    QCOMPARE(show(numbers(filler)), show(QVariantList(9, 0.0)));
    QCOMPARE(filler.materialClass, rules::MaterialClassId::None);
    QCOMPARE(filler.money, Currency());
}

// Only a price above 0 is printed. The amount is price × quantity rounded to four decimals, and an
// empty quantity gives an amount of 0.
void TestReceiptRows::workRow_data() {
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<QVariant>("amount");
    // 150.5 × 2 = 301.
    QTest::newRow("priced") << money("150.5") << QVariant(2.0) << true << money("301");
    QTest::newRow("product rounded to four decimals")
        << money("33.3333") << QVariant(0.5) << true << money("16.6666"); // 16.66665, tie to even
    QTest::newRow("quantity empty") << money("150") << QVariant() << true << money("0");
    // A plain double price works too: 99.99 × 3 = 299.97.
    QTest::newRow("price as a number") << QVariant(99.99) << QVariant(3.0) << true << money("299.97");
    QTest::newRow("price 0") << money("0") << QVariant(1.0) << false << QVariant();
    QTest::newRow("price below 0") << money("-5") << QVariant(1.0) << false << QVariant();
    QTest::newRow("price empty") << QVariant() << QVariant(1.0) << false << QVariant();
}

// When IsPrintedWork is false no row is built. Otherwise the row takes its position from the
// article, its fineness text from the line, and Cont 0.
void TestReceiptRows::workRow() {
    QFETCH(QVariant, price);
    QFETCH(QVariant, quantity);
    QFETCH(bool, printed);
    QFETCH(QVariant, amount);
    ReceiptWorkLine line = work(7, price);
    line.quantity = quantity;
    line.fineness = QStringLiteral("585");
    QCOMPARE(IsPrintedWork(line), printed);
    if (!printed) return;
    // false builds the receipt's row. true builds the work order's row, which empties the notes
    // and keeps the money.
    const ReceiptWorkRow row = WorkRowOf(line, false);
    QCOMPARE(row.amount, amount.value<Currency>());
    QCOMPARE(row.name, QStringLiteral("Работа 7"));
    QCOMPARE(row.position, QStringLiteral("А-7"));
    QCOMPARE(row.fineness.toString(), QStringLiteral("585"));
    QCOMPARE(row.cont, 0.0);
    QCOMPARE(row.money, money("10").value<Currency>());
    QCOMPARE(row.notes, QStringLiteral("заметка"));
    // The work order prints the money where the receipt has the notes.
    QCOMPARE(WorkRowOf(line, true).notes, QString());
    QCOMPARE(WorkRowOf(line, true).money, money("10").value<Currency>());
}

void TestReceiptRows::sketchKey_data() {
    // Line i gets the work key i + 1. A null flag counts as not set.
    QTest::addColumn<QVariantList>("flags"); // one per line, works 1, 2, 3 ...
    QTest::addColumn<QVariantList>("prices");
    QTest::addColumn<qint64>("key");
    QTest::newRow("none flagged") << QVariantList{false, false} << QVariantList{100, 200} << qint64(0);
    QTest::newRow("one flagged") << QVariantList{false, true} << QVariantList{100, 200} << qint64(2);
    QTest::newRow("the last flagged wins")
        << QVariantList{true, false, true} << QVariantList{1, 1, 1} << qint64(3);
    QTest::newRow("unpriced line still counts")
        << QVariantList{true, false} << QVariantList{0, 100} << qint64(1);
    QTest::newRow("empty flag") << QVariantList{QVariant(), QVariant()} << QVariantList{1, 1} << qint64(0);
    QTest::newRow("no lines") << QVariantList{} << QVariantList{} << qint64(0);
}

// Prices go through Currency::fromInt, so 0 makes an unpriced line. BuildReceiptRows with no
// materials must report the same key as SketchWorkKey.
void TestReceiptRows::sketchKey() {
    QFETCH(QVariantList, flags);
    QFETCH(QVariantList, prices);
    QFETCH(qint64, key);
    std::vector<ReceiptWorkLine> lines;
    for (int i = 0; i < flags.size(); ++i)
        lines.push_back(
            work(i + 1, QVariant::fromValue(Currency::fromInt(prices.at(i).toInt())), flags.at(i)));
    QCOMPARE(SketchWorkKey(lines), key);
    QCOMPARE(BuildReceiptRows({}, lines, false).sketchWorkKey, key);
}

// The receipt form holds up to 5 material rows and 7 work rows. One more of either kind exceeds
// it, and zero counts do not.
void TestReceiptRows::formLimits() {
    QVERIFY(!ExceedsReceiptForm(0, 0));
    QVERIFY(!ExceedsReceiptForm(5, 7));
    QVERIFY(ExceedsReceiptForm(6, 0));
    QVERIFY(ExceedsReceiptForm(0, 8));
}

// An order without materials: five filler rows; a work of price 0 takes no row but its flag counts; the
// work order's total adds the money of the materials and of the printed works.
void TestReceiptRows::rowsOfAnOrder() {
    // Three works: prices 100 and 250, and a price 0 work that carries the sketch flag.
    const std::vector<ReceiptWorkLine> works{work(1, money("100")), work(2, money("0"), true),
                                             work(3, money("250"))};
    for (bool workOrder : {false, true}) {
        // Both the receipt and the work order are padded to 5 material rows and 7 work rows.
        const ReceiptRows rows = BuildReceiptRows({}, works, workOrder);
        QCOMPARE(rows.materials.size(), size_t(5));
        for (const ReceiptMaterialRow& r : rows.materials)
            QCOMPARE(r.fullName, QStringLiteral("-//-"));
        // The priced works 1 and 3 take the first two rows in their order. The price 0 work takes
        // none, so the five rows after them are filler.
        QCOMPARE(rows.works.size(), size_t(7));
        QCOMPARE(rows.works.at(0).name, QStringLiteral("Работа 1"));
        QCOMPARE(rows.works.at(1).name, QStringLiteral("Работа 3"));
        QCOMPARE(rows.works.at(0).notes, workOrder ? QString() : QStringLiteral("заметка"));
        for (size_t i = 2; i < 7; ++i) {
            const ReceiptWorkRow& f = rows.works.at(i);
            QCOMPARE(f.name, QStringLiteral("-//-"));
            QCOMPARE(f.position, QStringLiteral("-"));
            QCOMPARE(f.amount, Currency());
            QCOMPARE(f.money, Currency());
            QCOMPARE(f.notes, QString());
        }
        QCOMPARE(rows.sketchWorkKey, qint64(2));
        QCOMPARE(rows.moneyTotal, Currency::fromInt(20)); // the unpriced line's money is not printed
    }
    // Two metal lines, with money 1500 and 0.5, plus the 20 of the two printed works make 1520.5.
    // Two materials are padded to five, so row 2 is filler.
    const ReceiptRows withMaterials = BuildReceiptRows({metal("1500"), metal("0.5")}, works, true);
    QCOMPARE(withMaterials.materials.size(), size_t(5));
    QCOMPARE(withMaterials.materials.at(2).fullName, QStringLiteral("-//-"));
    QCOMPARE(withMaterials.moneyTotal, money("1520.5").value<Currency>());
}

// Exactly 5 materials and 7 works fill the form, so no filler row is added.
void TestReceiptRows::fullFormHasNoFiller() {
    std::vector<ReceiptMaterialLine> materials(5, metal());
    std::vector<ReceiptWorkLine> works;
    for (int i = 1; i <= 7; ++i)
        works.push_back(work(i, money("10")));
    const ReceiptRows rows = BuildReceiptRows(materials, works, false);
    QCOMPARE(rows.materials.size(), size_t(5));
    QCOMPARE(rows.works.size(), size_t(7));
    for (const ReceiptMaterialRow& r : rows.materials)
        QVERIFY(r.fullName != QStringLiteral("-//-"));
    for (const ReceiptWorkRow& r : rows.works)
        QVERIFY(r.name != QStringLiteral("-//-"));
}

// Although 6 materials and 8 works exceed the form, the work order keeps every line. Its total is
// 6 × 1 + 8 × 10 = 86.
void TestReceiptRows::workOrderPrintsEveryLine() {
    std::vector<ReceiptMaterialLine> materials(6, metal("1"));
    std::vector<ReceiptWorkLine> works;
    for (int i = 1; i <= 8; ++i)
        works.push_back(work(i, money("10")));
    QVERIFY(ExceedsReceiptForm(int(materials.size()), int(works.size())));
    const ReceiptRows rows = BuildReceiptRows(materials, works, true);
    QCOMPARE(rows.materials.size(), size_t(6));
    QCOMPARE(rows.works.size(), size_t(8));
    QCOMPARE(rows.moneyTotal, Currency::fromInt(6 + 80));
}

// In mode 0, removeFrame is the first letter being "y" and clearText is the second letter being
// "y". Mode 1 inverts both, and mode 2 removes nothing.
void TestReceiptRows::printMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("removeFrame");
    QTest::addColumn<bool>("clearText");
    // On the pre-printed blank (0) the blank's own frames and texts go; alone (1) the rest goes.
    QTest::newRow("on blank, caption yy") << 0 << QStringLiteral("yy") << true << true;
    QTest::newRow("on blank, value yn") << 0 << QStringLiteral("yn") << true << false;
    QTest::newRow("on blank, picture nn") << 0 << QStringLiteral("nn") << false << false;
    QTest::newRow("on blank, ny") << 0 << QStringLiteral("ny") << false << true;
    QTest::newRow("blank only, yy") << 1 << QStringLiteral("yy") << false << false;
    QTest::newRow("blank only, value yn") << 1 << QStringLiteral("yn") << false << true;
    QTest::newRow("blank only, nn") << 1 << QStringLiteral("nn") << true << true;
    QTest::newRow("blank only, ny") << 1 << QStringLiteral("ny") << true << false;
    QTest::newRow("everything, yn") << 2 << QStringLiteral("yn") << false << false;
    QTest::newRow("everything, nn") << 2 << QStringLiteral("nn") << false << false;
    // A tag that is not two letters counts as "yy"; only a lower-case "n" says no.
    QTest::newRow("no tag, on blank") << 0 << QStringLiteral("") << true << true;
    QTest::newRow("no tag, blank only") << 1 << QStringLiteral("") << false << false;
    QTest::newRow("one letter") << 1 << QStringLiteral("n") << false << false;
    QTest::newRow("three letters") << 1 << QStringLiteral("nnn") << false << false;
    QTest::newRow("capital N") << 1 << QStringLiteral("yN") << false << false;
}

// The int is cast to PrintMode, and the whole BlankEdit is compared as {removeFrame, clearText}.
void TestReceiptRows::printMode() {
    QFETCH(int, mode);
    QFETCH(QString, tag);
    QFETCH(bool, removeFrame);
    QFETCH(bool, clearText);
    QCOMPARE(BlankEditFor(PrintMode(mode), tag), (BlankEdit{removeFrame, clearText}));
}

// The first flag alone gives OnBlank and the second alone gives BlankOnly. With neither flag
// everything is printed.
void TestReceiptRows::modeOfTheButtons() {
    QCOMPARE(PrintModeOf(true, false), PrintMode::OnBlank);
    QCOMPARE(PrintModeOf(false, true), PrintMode::BlankOnly);
    QCOMPARE(PrintModeOf(false, false), PrintMode::All);
}

// Only plain functions are tested, so no application object is created.
QTEST_APPLESS_MAIN(TestReceiptRows)
#include "test_receiptrows.moc"
