#include "rules/grams.h"

#include "rules/rounding.h"

#include <stdexcept>

namespace rules {

namespace {

// A field value as money: a carried Currency stays exact, numbers are rounded half to even,
// null counts as 0.
Currency toCurrency(const QVariant& v) {
    if (v.isNull()) return Currency();
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
    return Currency::fromDouble(v.toDouble());
}

double toDouble(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
    return v.toDouble();
}

const Currency Hundred = Currency::fromInt(100);

} // namespace

double ConvertQuantityToGrams(int materialClass, double ratio, double quantity) {
    if (!(ratio > 0)) return -1;
    switch (MaterialClassId(materialClass)) {
    case MaterialClassId::Metal:
        return Dec2(quantity);
    case MaterialClassId::Stone:
        return Dec2(quantity * ratio);
    default:
        return -1;
    }
}

QString GramsText(double grams) {
    QString text = QString::number(grams, 'f', 2);
    // A tiny negative value rounds to zero: it is written without a sign.
    if (text == QLatin1String("-0.00")) text = QStringLiteral("0.00");
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text + QStringLiteral(" грамм");
}

double InArtFromWrittenOff(const QVariant& bqnt, const QVariant& loss) {
    const Currency t = toCurrency(loss) / Hundred + Currency::fromInt(1);
    if (t.isZero())
        throw std::domain_error("Потери -100 % недопустимы: масса в изделии не может быть вычислена.");
    // The quotient itself is rounded to grams, once: rounding it to money first would round twice.
    return Dec2(double(toCurrency(bqnt).raw()) / double(t.raw()));
}

double LossGrams(const QVariant& inArt, const QVariant& loss) {
    return Dec2((toCurrency(inArt) * (toCurrency(loss) / Hundred)).toDouble());
}

double Remainder(const QVariant& bqnt, const QVariant& inArt, double lossGrams) {
    if (bqnt.isNull() || inArt.isNull()) return 0;
    return Dec2(Currency::fromDouble(toDouble(bqnt) - toDouble(inArt) - lossGrams).toDouble());
}

Currency AmountOf(const QVariant& qnt, const QVariant& price) {
    return toCurrency(qnt) * toCurrency(price);
}

double DefaultLossPercent(int materialClass, const QVariant& serviceLoss) {
    if (MaterialClassId(materialClass) != MaterialClassId::Metal) return 0.0;
    return serviceLoss.isNull() ? DefaultMetalLoss : serviceLoss.toDouble();
}

} // namespace rules
