/*
 * Turns an order's material and work lines into the fixed rows of the receipt form. Values arrive
 * as QVariants in which null means an empty field; money() and number() convert them. Calculations
 * run in Currency, are rounded to hundredths, and are stored in the rows as doubles.
 * BuildReceiptRows maps each material line and each priced work line to a row, adds their money to
 * a total, picks the sketch work, and pads both lists with filler rows to the form's 5 and 7
 * lines. Each row's fieldNames() and values() share one column order that the row sets depend on.
 */
#include "reports/receiptrows.h"

#include "rules/grams.h"
#include "rules/rounding.h"

namespace reports {

using rules::Currency;

namespace {

// A field value as money: carried money stays exact, numbers are rounded to 4 decimals half to even,
// an empty value is 0.
Currency money(const QVariant& v) {
    if (v.isNull()) return Currency();
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
    return Currency::fromDouble(v.toDouble());
}

// Like money() but as a double: null gives 0, and a carried Currency is converted.
double number(const QVariant& v) {
    if (v.isNull()) return 0;
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
    return v.toDouble();
}

Currency hundredths(Currency c) {
    return rules::RoundCurrencyTo(c, -2);
}

// The rows hold plain doubles, so the row sets' Float fields receive numbers rather than Currency.
QVariant asNumber(Currency c) {
    return c.toDouble();
}

const Currency Hundred = Currency::fromInt(100);

} // namespace

QStringList ReceiptMaterialRow::fieldNames() {
    return {"FullTMCNm", "Nts",    "Cont",  "IBQnt", "SIBQnt", "SBQnt", "BQnt",
            "MRmd",      "MInArt", "MLoss", "MCont", "TMCCls", "Mny"};
}

// Same order as fieldNames(); the class goes in as an int for the Integer field TMCCls, and the
// money stays wrapped as Currency.
QVariantList ReceiptMaterialRow::values() const {
    return {fullName,
            notes,
            cont,
            ibqnt,
            sibqnt,
            sbqnt,
            bqnt,
            mrmd,
            minart,
            mloss,
            mcont,
            int(materialClass),
            QVariant::fromValue(money)};
}

QStringList ReceiptWorkRow::fieldNames() {
    return {"WrkNm", "Cont", "PosN", "Amnt", "Cntnt", "Mny", "Nts"};
}

QVariantList ReceiptWorkRow::values() const {
    return {name, cont, position, QVariant::fromValue(amount), fineness, QVariant::fromValue(money), notes};
}

ReceiptMaterialRow MaterialRowOf(const ReceiptMaterialLine& line) {
    ReceiptMaterialRow row;
    row.fullName = line.fullName;
    row.materialClass = line.materialClass;
    row.notes = line.notes;

    // The loss fraction is taken as money (four decimals) before it is applied.
    const Currency lossFraction = Currency::fromDouble(number(line.loss) / 100.0);
    // e.g. InArt 10 g and Loss 5: the fraction is 0.05 and lost is 0.5 g. An empty InArt counts as
    // 0, so lost is 0.
    const Currency lost = hundredths(money(line.inArt) * lossFraction);
    row.mloss = asNumber(lost);
    // Continuing the example with BQnt 12 g: 12 − 10 − 0.5 gives 1.5 g left over.
    row.mrmd = line.bqnt.isNull() || line.inArt.isNull()
                   ? 0.0
                   : asNumber(hundredths(money(line.bqnt) - money(line.inArt) - lost));
    row.money = money(line.money);

    switch (line.materialClass) {
    case rules::MaterialClassId::Stone:
        row.sibqnt = number(line.ibqnt);
        row.sbqnt = asNumber(hundredths(money(line.inArt)));
        row.minart = 0.0;
        row.cont = 0.0;
        row.mcont = 0.0;
        break;
    case rules::MaterialClassId::Metal: {
        const Currency received = hundredths(money(line.ibqnt));
        const Currency inArticle = hundredths(money(line.inArt));
        // Fineness keeps three decimals, e.g. 0.585; with 10 g received the fine weight is 10 ×
        // 0.585 = 5.85 g.
        const Currency fineness = rules::RoundCurrencyTo(money(line.ratio), -3);
        row.ibqnt = asNumber(received);
        row.bqnt = asNumber(inArticle);
        row.minart = asNumber(inArticle);
        row.cont = asNumber(fineness);
        row.mcont = asNumber(hundredths(received * fineness));
        break;
    }
    // Other classes leave cont, ibqnt, sibqnt, sbqnt, bqnt, minart and mcont null, which print as
    // empty cells.
    default:
        break;
    }
    return row;
}

// The filler sets zeros rather than nulls, so its number cells print 0; money and materialClass
// keep their defaults.
ReceiptMaterialRow MaterialFillerRow() {
    ReceiptMaterialRow row;
    row.fullName = row.notes = QStringLiteral("-//-");
    for (QVariant* v : {&row.mloss, &row.mrmd, &row.sibqnt, &row.sbqnt, &row.minart, &row.cont, &row.mcont,
                        &row.ibqnt, &row.bqnt})
        *v = 0.0;
    return row;
}

bool IsPrintedWork(const ReceiptWorkLine& line) {
    return money(line.price) > Currency();
}

// The amount is derived from quantity and price, not taken from the line's booked money, which
// goes into its own column.
ReceiptWorkRow WorkRowOf(const ReceiptWorkLine& line, bool workOrder) {
    ReceiptWorkRow row;
    row.name = line.name;
    row.position = line.article;
    row.fineness = line.fineness;
    row.amount = rules::AmountOf(line.quantity, line.price);
    row.money = money(line.money);
    if (!workOrder) row.notes = line.notes;
    return row;
}

ReceiptWorkRow WorkFillerRow() {
    ReceiptWorkRow row;
    row.name = QStringLiteral("-//-");
    row.position = QStringLiteral("-");
    return row;
}

// The last flagged line wins; e.g. flags on the second and fourth lines give the fourth line's
// key.
qint64 SketchWorkKey(const std::vector<ReceiptWorkLine>& lines) {
    qint64 key = 0;
    for (const ReceiptWorkLine& line : lines)
        if (!line.sketch.isNull() && line.sketch.toBool()) key = line.workKey;
    return key;
}

bool ExceedsReceiptForm(int materialLines, int workLines) {
    return materialLines > ReceiptMaterialLines || workLines > ReceiptWorkLines;
}

// Lists longer than the form are kept whole, not cut. Work lines without a price get no row and
// add nothing to the total, but can still supply the sketch. Filler rows add no money.
ReceiptRows BuildReceiptRows(const std::vector<ReceiptMaterialLine>& materials,
                             const std::vector<ReceiptWorkLine>& works, bool workOrder) {
    ReceiptRows out;
    for (const ReceiptMaterialLine& line : materials) {
        out.materials.push_back(MaterialRowOf(line));
        out.moneyTotal += out.materials.back().money;
    }
    while (out.materials.size() < size_t(ReceiptMaterialLines))
        out.materials.push_back(MaterialFillerRow());

    out.sketchWorkKey = SketchWorkKey(works);
    for (const ReceiptWorkLine& line : works) {
        if (!IsPrintedWork(line)) continue;
        out.works.push_back(WorkRowOf(line, workOrder));
        out.moneyTotal += out.works.back().money;
    }
    while (out.works.size() < size_t(ReceiptWorkLines))
        out.works.push_back(WorkFillerRow());
    return out;
}

} // namespace reports
