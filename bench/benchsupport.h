#pragma once

#include "db/connection.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What a benchmark takes on its command line, for its usage text and the checks of its arguments.
struct BenchUsage {
    const char* name;       // "gmv-bench"
    const char* summary;    // one line: what it measures
    const char* count = ""; // the name of its plain argument ("ORDERS"); empty: it takes none
    int defaultCount = 0;   // the plain argument's value when it is not given
    bool server = false;    // takes --pg CONNSTRING [--reuse]
};

// What a benchmark is told on its command line: how much to fill (its plain argument), and with
// --pg CONNSTRING the server database to fill instead of a new file (--reuse: one an earlier run filled).
struct BenchArgs {
    int count = 0;
    QString server;
    bool reuse = false;
    // Set when the benchmark must not run: 0 after --help, 2 after an argument it does not take or a
    // count that is not a whole number from 1 to MaxBenchCount; `message` says what to print then.
    std::optional<int> exitCode;
    QString message;
    // Prints the message (the usage: on standard output after --help, else on the error output after
    // what was wrong) and returns the exit code.
    int stop() const;
};
inline constexpr int MaxBenchCount = 10'000'000;
BenchArgs parseBenchArgs(const QStringList& args, const BenchUsage& usage);
// The arguments after the program's name, read before the application object exists, so that a usage
// text is printed without starting the GUI first.
QStringList benchArguments(int argc, char** argv);
QString benchUsageText(const BenchUsage& usage);

// Opens the database a benchmark fills: a new file, or the server database, which must hold no tables
// yet. False when the server database has tables already. Throws DbError.
bool openNewDatabase(db::Connection& db, const QString& file, const QString& server);

// What a benchmark writes into the database it measures, and how it knows a server database an earlier
// run filled (--reuse).
struct BenchFill {
    // Fills the new database, its tables made.
    std::function<void(db::Connection&)> fill;
    // The database holds what `fill` writes: it is measured as it is.
    std::function<bool(db::Connection&)> holds;
    // The database holds what an earlier run wrote for another size: its tables are dropped and it is
    // filled anew. Anything else in a database that is not empty is refused.
    std::function<bool(db::Connection&)> refill = [](db::Connection&) { return false; };
};
// The demo of `orders` orders: recognised by the demo's workshop and its number of orders dated within
// the demo's history; a demo of another size is filled anew.
BenchFill demoFill(int orders);

// The database a benchmark measures: a new SQLite file in a temporary folder, or with --pg the server
// database, which must hold no tables yet, or with --reuse may hold what an earlier run filled (used as it
// is when it is of this size, else filled anew). Throws DbError.
struct DemoDatabase {
    explicit DemoDatabase(const BenchArgs& args) : DemoDatabase(args, demoFill(args.count)) {}
    DemoDatabase(const BenchArgs& args, const BenchFill& fill);
    // The server database held tables and may not be used (said on the error output); the benchmark
    // exits with status 2.
    bool refused = false;
    bool filled = false;  // filled now (not reused)
    double seconds = 0;   // how long opening and filling took
    QTemporaryDir folder; // the program folder: the file, and the pictures' folders beside it
    QString file;         // the SQLite file (unused with a server)
    QString server;       // the connection string, or empty
    db::Connection db;
    // What the data module opens: the file, or the server's connection string.
    QString target() const { return server.isEmpty() ? file : server; }
    const char* engineName() const { return server.isEmpty() ? "SQLite" : "PostgreSQL"; }
};

// The benchmark's database, filled, or reused where the arguments allow. When it cannot be had, says why
// on the error output and gives nothing, with `exitCode` the benchmark ends with: 2 a server database it
// may not use, 1 a failure.
std::unique_ptr<DemoDatabase> openDemoDatabase(const BenchArgs& args, const BenchFill& fill, int& exitCode);
inline std::unique_ptr<DemoDatabase> openDemoDatabase(const BenchArgs& args, int& exitCode) {
    return openDemoDatabase(args, demoFill(args.count), exitCode);
}

// One figure in the form scripts/bench.sh reads, beside a benchmark's own lines: "BENCH key value".
void benchFigure(const char* key, double value);

// The middle of the values (of an even number, the upper of the two in the middle); they must not be empty.
double median(std::vector<double> values);

// The median time of several runs of `op`, in milliseconds; `between` runs untimed before each run.
double medianMs(int runs, const std::function<void()>& between, const std::function<void()>& op);
double medianMs(int runs, const std::function<void()>& op);
