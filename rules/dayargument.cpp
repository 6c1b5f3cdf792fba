#include "rules/dayargument.h"

#include <QRegularExpression>

namespace data {

std::optional<QDate> ParseDayArgument(const QString& text) {
    static const QRegularExpression russian(QStringLiteral("^([0-9]{2})\\.([0-9]{2})\\.([0-9]{4})$"));
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    QDate day;
    if (const auto m = russian.match(text); m.hasMatch())
        day = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    else if (const auto m = iso.match(text); m.hasMatch())
        day = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!day.isValid()) return std::nullopt;
    return day;
}

} // namespace data
