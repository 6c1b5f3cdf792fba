// Which automatic copy of the database file is due, which are kept and which are dated in the future.
#include "rules/backupschedule.h"

#include <QtTest>

using namespace rules;

using namespace rules::autobackup;

namespace {

// The copies of `count` days in a row, from `first` on.
QStringList days(const QDate& first, int count) {
    // A count of 0 gives an empty list. Each name comes from fileName, so it parses back to its
    // day.
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << fileName(first.addDays(i));
    return out;
}

QString name(int y, int m, int d) {
    return fileName(QDate(y, m, d));
}

// A fixed day is passed to planBackups, so the results do not depend on the clock.
const QDate Today(2026, 12, 16);

} // namespace

class TestBackupSchedule : public QObject {
    Q_OBJECT
private slots:
    void plan_data();
    void plan();
    void dayOfName_data();
    void dayOfName();
};

// A copy is due when none is named for today. With today's copy due, 13 older copies are kept;
// without it, 14 stay. Removed copies are listed newest first.
void TestBackupSchedule::plan_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("due");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("future");

    // None of these parses as a day: a bad month, an impossible date, suffixes, a copy number,
    // capitals. They are never removed or counted, and today's copy stays due.
    const QStringList foreign{"notes.txt",
                              "gmv-2026-13-45.db",
                              "gmv-9999-99-99.db",
                              "gmv-2026-12-16.db.part",
                              "gmv-2026-12-16 (2).db",
                              "GMV-2026-12-16.DB",
                              "gmv-2026-12-16.db~"};
    QTest::newRow("empty folder") << QStringList() << true << QStringList() << QStringList();
    QTest::newRow("today's copy there")
        << QStringList{name(2026, 12, 16), name(2026, 12, 15)} << false << QStringList() << QStringList();
    QTest::newRow("yesterday's only")
        << QStringList{name(2026, 12, 15)} << true << QStringList() << QStringList();
    QTest::newRow("a copy from the future")
        << QStringList{name(2031, 1, 1)} << true << QStringList() << QStringList{name(2031, 1, 1)};
    QTest::newRow("tomorrow's and today's") << QStringList{name(2026, 12, 17), name(2026, 12, 16)} << false
                                            << QStringList() << QStringList{name(2026, 12, 17)};
    QTest::newRow("other names only, today's name among them spelt otherwise")
        << foreign << true << QStringList() << QStringList();
    QTest::newRow("fourteen older: the oldest goes for today's")
        << days(QDate(2026, 11, 1), 14) << true << QStringList{name(2026, 11, 1)} << QStringList();
    QTest::newRow("fourteen with today's: nothing goes")
        << days(QDate(2026, 12, 3), 14) << false << QStringList() << QStringList();
    // 18 dated names are here, none of them today's. Keeping 13 of them leaves 5 to go, from 17
    // November down to the 2025 copy.
    QTest::newRow("nineteen in no order, other names beside them")
        << foreign + QStringList{name(2026, 12, 5), name(2025, 1, 1)} + days(QDate(2026, 11, 14), 16) << true
        << QStringList{name(2026, 11, 17), name(2026, 11, 16), name(2026, 11, 15), name(2026, 11, 14),
                       name(2025, 1, 1)}
        << QStringList();
    // Future copies count among the newest: they stay, and older ones go in their place.
    QTest::newRow("two from the future among fifteen")
        << days(QDate(2026, 12, 1), 13) + QStringList{name(2031, 1, 1), name(2027, 6, 30)} << true
        << QStringList{name(2026, 12, 2), name(2026, 12, 1)}
        << QStringList{name(2031, 1, 1), name(2027, 6, 30)};
}

// The lists are compared whole, so their order is checked too.
void TestBackupSchedule::plan() {
    QFETCH(QStringList, names);
    QFETCH(bool, due);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, future);
    const Plan p = planBackups(names, Today);
    QCOMPARE(p.due, due);
    QCOMPARE(p.remove, removed);
    QCOMPARE(p.future, future);
}

// Only the exact lower-case prefix, a four-digit year, a real calendar day and the ".db" ending
// parse.
void TestBackupSchedule::dayOfName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("day");
    QTest::newRow("a day") << "gmv-2026-02-28.db" << QDate(2026, 2, 28);
    QTest::newRow("leap day") << "gmv-2028-02-29.db" << QDate(2028, 2, 29);
    QTest::newRow("no such day") << "gmv-2026-02-29.db" << QDate();
    QTest::newRow("month 13") << "gmv-2026-13-01.db" << QDate();
    QTest::newRow("short year") << "gmv-26-12-16.db" << QDate();
    QTest::newRow("other extension") << "gmv-2026-12-16.db-wal" << QDate();
    QTest::newRow("other prefix") << "old-gmv-2026-12-16.db" << QDate();
}

void TestBackupSchedule::dayOfName() {
    QFETCH(QString, name);
    QFETCH(QDate, day);
    // An empty optional maps to an invalid QDate, which matches the rows that expect no day.
    QCOMPARE(rules::autobackup::dayOfName(name).value_or(QDate()), day);
}

// Runs with a core application only, with no widgets.
QTEST_GUILESS_MAIN(TestBackupSchedule)
#include "test_rules_backupschedule.moc"
