#pragma once

#include <QString>

namespace rules {

// Where the numbering keeps its settings in the settings store, and their defaults.
inline const QString NumberingSection = QStringLiteral("AutoNum");
inline const QString NumberFormatKey = QStringLiteral("Fmt");
inline const QString NumberDigitsKey = QStringLiteral("NumCharCnt");
inline const QString DefaultNumberFormat = QStringLiteral("[YY]-[N]");
inline constexpr int DefaultNumberDigits = 4;

// The longest receipt number the order's number column holds.
inline constexpr int MaxReceiptNumberLength = 255;

// Builds a receipt number from its format: every "[N]" becomes the counter, padded with leading "0"
// characters to minDigits (never cut), then every "[YY]" becomes the last two digits of year.
// Both placeholders are matched without regard to letter case; everything else is copied as is.
QString FormatReceiptNumber(const QString& format, int minDigits, qint64 counter, int year);

// The length FormatReceiptNumber would give, computed without building the number.
qint64 ReceiptNumberLength(const QString& format, int minDigits, qint64 counter);

// Whether numbers of this format change with the counter (it holds "[N]" in any letter case): only then
// can a number that an order already carries be skipped by drawing the next counter value.
bool FormatHasCounter(const QString& format);

// Why numbers of this format and digit count cannot be stored (they would be longer than the number
// column holds), or the empty text when they can.
QString ReceiptNumberFitProblem(const QString& format, int minDigits, qint64 counter);

} // namespace rules
