#pragma once

#include <QtGlobal>

namespace db {
class Connection;
}

// Fills an already created workshop database with a realistic demo: units, the materials tree under
// the three root folders, the works tree with prices, services, item types, manufacturers, customers,
// the workshop's own details and `orders` orders spread over several years with their material
// documents and lines, work lines and money entries of every link kind, plus cash-book entries
// without a link. The receipt counter `Cfg.DocCntr` continues from its stored value and is left at
// the next free number.
//
// The same seed always gives the same data. Everything is written in one transaction, the customers,
// the orders and their rows in batches through the engine's bulk load, so that a million orders take
// minutes. Throws core::DbError; on failure nothing
// is written.
void fillDemoDatabase(db::Connection& db, int orders, quint32 seed = 1);

// Whether the database holds the demo of `orders` orders: the demo's workshop, and exactly that many
// orders dated within the demo's history (orders stored later, by a benchmark say, are dated after it).
bool holdsDemo(db::Connection& db, int orders);
// Whether the database holds a demo of any size (the demo's workshop).
bool holdsAnyDemo(db::Connection& db);
