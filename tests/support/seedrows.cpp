#include "seedrows.h"

#include "db/connection.h"
#include "db/schema.h"

void seedServices(db::Connection& db) {
    // The keys are given explicitly, so tests can refer to services 1 to 4 directly.
    db.exec("INSERT INTO ServTp (ServTpID, Nm, Code, Loss) VALUES (1, 'Ремонт', 'Р', 0), "
            "(2, 'Изготовление', 'И', 7.5), (3, 'Чистка', 'Р', 3), (4, 'Гравировка', 'Г', 10)");
}

void seedOrder(db::Connection& db) {
    db.exec("INSERT INTO Dvc (DvcID, N, LSts) VALUES (1, '19-0001', 1)");
}

void seedWork(db::Connection& db) {
    db.exec("INSERT INTO Wrk (WrkID, WrkNm, WrkPrc, UpID, IsFld) VALUES (1, 'Пайка', 150, 0, 0)");
}

void checkReferences(db::Connection& db, bool on) {
    if (db.dialect().isFile()) {
        db.exec(on ? "PRAGMA foreign_keys=ON" : "PRAGMA foreign_keys=OFF");
        return;
    }
    // On the server this switches every trigger, those that move the key sequences too: they are moved
    // past the keys written meanwhile.
    db.exec(on ? "SET session_replication_role = origin" : "SET session_replication_role = replica");
    if (!on) return;
    // Only tables whose key column is AutoInc are adjusted. Each gets its high water from the
    // largest key present, or 0 for an empty table because of COALESCE.
    for (const db::TableDef& t : db::schema::tables())
        if (!t.key.isEmpty() && t.column(t.key)->type == db::FieldType::AutoInc)
            db.dialect().setAutoNumberHighWater(
                db, t.name, t.key,
                db.scalar(QStringLiteral("SELECT COALESCE(max(%1), 0) FROM %2").arg(t.key, t.name))
                    .toLongLong());
}

void seedFilterOrders(db::Connection& db) {
    db.exec("INSERT INTO ServTp (ServTpID, Nm) VALUES (1, 'Ремонт'), (2, 'Изготовление')");
    // These orders take their keys from the autonumber. Order '3' has no service and order '4' has
    // no customer, so filters can see NULLs.
    db.exec("INSERT INTO Dvc (N, Dt, ClntNm, ClntTel, ServTp, LSts) VALUES "
            "('1', '2019-09-01T00:00:00', 'Иванов Пётр', '+7 916 000', 1, 1), "
            "('2', '2019-09-10T00:00:00', 'Сидорова', '+7 905 111', 1, 1), "
            "('3', '2019-09-20T00:00:00', 'ИВАНОВА АННА', NULL, NULL, 1), "
            "('4', '2019-09-21T00:00:00', NULL, NULL, 2, 1)");
}
