/*
 * Builds, writes, reads and shows naive dates carried as UTC QDateTime values. The stored form is
 * fixed-width ISO text: it is written with snprintf and read back by one position-based parser,
 * which serves both UTF-16 text and Latin-1 bytes through a small view adapter.
 */
#include "rules/datetimeformat.h"
#include <cstdio>

namespace rules {

QDateTime makeDateTime(const QDate& date, const QTime& time) {
    // Marking the value as UTC keeps time-zone conversion from moving its wall-clock fields.
    return QDateTime(date, time, Qt::UTC);
}

QDateTime nowDateTime() {
    const QDateTime local = QDateTime::currentDateTime();
    const QTime t = local.time();
    // The local clock's fields are copied without milliseconds, so the value equals what the
    // stored text can hold to the second.
    return makeDateTime(local.date(), QTime(t.hour(), t.minute(), t.second()));
}

QDateTime todayDateTime() {
    return makeDateTime(QDate::currentDate());
}

QString formatStoredDateTime(const QDateTime& v) {
    if (!v.isValid()) return QString();
    const QDate d = v.date();
    const QTime t = v.time();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                  t.minute(), t.second());
    return QString::fromLatin1(buf);
}

namespace {
template <class View> int digits(View s, int from, int count, bool* ok) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        // A position past the end reads as 0, which fails the digit test, so a short text is
        // rejected instead of being read out of range.
        const int c = i < s.size() ? int(s[i].unicode()) : 0;
        if (c < '0' || c > '9') {
            *ok = false;
            return 0;
        }
        v = v * 10 + (c - '0');
    }
    return v;
}

struct Latin1View {
    QByteArrayView v;
    qsizetype size() const { return v.size(); }
    QChar operator[](qsizetype i) const { return QLatin1Char(v[i]); }
};

template <class View> QDateTime parse(View s) {
    // Only the digit positions are read; the characters between them are not checked.
    bool ok = s.size() >= 10;
    const int y = digits(s, 0, 4, &ok), mo = digits(s, 5, 2, &ok), d = digits(s, 8, 2, &ok);
    int h = 0, mi = 0, se = 0;
    // A text of 10 to 18 characters gives the date at midnight: "2019-09-13" is read as 13.09.2019
    // 00:00:00.
    if (ok && s.size() >= 19) {
        h = digits(s, 11, 2, &ok);
        mi = digits(s, 14, 2, &ok);
        se = digits(s, 17, 2, &ok);
    }
    if (!ok) return QDateTime();
    const QDate date(y, mo, d);
    const QTime time(h, mi, se);
    // QDate and QTime reject fields such as 2019-02-30 or hour 25, and the result is then invalid.
    if (!date.isValid() || !time.isValid()) return QDateTime();
    return makeDateTime(date, time);
}
} // namespace

QDateTime parseStoredDateTime(QStringView s) {
    return parse(s);
}
QDateTime parseStoredDateTime(QByteArrayView s) {
    return parse(Latin1View{s});
}

QString displayDateTime(const QDateTime& v) {
    if (!v.isValid()) return QString();
    QString s = v.date().toString(QStringLiteral("dd.MM.yyyy"));
    if (v.time() != QTime(0, 0)) s += QLatin1Char(' ') + v.time().toString(QStringLiteral("HH:mm:ss"));
    return s;
}

} // namespace rules
