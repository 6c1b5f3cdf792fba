/*
 * Reads command-line days in either of two fixed formats and pairs two of them into a checked
 * period, with a Russian message naming the argument that failed.
 */
#include "rules/dayargument.h"

#include <QRegularExpression>

namespace rules {

std::optional<QDate> ParseDayArgument(const QString& text) {
    static const QRegularExpression russian(QStringLiteral("^([0-9]{2})\\.([0-9]{2})\\.([0-9]{4})$"));
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    QDate day;
    // The Russian form puts the day first, so the captures are taken in reverse: "13.09.2019"
    // gives QDate(2019, 9, 13).
    if (const auto m = russian.match(text); m.hasMatch())
        day = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    else if (const auto m = iso.match(text); m.hasMatch())
        day = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Text that matches neither pattern leaves a default QDate, which is invalid, and so does a
    // matched day the calendar lacks, such as 31.02.2019.
    if (!day.isValid()) return std::nullopt;
    return day;
}

std::optional<DayPeriod> ParsePeriodArguments(const QString& first, const QString& last, QString* error) {
    const auto from = ParseDayArgument(first);
    const auto to = ParseDayArgument(last);
    // The first argument is checked first, so when both are bad the message names only the first.
    for (const auto& [text, day] : {std::pair{first, from}, std::pair{last, to}})
        if (!day) {
            *error =
                QStringLiteral("Неверная дата \"%1\": нужна дата вида ДД.ММ.ГГГГ или ГГГГ-ММ-ДД.").arg(text);
            return std::nullopt;
        }
    // Equal first and last days pass as a one-day period.
    if (*from > *to) {
        *error = QStringLiteral("Период задан наоборот: первый день %1 позже последнего %2.")
                     .arg(from->toString(QStringLiteral("dd.MM.yyyy")),
                          to->toString(QStringLiteral("dd.MM.yyyy")));
        return std::nullopt;
    }
    return DayPeriod{*from, *to};
}

} // namespace rules
