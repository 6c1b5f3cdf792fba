#pragma once

#include "db/cursor.h"
#include "db/dberror.h"
#include "db/fileidentity.h"
#include "db/params.h"
#include "db/sqldialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace data {

// How a connection waits and what it may do.
struct ConnectionOptions {
    // How long a statement waits for another workstation's lock before it fails.
    int busyTimeoutMs = 5000;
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
    void setOptions(const ConnectionOptions& options) { m_options = options; }
    // The engine's SQL dialect.
    const SqlDialect& dialect() const { return *m_dialect; }
    // A value as an SQL literal of this engine, escaped by its dialect, so that it can never change the
    // statement it is written into.
    QString literal(const QVariant& value) const;
    // A statement with each :named parameter written in as its literal.
    QString withLiterals(const QString& sql, const Params& params) const;
    const ConnectionOptions& options() const { return m_options; }
    // Opens a PostgreSQL database from a libpq connection string ("host=... port=... dbname=... user=..."
    // or "service=..."); a password is refused, libpq's password or service file supplies it. Throws
    // DbError with the server's message.
    void openServer(const QString& connectionString);
    bool isServer() const { return m_server; }
    // Creates a new file (it must not exist) and opens it.
    void create(const QString& path);
    void close();
    // Open (a server connection that broke counts as open: the next statement reconnects).
    bool isOpen() const;
    QString path() const { return m_path; }

    // Runs one statement with named parameters and returns the active query (positioned before the
    // first row for a SELECT). Throws DbError.
    QSqlQuery exec(const QString& sql, const Params& params = {});
    // First column of the first row, or a null value when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});

    QSqlDatabase& database() { return m_db; }
    // The engine's own handle when the database is an SQLite file (for its backup), else nullptr.
    void* sqliteHandle() const { return m_sqlite; }
    // Opens a cursor over the rows of a SELECT with named parameters. Throws DbError.
    std::unique_ptr<Cursor> select(const QString& sql, const Params& params = {});

    void begin(bool immediate = false);
    void commit();
    void rollback();

    static QString errorText(const QSqlError& error);

private:
    void openFile(const QString& path, bool creating);
    // Registers the connection anew with the driver of a dialect.
    void useDialect(std::unique_ptr<SqlDialect> dialect);
    void reconnect();
    void ensureOpen();
    // Refuses a write when the database file's name now names another file than the one opened (a copy
    // put in its place while the program runs): the write would go into a file nobody sees again.
    void checkSameFile(const QString& sql);
    void checkServerConnection();
    bool m_server = false; // opened with openServer (and not closed since)
    QSqlDatabase m_db;
    ConnectionOptions m_options;
    std::unique_ptr<SqlDialect> m_dialect;
    void* m_sqlite = nullptr; // the engine's handle when the database is SQLite
    QString m_name;
    QString m_path;
    std::optional<FileIdentity> m_file; // the database file opened, when it is a file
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

} // namespace data
