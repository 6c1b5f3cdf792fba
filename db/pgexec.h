#pragma once

#include "db/pglink.h"
#include "db/pgparams.h"

#include <QByteArray>
#include <QVariant>

struct pg_conn;
struct pg_result;

namespace db {

// Runs one statement on the server connection, with its parameters bound (or none), within the link's
// time limit, and gives back the result, which the caller clears with PQclear. Throws DbError with the
// server's message when the statement fails, and with the link's when the server does not answer.
pg_result* execPg(PgLink& link, const PgStatement& statement);
pg_result* execPg(PgLink& link, const QByteArray& sql);
// Checks a result libpq gave: returned when the statement succeeded, else cleared and DbError thrown.
pg_result* checkPgResult(pg_conn* conn, pg_result* result);
// The first column of a result's first row as the program reads values: whole numbers, reals, bytes or
// text; null when the result has no row.
QVariant firstPgValue(const pg_result* result);

} // namespace db
