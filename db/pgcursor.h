#pragma once

#include "db/cursor.h"
#include "db/pglink.h"
#include "db/pgparams.h"

#include <memory>

namespace db {

// A cursor over the whole result of one statement with its parameters bound, read by libpq on the server
// connection's own link (each batch within the link's time limit) and converted column by column only
// when asked for. Throws DbError with the server's message.
std::unique_ptr<Cursor> openPgCursor(std::shared_ptr<PgLink> link, PgStatement statement);

} // namespace db
