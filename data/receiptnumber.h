#pragma once

#include <QString>

namespace data {

// Builds a receipt number from its format: every "[N]" becomes the counter, padded with leading "0"
// characters to minDigits (never cut), then every "[YY]" becomes the last two digits of year.
// Both placeholders are matched without regard to letter case; everything else is copied as is.
QString FormatReceiptNumber(const QString& format, int minDigits, qint64 counter, int year);

} // namespace data
