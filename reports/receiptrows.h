#pragma once

#include "rules/currency.h"
#include "rules/grams.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace reports {

// The printed receipt form has exactly this many material lines and work lines.
inline constexpr int ReceiptMaterialLines = 5;
inline constexpr int ReceiptWorkLines = 7;

// A material line of an order as the receipt reads it; a null value is an empty field.
struct ReceiptMaterialLine {
    QString fullName; // the material's name with its folders, "Металлы->Золото->585"
    rules::MaterialClassId materialClass = rules::MaterialClassId::None;
    QVariant ratio; // the material's fineness (metals)
    QVariant ibqnt; // grams received
    QVariant bqnt;  // grams written off
    QVariant inArt; // grams that went into the article
    QVariant loss;  // loss in percent
    QString notes;
    QVariant money; // money booked on the line
};

// A work line of an order as the receipt reads it.
struct ReceiptWorkLine {
    qint64 workKey = 0; // the work in the works book, which names its sketch picture
    QString article;
    QString name;
    QVariant price; // money
    QVariant quantity;
    QVariant sketch;  // the sketch flag
    QString fineness; // the fineness the customer asked for
    QVariant money;   // money booked on the line
    QString notes;
};

// One row of the receipt's material rows. The number fields hold a double, or stay null where the
// material's class has no value for the column (an empty cell).
struct ReceiptMaterialRow {
    QString fullName; // FullTMCNm
    QString notes;    // Nts
    QVariant cont;    // fineness
    QVariant ibqnt;   // metal received, grams
    QVariant sibqnt;  // stones received, grams
    QVariant sbqnt;   // stones in the article, grams
    QVariant bqnt;    // metal in the article, grams
    QVariant mrmd;    // metal left over
    QVariant minart;  // metal that went into the article
    QVariant mloss;   // grams lost
    QVariant mcont;   // weight in fine metal
    // TMCCls, written into the row set as its number.
    rules::MaterialClassId materialClass = rules::MaterialClassId::None;
    rules::Currency money;

    // The row set's field names and this row's values in the same order.
    static QStringList fieldNames();
    QVariantList values() const;
};

// One row of the receipt's work rows.
struct ReceiptWorkRow {
    QString name;     // WrkNm
    double cont = 0;  // Cont
    QString position; // PosN: the work's article
    rules::Currency amount;
    QVariant fineness; // Cntnt
    rules::Currency money;
    QString notes;

    static QStringList fieldNames();
    QVariantList values() const;
};

// The material row of a line. Grams lost: InArt × (Loss / 100 taken as money); left over: BQnt − InArt −
// lost, 0 when BQnt or InArt is empty. Stones (class 2) show their received and in-article grams,
// metals (class 3) received grams, fineness and fine weight; other classes only name, notes, loss and
// remainder. Results are rounded as money to hundredths (fineness to thousandths), ties to even.
ReceiptMaterialRow MaterialRowOf(const ReceiptMaterialLine& line);
// The row that fills an unused material line of the form: "-//-" and zeros.
ReceiptMaterialRow MaterialFillerRow();

// Only works with a price above 0 are printed.
bool IsPrintedWork(const ReceiptWorkLine& line);
// The work row of a printed line: amount = price × quantity as money. The work order leaves the notes
// out (its column shows the money instead).
ReceiptWorkRow WorkRowOf(const ReceiptWorkLine& line, bool workOrder);
// The row that fills an unused work line of the form.
ReceiptWorkRow WorkFillerRow();

// The work whose sketch the form shows: that of the last flagged line (priced or not); 0 for none.
qint64 SketchWorkKey(const std::vector<ReceiptWorkLine>& lines);

// Whether an order's lines exceed the form: more than 5 material lines or more than 7 work lines (all
// of them, priced or not).
bool ExceedsReceiptForm(int materialLines, int workLines);

// Everything the receipt or the work order prints of an order's lines.
struct ReceiptRows {
    std::vector<ReceiptMaterialRow> materials; // at least 5: filled up with filler rows
    std::vector<ReceiptWorkRow> works;         // at least 7
    qint64 sketchWorkKey = 0;
    rules::Currency moneyTotal; // money of the material lines and the printed work lines
};
ReceiptRows BuildReceiptRows(const std::vector<ReceiptMaterialLine>& materials,
                             const std::vector<ReceiptWorkLine>& works, bool workOrder);

} // namespace reports
