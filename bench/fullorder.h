#pragma once

#include <QtGlobal>

namespace db {
class Connection;
}

// The lines of an order that fills the receipt's form: as many as it has rows.
inline constexpr int FullOrderMaterialLines = 5;
inline constexpr int FullOrderWorkLines = 7;

// Gives an order of a demo database exactly the lines of a full form, its third work marked for the sketch,
// and stores an 800 × 600 JPEG sketch for that work in the works' picture store (beside a database file
// its folder "WrkImg" must exist). Throws DbError.
void makeFullOrder(db::Connection& db, qint64 order);
