#pragma once

#include <QVariant>

struct sqlite3_stmt;

namespace data {

// Binds a stored value (SqlDialect::toStorage) to a parameter of an SQLite statement (from 1): whole
// numbers as integers, reals, blobs, null, and everything else as UTF-8 text. Returns SQLite's result
// code.
int bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& stored);

} // namespace data
