#pragma once

#include "rules/currency.h"

#include <QString>
#include <QVariant>

namespace rules {

// Arithmetic of material lines. Field values arrive as QVariants; a null value counts as 0.
// "Currency(x)" below means x rounded to 4 decimals, half to even.

// The class of a material, marked on the root folders of the material tree ("Изделия", "Камни",
// "Металлы"); a material without a mark has None. A stored class number converts as it is: one
// outside these values matches no class.
enum class MaterialClassId : int { None = 0, Article = 1, Stone = 2, Metal = 3 };

// The loss percent a new material line starts with: for a metal the loss of the order's service, or
// DefaultMetalLoss when the order has no service or its service names no loss; 0 for every other class.
constexpr double DefaultMetalLoss = 7.0;
double DefaultLossPercent(int materialClass, const QVariant& serviceLoss);

// Grams of a quantity of a material: metals (class 3) are counted in grams already, stones (class 2)
// are converted by their ratio; both need a ratio above 0. Returns -1 when the quantity cannot be
// converted (articles, no class, no usable ratio).
double ConvertQuantityToGrams(int materialClass, double ratio, double quantity);

// "#0.00" with a decimal comma, a blank and "грамм", e.g. "10,70 грамм".
QString GramsText(double grams);

// Grams that went into the article out of the grams written off: Dec2(Currency(BQnt) / t), the quotient
// taken exactly (not as money), with
// t = Currency(Currency(Loss) / 100 + 1). A loss of exactly -100 % makes t zero: throws
// std::domain_error with a message for the user, and the caller keeps the previous value.
double InArtFromWrittenOff(const QVariant& bqnt, const QVariant& loss);

// Grams lost in the work: Dec2(Currency(InArt) × Currency(Currency(Loss) / 100)).
double LossGrams(const QVariant& inArt, const QVariant& loss);

// What remains of the grams written off: Dec2(Currency(BQnt − InArt − lossGrams)), subtracted as
// doubles; a null BQnt or InArt makes the whole difference 0.
double Remainder(const QVariant& bqnt, const QVariant& inArt, double lossGrams);

// Amount of a line: Currency(qnt) × Currency(price), rounded to 4 decimals half to even.
Currency AmountOf(const QVariant& qnt, const QVariant& price);

} // namespace rules
