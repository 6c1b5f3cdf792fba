#include "receiptnumber.h"

namespace data {

QString FormatReceiptNumber(const QString& format, int minDigits, qint64 counter, int year) {
    QString n = QString::number(counter);
    // Zeros go in front of everything, a minus sign included: -5 with 4 digits is "00-5".
    if (minDigits > n.size()) n.prepend(QString(minDigits - n.size(), QLatin1Char('0')));
    const int yy = ((year % 100) + 100) % 100;
    const QString yearText = QString::number(yy).rightJustified(2, QLatin1Char('0'));

    QString result = format;
    result.replace(QStringLiteral("[N]"), n, Qt::CaseInsensitive);
    result.replace(QStringLiteral("[YY]"), yearText, Qt::CaseInsensitive);
    return result;
}

} // namespace data
