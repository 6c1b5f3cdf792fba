#include "rules/receiptnumber.h"

#include <algorithm>

namespace rules {

namespace {

QString counterText(qint64 counter) {
    return QString::number(counter);
}

} // namespace

QString FormatReceiptNumber(const QString& format, int minDigits, qint64 counter, int year) {
    QString n = counterText(counter);
    // Zeros go in front of everything, a minus sign included: -5 with 4 digits is "00-5".
    if (minDigits > n.size()) n.prepend(QString(minDigits - n.size(), QLatin1Char('0')));
    const int yy = ((year % 100) + 100) % 100;
    const QString yearText = QString::number(yy).rightJustified(2, QLatin1Char('0'));

    QString result = format;
    result.replace(QStringLiteral("[N]"), n, Qt::CaseInsensitive);
    result.replace(QStringLiteral("[YY]"), yearText, Qt::CaseInsensitive);
    return result;
}

qint64 ReceiptNumberLength(const QString& format, int minDigits, qint64 counter) {
    // "[N]" is replaced first, so a "[YY]" made up by the counter's text cannot occur: the counter is
    // digits and a minus sign only.
    const qint64 counters = format.count(QStringLiteral("[N]"), Qt::CaseInsensitive);
    const qint64 years = format.count(QStringLiteral("[YY]"), Qt::CaseInsensitive);
    const qint64 digits = std::max<qint64>(minDigits, counterText(counter).size());
    return format.size() - 3 * counters + counters * digits - 4 * years + 2 * years;
}

bool FormatHasCounter(const QString& format) {
    return format.contains(QStringLiteral("[N]"), Qt::CaseInsensitive);
}

QString ReceiptNumberFitProblem(const QString& format, int minDigits, qint64 counter) {
    if (ReceiptNumberLength(format, minDigits, counter) <= MaxReceiptNumberLength) return QString();
    return QStringLiteral("Номер квитанции не может быть длиннее %1 знаков: уменьшите количество цифр "
                          "номера или сократите формат номера.")
        .arg(MaxReceiptNumberLength);
}

} // namespace rules
