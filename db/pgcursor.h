#pragma once

#include "db/cursor.h"

#include <memory>

namespace data {

// A cursor over the whole result of one statement, read by libpq on the server connection's own handle
// (a PGconn*) and converted column by column only when asked for. The statement carries its values as
// literals already. Throws DbError with the server's message.
std::unique_ptr<Cursor> openPgCursor(void* pgconn, const QString& sql);

} // namespace data
