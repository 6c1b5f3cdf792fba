#include "seedrows.h"

#include "data/connection.h"

void seedServices(data::Connection& db) {
    db.exec("INSERT INTO ServTp (ServTpID, Nm, Code, Loss) VALUES (1, 'Ремонт', 'Р', 0), "
            "(2, 'Изготовление', 'И', 7.5), (3, 'Чистка', 'Р', 3), (4, 'Гравировка', 'Г', 10)");
}

void seedOrder(data::Connection& db) {
    db.exec("INSERT INTO Dvc (DvcID, N, LSts) VALUES (1, '19-0001', 1)");
}

void seedWork(data::Connection& db) {
    db.exec("INSERT INTO Wrk (WrkID, WrkNm, WrkPrc, UpID, IsFld) VALUES (1, 'Пайка', 150, 0, 0)");
}
