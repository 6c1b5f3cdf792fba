#pragma once

#include <QString>

namespace db {
class Query;
}

// The engines' own command-line clients as a yardstick: their timing of a statement whose rows go to
// /dev/null (the median of five runs, in milliseconds); -1 when the client is missing or says no time.

// The sqlite3 shell on a database file.
double shellMs(const QString& file, const QString& sql);
// psql on a libpq connection string.
double psqlMs(const QString& connection, const QString& sql);

// The query's statement with its parameters' current values written in as literals (dates as stored),
// for a client that takes no parameters.
QString statementWithValues(const db::Query& query);
// The query's statement timed in the sqlite3 shell on `file`, or in psql on `server` when that is not
// empty.
double clientMs(const db::Query& query, const QString& file, const QString& server);
