#pragma once

#include "db/cursor.h"
#include "db/params.h"

#include <memory>

namespace db {

// A cursor reading straight from an SQLite statement on the engine's handle. Throws DbError.
std::unique_ptr<Cursor> openSqliteCursor(void* sqliteHandle, const QString& sql, const Params& params);

} // namespace db
