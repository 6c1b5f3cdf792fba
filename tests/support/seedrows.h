#pragma once

namespace data {
class Connection;
}

// Rows several tests start from, written straight into a test database.

// Four services: 'Ремонт' (Р, loss 0), 'Изготовление' (И, 7.5), 'Чистка' (Р, 3), 'Гравировка' (Г, 10);
// keys 1 to 4 in that order.
void seedServices(data::Connection& db);

// Order 1, receipt '19-0001', status 1.
void seedOrder(data::Connection& db);

// Work 1, 'Пайка' at 150, at the top of the works tree.
void seedWork(data::Connection& db);

// Switches the checking of references off and on again on this connection, to write rows as a database
// kept without references may hold them.
void checkReferences(data::Connection& db, bool on);
