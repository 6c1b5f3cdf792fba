#pragma once

#include <QVariant>

namespace rules {

// The grams of one material line, as its grid columns show them, and what of the grams received is in
// none of the columns written off. Values arrive as QVariants; null counts as 0.
struct LineGrams {
    double received = 0;  // IBQnt
    double inArticle = 0; // InArt
    double remainder = 0; // the remainder column (Remainder of grams.h)
    double lost = 0;      // the loss column (LossGrams of grams.h)
    // received − (inArticle + remainder + lost), 2 decimals: above 0 grams taken in and written off
    // nowhere, below 0 more written off than taken in.
    double unaccounted = 0;
    bool balanced() const { return unaccounted == 0; }
};
LineGrams LineGramsOf(const QVariant& ibqnt, const QVariant& bqnt, const QVariant& inArt,
                      const QVariant& lossPercent);

// The grams of an order: the sums of its lines' columns, each to 2 decimals.
struct GramsBalance {
    double received = 0;
    double inArticle = 0;
    double remainder = 0;
    double lost = 0;
    double unaccounted = 0;
    // Lines whose grams do not add up.
    int unbalancedLines = 0;
    void add(const LineGrams& line);
    // What was written off in all: in the article, remainders and losses.
    double writtenOff() const;
};

// "1,25 г получено сверх списанного" / "0,50 г списано сверх полученного": what a line's or an
// order's unaccounted grams mean, for a tooltip or a total; empty for 0.
QString UnaccountedGramsText(double unaccounted);

} // namespace rules
