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
// The same seed always gives the same data. Everything is written in one transaction with statements
// prepared once, so a hundred thousand orders take seconds. Throws core::DbError; on failure nothing
// is written.
void fillDemoDatabase(db::Connection& db, int orders, quint32 seed = 1);
