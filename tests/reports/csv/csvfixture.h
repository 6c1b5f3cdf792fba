#pragma once

#include <QByteArray>
#include <QDate>

namespace db {
class Connection;
}

// Orders, lines and money entries around September 2019 whose two exports show every rule of the
// files: quoting, memo notes on one line, dates with and without a time, money signs and zero, the
// period's bounds, entries linked to both lines or to none.
void seedCsvFixture(db::Connection& db);

inline const QDate FixtureFirstDay(2019, 9, 1);
inline const QDate FixtureLastDay(2019, 9, 30);

// The files the two exports write for that period, byte for byte.
QByteArray expectedOrdersFile();
QByteArray expectedMoneyFile();
// A file holding the header line only.
QByteArray headerOnlyFile(bool orders);
