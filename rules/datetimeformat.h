#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace rules {

// Dates are naive wall-clock values: carried as QDateTime in UTC so that no time-zone rule ever moves
// them, and stored as ISO text "yyyy-MM-ddTHH:mm:ss".
QDateTime makeDateTime(const QDate& date, const QTime& time = QTime(0, 0));
QDateTime nowDateTime();   // the computer's clock, date and time of day
QDateTime todayDateTime(); // today, no time of day

QString formatStoredDateTime(const QDateTime& value);
// Reads stored text; an unreadable text gives an invalid QDateTime.
QDateTime parseStoredDateTime(QStringView text);
QDateTime parseStoredDateTime(QByteArrayView text);

// Short date "dd.MM.yyyy", followed by " HH:mm:ss" only when the time of day is not midnight.
QString displayDateTime(const QDateTime& value);

} // namespace rules
