#pragma once

#include "core/notifier.h"
#include "db/bulkinsert.h"
#include "db/cursor.h"
#include "db/datageneration.h"
#include "db/dberror.h"
#include "db/fileidentity.h"
#include "db/params.h"
#include "db/sqldialect.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db {

// How long one statement on a server may wait for the server's answer before it is cancelled and fails
// (ConnectionOptions::statementLimitMs), by what waits on it.
namespace statementlimit {
// What a person waits on in a window: a save, a list, a lookup.
inline constexpr int WindowMs = 15'000;
// A report or CSV export of the print dialog, which reads a whole period.
inline constexpr int ReportMs = 120'000;
// gmv-db's commands and the upgrade of a database's schema, which may read or write every row.
inline constexpr int LongOperationMs = 600'000;
} // namespace statementlimit

// How a connection waits and what it may do.
struct ConnectionOptions {
    // How long a statement waits for another workstation's lock before it fails.
    int busyTimeoutMs = 5000;
    // How long a statement on a server waits for its answer (0: no limit): a server that has not answered
    // by then (a frozen host or network, a hung proxy) gets the statement cancelled, and the statement
    // fails instead of freezing the window.
    int statementLimitMs = db::statementlimit::WindowMs;
    // How long a server keeps a transaction of this connection open while the connection sends nothing
    // (0: no limit; set when the connection opens). The program never leaves a transaction waiting, so a
    // workstation that froze in the middle of a save frees the rows it locked for the others after this
    // long, rather than when the server notices its host is gone (hours).
    int idleTransactionLimitMs = 60'000;
};

// The one connection to the workshop database file.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing database file for reading and writing without changing it; throws DbError with
    // the engine's message when the file is missing, is not a database, is damaged or is locked, and a
    // message of its own when the file cannot be written.
    void open(const QString& path);
    // Switches an accepted database to the write-ahead journal (the file is changed from here on).
    void useWriteAheadLog();
    // Takes effect for a server's statement limit at once, for the rest at the next opening.
    void setOptions(const ConnectionOptions& options);
    // The engine's SQL dialect.
    const SqlDialect& dialect() const { return *m_dialect; }
    const ConnectionOptions& options() const { return m_options; }
    // Opens a PostgreSQL database from a libpq connection string ("host=... port=... dbname=... user=..."
    // or "service=..."); a password is refused, libpq's password or service file supplies it. Throws
    // DbError with the server's message.
    void openServer(const QString& connectionString);
    // Creates a new file (it must not exist) and opens it.
    void create(const QString& path);
    void close();
    // Open (a server connection that broke counts as open: the next statement reconnects).
    bool isOpen() const;
    QString path() const { return m_path; }

    // Runs one statement with named parameters, each value bound as a parameter of its own type, and
    // returns the number of rows it changed. Throws DbError.
    qint64 exec(const QString& sql, const Params& params = {});
    // First column of the first row, or a null value when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    // Opens a cursor over the rows of a SELECT with named parameters. Throws DbError.
    std::unique_ptr<Cursor> select(const QString& sql, const Params& params = {});
    // Inserts many rows into a table, the columns named in order, in the engine's quickest way; with a key
    // column each row is written at once and gives back its new key. Throws DbError.
    std::unique_ptr<BulkInsert> bulkInsert(const QString& table, const QStringList& columns,
                                           const QString& keyColumn = QString());
    // A consistent copy of the open database file at `path`, which must not exist yet. Throws DbError.
    void copyFileTo(const QString& path);

    void begin(bool immediate = false);
    void commit();
    void rollback();

    // Where the datasets and the data module on this connection tell the user what they absorbed (a
    // refused save); start-up wires it to the dialog service.
    core::Notifier& notifier() { return m_notifier; }
    // The change count of the datasets on this connection (their calculated values may read each other).
    DataGeneration& dataGeneration() { return m_dataGeneration; }

private:
    void openFile(const QString& path, bool creating);
    void reconnect();
    // Opens a server connection that was lost again, unless a transaction was open on it: the server
    // has rolled that back, and its remaining statements must not run on a new connection one by one.
    void ensureOpen();
    // After a failed statement: a server connection that broke is closed, so that the next statement
    // opens it again.
    void noteFailure();
    // Refuses a write when the database file's name now names another file than the one opened (a copy
    // put in its place while the program runs): the write would go into a file nobody sees again.
    void checkSameFile(const QString& sql);
    ConnectionOptions m_options;
    std::unique_ptr<SqlDialect> m_dialect;
    QString m_path;
    QString m_connectInfo;              // the checked connection string of a server database
    std::optional<FileIdentity> m_file; // the database file opened, when it is a file
    bool m_inTransaction = false;       // between begin and commit or rollback
    core::Notifier m_notifier;
    DataGeneration m_dataGeneration;
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& db, bool immediate = false) : m_db(db) { m_db.begin(immediate); }
    ~Transaction() {
        if (!m_done) try {
                m_db.rollback();
            } catch (...) {
            }
    }
    void commit() {
        m_db.commit();
        m_done = true;
    }

private:
    Connection& m_db;
    bool m_done = false;
};

} // namespace db
