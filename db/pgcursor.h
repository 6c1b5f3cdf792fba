#pragma once

#include "db/cursor.h"
#include "db/pgparams.h"

#include <memory>

struct pg_conn;

namespace data {

// A cursor over the whole result of one statement with its parameters bound, read by libpq on the server
// connection's own handle and converted column by column only when asked for. Throws DbError with the
// server's message.
std::unique_ptr<Cursor> openPgCursor(pg_conn* conn, PgStatement statement);

} // namespace data
