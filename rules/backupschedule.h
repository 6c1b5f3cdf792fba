#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace rules::autobackup {

// How many automatic copies the backup folder keeps.
inline constexpr int KeptCopies = 14;

// The name of the automatic copy of a day: "gmv-2026-12-16.db".
QString fileName(const QDate& day);
// The day an automatic copy's name carries; nothing for any other name (a name of that shape with a
// day that does not exist included).
std::optional<QDate> dayOfName(const QString& name);

// What the automatic backup does with a folder holding the files `names` on the day `today`.
struct Plan {
    // No copy of today's date is there yet. Copies of other days, in the past or the future, never
    // stand in for it.
    bool due = false;
    // The copies beyond the KeptCopies newest by the day in their names (today's copy counted when it
    // is due), oldest last. Files of other names are never among them.
    QStringList remove;
    // The copies dated after today (the computer's clock was wrong once), newest first.
    QStringList future;
};
Plan planBackups(const QStringList& names, const QDate& today);

} // namespace rules::autobackup
