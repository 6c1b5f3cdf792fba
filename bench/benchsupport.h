#pragma once

#include "data/connection.h"

#include <QString>
#include <QStringList>
#include <functional>

// What a benchmark is told on its command line: how much to fill (its plain argument), and with
// --pg CONNSTRING the server database to fill instead of a new file (--reuse: one an earlier run filled).
struct BenchArgs {
    int count = 0;
    QString server;
    bool reuse = false;
};
BenchArgs parseBenchArgs(const QStringList& args, int defaultCount);

// Opens the database a benchmark fills: a new file, or the server database, which must hold no tables
// yet. False when the server database has tables already. Throws DbError.
bool openNewDatabase(data::Connection& db, const QString& file, const QString& server);

// The median time of several runs of `op`, in milliseconds; `between` runs untimed before each run.
double medianMs(int runs, const std::function<void()>& between, const std::function<void()>& op);
double medianMs(int runs, const std::function<void()>& op);
