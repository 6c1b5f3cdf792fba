#pragma once

#include <QString>

// The engines' own command-line clients as a yardstick: their timing of a statement whose rows go to
// /dev/null (the median of five runs, in milliseconds); -1 when the client is missing or says no time.

// The sqlite3 shell on a database file.
double shellMs(const QString& file, const QString& sql);
// psql on a libpq connection string.
double psqlMs(const QString& connection, const QString& sql);
