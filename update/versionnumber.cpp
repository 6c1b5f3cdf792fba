/*
 * Turns version texts into one comparable number or into their canonical dotted form.
 */
#include "versionnumber.h"

#include <QStringList>

namespace update {

qint64 VersionToNumber(const QString& text) {
    // Signs, spaces and letters are refused before anything else is looked at.
    for (const QChar c : text)
        if (!c.isDigit() && c != QLatin1Char('.')) return 0;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() < 4) return 0;
    // The build is everything after the third dot, so a fifth part makes it invalid.
    const QString build = text.section(QLatin1Char('.'), 3);
    if (parts[0].isEmpty()) return 0;
    QString digits = parts[0];
    for (int i = 1; i <= 2; ++i) {
        if (parts[i].isEmpty() || parts[i].size() > 2) return 0;
        digits += parts[i].rightJustified(2, QLatin1Char('0'));
    }
    // "1.2.3.4.5" fails here, because its build "4.5" holds a dot.
    if (build.isEmpty() || build.size() > 4 || build.contains(QLatin1Char('.'))) return 0;
    digits += build.rightJustified(4, QLatin1Char('0'));
    bool ok = false;
    // A major number long enough to overflow 64 bits makes the conversion fail, so the result is
    // 0.
    const qint64 number = digits.toLongLong(&ok);
    return ok ? number : 0;
}

QString NormalizedVersionText(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4) return QString::fromLatin1(NoVersion);
    QStringList numbers;
    for (const QString& part : parts) {
        bool ok = false;
        const qulonglong n = part.toULongLong(&ok);
        // Each part must start with a digit, so a part that toULongLong reads but that begins with
        // a sign or a space is refused.
        if (!ok || part.isEmpty() || !part.front().isDigit()) return QString::fromLatin1(NoVersion);
        numbers << QString::number(n);
    }
    return numbers.join(QLatin1Char('.'));
}

} // namespace update
