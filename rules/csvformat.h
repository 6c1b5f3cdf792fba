#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace rules {

// The exported CSV files: UTF-8 text for a spreadsheet, values separated by ";", every line ending with
// CR LF.

inline constexpr char CsvSeparator = ';';

// A value's plain text, as a spreadsheet set to Russian reads it:
// - null: empty;
// - a date: "dd.MM.yyyy", followed by " HH:mm:ss" only when it carries a time of day;
// - money: the decimal comma, no grouping, trailing zeros dropped ("1250,5", "-300", "0");
// - another number: general format, at most 15 significant digits, the decimal comma ("2,5");
// - a memo text (`memo` set): every CR and every LF replaced by a space, so a note stays on its line;
// - any other text: as it is.
QString CsvPlainText(const QVariant& value, bool memo);

// A value as it stands between the separators: a text holding ";", a double quote, CR or LF is put in
// double quotes with each inner double quote doubled (so that it opens as one cell); any other text
// is written unchanged.
QString CsvQuoted(const QString& text);

// One line: the values, quoted where they need it, joined with ";" (none after the last).
QString CsvLine(const QStringList& values);

// The whole file: the UTF-8 byte order mark, then every line followed by CR LF (the last one too).
QByteArray CsvFileContent(const QStringList& lines);

} // namespace rules
