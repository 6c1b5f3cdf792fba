/*
 * The SQLite side of SqlDialect: it owns the sqlite3 handle of one database file, runs statements
 * through SqliteStatement, reads through the cursor of sqlitecursor and bulk-inserts by reusing
 * one prepared INSERT. All parameters go through bindSqliteValue, so values reach the file in the
 * form sqliteStorage gives them. prepareSession installs the Unicode-aware LIKE on the same
 * handle, and the schema helpers read sqlite_master and sqlite_sequence. run, select and
 * bulkInsert use m_db as it stands, so openFile must have succeeded first.
 */
#include "db/connection.h"
#include "db/dberror.h"
#include "db/sqldialect.h"
#include "db/sqlitebind.h"
#include "db/sqlitecursor.h"
#include "db/unicodelike.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace db {

namespace {

// One prepared statement, finalized when it goes.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql) : m_db(db) {
        const QByteArray text = sql.toUtf8();
        // Only the first statement of the text is prepared; text holding nothing but white space
        // or a comment succeeds with a null statement, which run treats as doing nothing.
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) fail();
    }
    ~SqliteStatement() { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }
    void bind(int index, const QVariant& value) {
        if (bindSqliteValue(m_stmt, index, value) != SQLITE_OK) fail();
    }
    // Runs the statement to its end; the first column of its first row, when it gives one, into `first`.
    void run(QVariant* first) {
        if (!m_stmt) return; // nothing but white space or a comment
        // Steps on to SQLITE_DONE even after the first row so that a statement giving several rows
        // finishes its work; only column 0 of the first row is kept.
        for (bool firstRow = true;; firstRow = false) {
            const int rc = sqlite3_step(m_stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) fail();
            if (firstRow && first) *first = value(0);
        }
    }
    // Clearing the bindings after the reset makes any parameter a shorter row leaves unbound read
    // as NULL instead of the previous row's value.
    void reset() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    [[noreturn]] void fail() const { throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db))); }

private:
    // Converts like SqliteCursor::toVariant, by the value's storage class.
    QVariant value(int i) const {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER:
            return QVariant::fromValue<qlonglong>(sqlite3_column_int64(m_stmt, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_stmt, i);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)),
                                     sqlite3_column_bytes(m_stmt, i));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, i)),
                              sqlite3_column_bytes(m_stmt, i));
        default:
            return QVariant();
        }
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// One INSERT prepared once and run for every row.
class SqliteBulkInsert : public BulkInsert {
public:
    SqliteBulkInsert(sqlite3* db, const QString& sql, bool giveKey)
        : m_db(db), m_statement(db, sql), m_giveKey(giveKey) {}
    // For columns a, b and values (1, "x") this resets, binds 1 to the first mark and "x" to the
    // second, and steps once.
    qint64 add(const std::vector<QVariant>& values) override {
        m_statement.reset();
        for (int i = 0; i < int(values.size()); ++i)
            m_statement.bind(i + 1, values[size_t(i)]);
        m_statement.run(nullptr);
        // The last rowid inserted on this handle, which is the key only when the key column is the
        // table's INTEGER PRIMARY KEY, as autoNumberColumn declares it.
        return m_giveKey ? sqlite3_last_insert_rowid(m_db) : 0;
    }
    // Nothing is buffered: each add has already written its row.
    void finish() override {}

private:
    sqlite3* m_db;
    SqliteStatement m_statement;
    bool m_giveKey;
};

class SqliteDialect : public SqlDialect {
public:
    ~SqliteDialect() override { close(); }
    QString engineName() const override { return QStringLiteral("SQLite"); }

    void openFile(const QString& path, bool creating, const ConnectionOptions& options) override {
        // Closing first keeps a reopen from leaking the earlier handle; without SQLITE_OPEN_CREATE
        // a missing file fails to open.
        close();
        const int flags = SQLITE_OPEN_READWRITE | (creating ? SQLITE_OPEN_CREATE : 0);
        const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            // sqlite3_open_v2 usually gives a handle even on failure, so its message is read
            // before the handle is closed; with no handle the result code's generic text is used.
            const QString error = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
            close();
            throw DbError(error);
        }
        // A statement that meets another connection's lock retries for up to this many
        // milliseconds before failing with SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, options.busyTimeoutMs);
    }
    void close() override {
        // With cursors still unfinalized, sqlite3_close_v2 leaves the handle to be freed when the
        // last statement goes.
        if (m_db) sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    bool isOpen() const override { return m_db != nullptr; }
    StatementResult run(const QString& sql, const Params& params) override {
        const PreparedSql prepared = prepareNamedParameters(sql);
        SqliteStatement statement(m_db, prepared.sql);
        for (int i = 0; i < prepared.names.size(); ++i)
            statement.bind(i + 1, paramValue(params, prepared.names[i]));
        StatementResult result;
        statement.run(&result.firstValue);
        // Read-only statements keep 0: sqlite3_changes64 would otherwise report the count of an
        // earlier write, so a SELECT after an UPDATE of 3 rows would claim 3.
        if (statement.get() && !sqlite3_stmt_readonly(statement.get()))
            result.changedRows = sqlite3_changes64(m_db);
        return result;
    }
    std::unique_ptr<Cursor> select(const QString& sql, const Params& params) override {
        return openSqliteCursor(m_db, sql, params);
    }
    std::unique_ptr<BulkInsert> bulkInsert(const QString& table, const QStringList& columns,
                                           const QString& keyColumn) override {
        QStringList names, marks;
        for (const QString& c : columns) {
            names << identifier(c);
            marks << QStringLiteral("?");
        }
        // For table T and columns a, b this gives INSERT INTO "T" ("a","b") VALUES (?,?); the key
        // column enters only as whether to give back the rowid.
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(identifier(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        return std::make_unique<SqliteBulkInsert>(m_db, sql, !keyColumn.isEmpty());
    }
    void copyFileTo(const QString& path) override {
        sqlite3* to = nullptr;
        int rc = sqlite3_open_v2(path.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        QString error;
        if (rc == SQLITE_OK) {
            if (sqlite3_backup* b = sqlite3_backup_init(to, "main", m_db, "main")) {
                // One step copies every page under one read lock: the copy is a consistent snapshot.
                rc = sqlite3_backup_step(b, -1);
                sqlite3_backup_finish(b);
                // sqlite3_backup_step with -1 returns SQLITE_DONE once every page is copied;
                // SQLITE_BUSY or SQLITE_LOCKED are reported as errors.
                if (rc != SQLITE_DONE) error = QString::fromUtf8(sqlite3_errstr(rc));
            } else {
                // sqlite3_backup_init reports its failure on the destination handle.
                error = QString::fromUtf8(sqlite3_errmsg(to));
            }
        } else {
            error = QString::fromUtf8(to ? sqlite3_errmsg(to) : sqlite3_errstr(rc));
        }
        // sqlite3_close on a null handle does nothing; a close failure is reported only when
        // nothing failed before it.
        if (sqlite3_close(to) != SQLITE_OK && error.isEmpty())
            error = QStringLiteral("файл копии не закрылся.");
        if (error.isEmpty()) return;
        // A partly written copy is removed so that no broken file stays at the path.
        QFile::remove(path);
        throw DbError(error);
    }

    void prepareSession(Connection& db) const override {
        db.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        db.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // SQLite's own LIKE folds only Latin letters: "иван" would not find "Иванов".
        if (!installUnicodeLike(m_db))
            throw DbError(QStringLiteral("Не удалось подготовить соединение с базой данных."));
    }
    void checkOpenedFile(Connection& db, const QString& path, bool creating) const override {
        // Touching the schema makes SQLite read the file header: a foreign or damaged file fails here.
        db.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // A file the program may read but not write would fail every save later: refuse it now.
        if (!creating && (sqlite3_db_readonly(m_db, "main") == 1 || !QFileInfo(path).isWritable()))
            throw DbError(
                QStringLiteral(
                    "Файл базы данных \"%1\" доступен только для чтения: изменения нельзя сохранить.")
                    .arg(path));
    }
    bool beginsFileWrite(const QString& sql) const override {
        // With autocommit off a transaction is already open and its writes were counted when it
        // began.
        if (!m_db || !sqlite3_get_autocommit(m_db)) return false; // inside a transaction begun before
        static const QRegularExpression reading(QStringLiteral("^\\s*(SELECT|PRAGMA|EXPLAIN)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        // " select ..." counts as reading; UPDATE, INSERT and BEGIN all count as writes.
        return !reading.match(sql).hasMatch();
    }
    void useWriteAheadLog(Connection& db) const override {
        // The journal mode is kept in the file, so it holds for every later connection to it.
        db.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    bool keepsPicturesInTable() const override { return false; }
    qint64 tableCount(Connection& db) const override {
        return db
            .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                   "substr(name, 1, 7) <> 'sqlite_'"))
            .toLongLong();
    }
    QString beginWriteStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString columnType(FieldType t) const override {
        switch (t) {
        case FieldType::AutoInc:
        case FieldType::Integer:
        case FieldType::BigInt:
        case FieldType::Boolean:
        // Boolean and Currency are integers because sqliteStorage stores them as 0/1 and the raw
        // integer; DateTime is TEXT because it is stored as formatted text.
        case FieldType::Currency:
            return QStringLiteral("INTEGER");
        case FieldType::Float:
            return QStringLiteral("REAL");
        case FieldType::Blob:
            return QStringLiteral("BLOB");
        case FieldType::Text:
        case FieldType::Memo:
        case FieldType::DateTime:
            return QStringLiteral("TEXT");
        }
        // Reached only for a value outside the enumerators listed.
        return QStringLiteral("TEXT");
    }
    // The table name is unused; AUTOINCREMENT records the highest key in sqlite_sequence, which
    // autoNumberHighWater reads.
    QString autoNumberColumn(const QString&, const QString& column) const override {
        // AUTOINCREMENT never hands out a key again and follows keys written explicitly.
        return QStringLiteral("\"%1\" INTEGER PRIMARY KEY AUTOINCREMENT").arg(column);
    }
    bool hasTable(Connection& db, const QString& table) const override {
        // Both sides go through lower() so the match ignores letter case.
        return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                        "lower(name) = lower(:t)"),
                         {{QStringLiteral("t"), table}})
                   .toInt() > 0;
    }
    QString columnCatalogSql() const override {
        return QStringLiteral("SELECT m.name, c.name FROM sqlite_master m, pragma_table_info(m.name) c "
                              "WHERE m.type IN ('table', 'view')");
    }
    QString identifier(const QString& name) const override {
        // Double quotes let names that are keywords or in mixed case be used as written.
        return QLatin1Char('"') + name + QLatin1Char('"');
    }
    qint64 autoNumberHighWater(Connection& db, const QString& table, const QString&) const override {
        return db
            .scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = :t"),
                    {{QStringLiteral("t"), table}})
            .toLongLong();
    }
    void setAutoNumberHighWater(Connection& db, const QString& table, const QString& key,
                                qint64 value) const override {
        // Only moves the counter forward: asking for 50 when it stands at 80 leaves 80.
        if (value <= autoNumberHighWater(db, table, key)) return;
        // Deleting and then inserting also covers a table that has no sqlite_sequence row yet.
        db.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = :t"),
                {{QStringLiteral("t"), table}});
        db.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (:t, :v)"),
                {{QStringLiteral("t"), table}, {QStringLiteral("v"), value}});
    }
    QString nullSafeEquals(const QString& left, const QString& right) const override {
        // SQLite's IS is true for NULL IS NULL and false for NULL IS 1.
        return QStringLiteral("%1 IS %2").arg(left, right);
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace

std::unique_ptr<SqlDialect> makeSqliteDialect() {
    return std::make_unique<SqliteDialect>();
}

} // namespace db
