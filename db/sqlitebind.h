#pragma once

#include <QVariant>

struct sqlite3_stmt;

namespace db {

// A value as a database file stores it: money as its raw integer, yes/no as 0/1, dates as ISO text.
QVariant sqliteStorage(const QVariant& value);

// Binds a value, as the file stores it, to a parameter of an SQLite statement (from 1): whole numbers as
// integers, reals, blobs, null, and everything else as UTF-8 text. Returns SQLite's result code.
int bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value);

} // namespace db
