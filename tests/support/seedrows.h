#pragma once

namespace db {
class Connection;
}

// Rows several tests start from, written straight into a test database.

// Four services: 'Ремонт' (Р, loss 0), 'Изготовление' (И, 7.5), 'Чистка' (Р, 3), 'Гравировка' (Г, 10);
// keys 1 to 4 in that order.
void seedServices(db::Connection& db);

// Order 1, receipt '19-0001', status 1.
void seedOrder(db::Connection& db);

// Services 1 'Ремонт' and 2 'Изготовление', and four orders for the list's filters: '1' (2019-09-01,
// 'Иванов Пётр', '+7 916 000', service 1), '2' (2019-09-10, 'Сидорова', '+7 905 111', 1), '3'
// (2019-09-20, 'ИВАНОВА АННА', no phone, no service), '4' (2019-09-21, no customer, service 2); status 1.
void seedFilterOrders(db::Connection& db);

// Work 1, 'Пайка' at 150, at the top of the works tree.
void seedWork(db::Connection& db);

// Switches the checking of references off and on again on this connection, to write rows as a database
// kept without references may hold them.
void checkReferences(db::Connection& db, bool on);
