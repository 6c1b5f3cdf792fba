/*
 * Turns field values into CSV text for a spreadsheet: each value becomes plain text and is quoted
 * only when it holds a separator, a quote or a line break. Values are joined into lines, and lines
 * into UTF-8 bytes with a BOM and CR LF endings.
 */
#include "rules/csvformat.h"

#include "rules/currency.h"
#include "rules/datetimeformat.h"
#include "rules/links.h"

#include <QDateTime>

namespace rules {

QString CsvPlainText(const QVariant& value, bool memo) {
    // A null value of a known type and an invalid QVariant both give an empty cell.
    if (value.isNull() || !value.isValid()) return QString();
    // Currency is a custom metatype, so it is checked before the switch over built-in type ids.
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>().toPlainString();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return displayDateTime(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Double:
    case QMetaType::Float:
        return PlainNumberText(value.toDouble());
    default:
        break;
    }
    QString text = value.toString();
    if (memo) {
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    return text;
}

QString CsvQuoted(const QString& text) {
    const bool needsQuotes = text.contains(QLatin1Char(CsvSeparator)) || text.contains(QLatin1Char('"')) ||
                             text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!needsQuotes) return text;
    QString inner = text;
    // Example: He said "hi" becomes "He said ""hi""" with outer quotes, and a;b becomes "a;b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString CsvLine(const QStringList& values) {
    QString line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) line += QLatin1Char(CsvSeparator);
        line += CsvQuoted(values[i]);
    }
    return line;
}

QByteArray CsvFileContent(const QStringList& lines) {
    // These three bytes are the UTF-8 byte order mark, which lets the spreadsheet recognise the
    // encoding.
    QByteArray content("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        content += line.toUtf8();
        content += "\r\n";
    }
    return content;
}

} // namespace rules
