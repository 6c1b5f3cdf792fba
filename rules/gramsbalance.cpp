/*
 * Turns one material line's QVariant columns into rounded gram figures with LineGramsOf, folds
 * such lines into an order's GramsBalance with add, and puts an unaccounted difference into words
 * for display. Every sum is rounded again by Dec2 after each addition, so the totals stay at 2
 * decimals however many lines are added.
 */
#include "rules/gramsbalance.h"

#include "rules/grams.h"
#include "rules/rounding.h"

#include <QString>

namespace rules {

namespace {

// Null counts as 0, so an empty cell adds no grams to a line.
double numberOf(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}

QString gramsNumber(double grams) {
    // Two decimals with a comma for the point: 1.5 becomes "1,50".
    return QString::number(grams, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

LineGrams LineGramsOf(const QVariant& ibqnt, const QVariant& bqnt, const QVariant& inArt,
                      const QVariant& lossPercent) {
    LineGrams line;
    line.received = Dec2(numberOf(ibqnt));
    line.inArticle = Dec2(numberOf(inArt));
    line.lost = LossGrams(inArt, lossPercent);
    line.remainder = Remainder(bqnt, inArt, line.lost);
    // Example: received 10, inArticle 7, remainder 2, lost 0.5 gives 10 − 9.5 = 0.5 grams taken in
    // and written off nowhere.
    line.unaccounted = Dec2(line.received - (line.inArticle + line.remainder + line.lost));
    // No difference is no difference, whatever its sign (-0.0).
    if (line.unaccounted == 0) line.unaccounted = 0;
    return line;
}

void GramsBalance::add(const LineGrams& line) {
    received = Dec2(received + line.received);
    inArticle = Dec2(inArticle + line.inArticle);
    remainder = Dec2(remainder + line.remainder);
    lost = Dec2(lost + line.lost);
    unaccounted = Dec2(unaccounted + line.unaccounted);
    // As in LineGramsOf, a -0.0 total, for example from adding +1 and −1, is turned into plain 0.
    if (unaccounted == 0) unaccounted = 0;
    // Counted from each line's own difference, so an order can hold unbalanced lines while its
    // total unaccounted is 0: lines of +1 and −1 sum to 0 with 2 lines counted.
    if (!line.balanced()) ++unbalancedLines;
}

double GramsBalance::writtenOff() const {
    return Dec2(inArticle + remainder + lost);
}

QString UnaccountedGramsText(double unaccounted) {
    if (unaccounted > 0)
        return QStringLiteral("%1 г получено сверх списанного").arg(gramsNumber(unaccounted));
    // The sign picks the message and the amount is shown without it: -0.5 reads "0,50 г списано
    // сверх полученного".
    if (unaccounted < 0)
        return QStringLiteral("%1 г списано сверх полученного").arg(gramsNumber(-unaccounted));
    return QString();
}

} // namespace rules
