#pragma once

#include <QString>
#include <memory>

// A new, empty PostgreSQL database on the test server named by the environment variable GMV_TEST_PG
// (scripts/test.sh starts that server), dropped again at the end. Without the variable, or when the
// server cannot be reached, the constructor fails the running test with the reason.
class PgDatabase {
public:
    // createOptions go after CREATE DATABASE's own (for example a locale).
    explicit PgDatabase(const QString& createOptions = QString());
    // A new database that already holds the program's tables and fixed rows: a copy of a template made
    // by createSchema once per test program, which is much quicker than running the creation code for
    // every test.
    static std::unique_ptr<PgDatabase> withSchema();
    ~PgDatabase();
    PgDatabase(const PgDatabase&) = delete;
    PgDatabase& operator=(const PgDatabase&) = delete;

    bool ok() const { return !m_name.isEmpty(); }
    // The libpq connection string of the new database.
    QString connection() const { return m_connection; }
    // The same connection in libpq's URI form (postgresql:///db?host=...&port=...&user=...).
    QString uri() const;
    // Makes the program's tables and fixed rows in it.
    void createSchema();
    // Gives the database up: it is no longer dropped at the end. Returns its name.
    QString release();

private:
    struct FromTemplate {};
    PgDatabase(FromTemplate, const QString& templateName);
    // Makes the database under `name`; empty when that failed (the running test has failed then).
    QString create(const QString& name, const QString& createClause);

    QString m_server;
    QString m_name;
    QString m_connection;
};
