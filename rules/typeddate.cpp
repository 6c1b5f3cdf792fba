/*
 * Reads dates typed as day.month.year and checks a typed period. TypedPeriodMessage parses both
 * ends with ParseTypedDate, reports the first end that is not a date, and only then compares the
 * two.
 */
#include "rules/typeddate.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace rules {

QDate ParseTypedDate(const QString& text) {
    const QStringList parts = text.split(u'.');
    if (parts.size() != 3) return QDate();
    const QString day = parts[0].trimmed();
    const QString month = parts[1].trimmed();
    const QString year = parts[2].trimmed();
    // The year must be exactly four characters after trimming, so "05.03.26" is refused.
    if (day.isEmpty() || month.isEmpty() || year.size() != 4) return QDate();
    bool okDay = false, okMonth = false, okYear = false;
    // A day the calendar lacks, such as 31.02.2026, gives an invalid QDate; a failed toInt nulls
    // the result as well.
    const QDate date(year.toInt(&okYear), month.toInt(&okMonth), day.toInt(&okDay));
    return okDay && okMonth && okYear ? date : QDate();
}

QString TypedPeriodMessage(const QString& firstDay, const QString& lastDay) {
    const QDate first = ParseTypedDate(firstDay);
    const QDate last = ParseTypedDate(lastDay);
    const std::pair<const QString&, const char*> days[] = {{firstDay, "первый"}, {lastDay, "последний"}};
    for (const auto& [text, which] : days) {
        if (ParseTypedDate(text).isValid()) continue;
        // A text with no digit at all, such as an empty one or one of spaces and points, counts as
        // not filled in and asks for the day; any digit makes it a wrong date instead.
        const bool blank = std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        if (blank) return QStringLiteral("Укажите %1 день периода.").arg(QString::fromUtf8(which));
        return QStringLiteral("\"%1\" — не дата: укажите %2 день периода в виде ДД.ММ.ГГГГ.")
            .arg(text.trimmed(), QString::fromUtf8(which));
    }
    // Reached only when both ends are valid dates.
    if (first > last)
        return QStringLiteral("Период задан наоборот: первый день %1 позже последнего %2.")
            .arg(first.toString(QStringLiteral("dd.MM.yyyy")), last.toString(QStringLiteral("dd.MM.yyyy")));
    return QString();
}

} // namespace rules
