/*
 * Names the daily automatic backup copies, reads the day back from such names, and plans a backup
 * by sorting every dated copy newest first.
 */
#include "rules/backupschedule.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>
#include <vector>

namespace rules::autobackup {

QString fileName(const QDate& day) {
    return QStringLiteral("gmv-%1.db").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

std::optional<QDate> dayOfName(const QString& name) {
    // A name such as "gmv-2021-02-30.db" matches this pattern, and the date check below turns it
    // away.
    static const QRegularExpression pattern(QStringLiteral("^gmv-(\\d{4})-(\\d{2})-(\\d{2})\\.db$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch()) return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!day.isValid()) return std::nullopt;
    return day;
}

Plan planBackups(const QStringList& names, const QDate& today) {
    std::vector<std::pair<QDate, QString>> copies;
    for (const QString& name : names)
        if (const std::optional<QDate> day = dayOfName(name)) copies.emplace_back(*day, name);
    Plan plan;
    // The backup is due only when no copy carries exactly today's date.
    plan.due = std::none_of(copies.begin(), copies.end(), [&](const auto& c) { return c.first == today; });
    // Today's planned copy is added before sorting, so it counts toward the KeptCopies newest:
    // with 14 older copies, the oldest goes into remove.
    if (plan.due) copies.emplace_back(today, fileName(today));
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < copies.size(); ++i) {
        // Copies dated after today sort ahead of today's, so they take places among the kept ones.
        if (copies[i].first > today) plan.future << copies[i].second;
        if (i >= size_t(KeptCopies)) plan.remove << copies[i].second;
    }
    return plan;
}

} // namespace rules::autobackup
