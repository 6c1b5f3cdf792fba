#include "db/connection.h"
#include "db/dberror.h"
#include "db/sqldialect.h"
#include "db/sqlitecursor.h"
#include "db/unicodelike.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <sqlite3.h>

namespace data {

namespace {

class SqliteDialect : public SqlDialect {
public:
    QString engineName() const override { return QStringLiteral("SQLite"); }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QString connectOptions(const ConnectionOptions& options) const override {
        return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs);
    }
    void prepareSession(Connection& db) const override {
        db.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        db.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // SQLite's own LIKE folds only Latin letters: "иван" would not find "Иванов".
        if (!db.sqliteHandle() || !installUnicodeLike(db.sqliteHandle()))
            throw DbError(QStringLiteral("Не удалось подготовить соединение с базой данных."));
    }
    void* checkOpenedFile(Connection& db, const QString& path, bool creating) const override {
        const QVariant handle = db.database().driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            throw DbError(QStringLiteral("Не удалось подготовить соединение с базой данных."));
        auto* sqlite = *static_cast<sqlite3* const*>(handle.constData());
        // Touching the schema makes SQLite read the file header: a foreign or damaged file fails here.
        db.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // A file the program may read but not write would fail every save later: refuse it now.
        if (!creating && (sqlite3_db_readonly(sqlite, "main") == 1 || !QFileInfo(path).isWritable()))
            throw DbError(
                QStringLiteral(
                    "Файл базы данных \"%1\" доступен только для чтения: изменения нельзя сохранить.")
                    .arg(path));
        return sqlite;
    }
    bool beginsFileWrite(Connection& db, const QString& sql) const override {
        auto* sqlite = static_cast<sqlite3*>(db.sqliteHandle());
        if (!sqlite || !sqlite3_get_autocommit(sqlite)) return false; // inside a transaction begun before
        static const QRegularExpression reading(QStringLiteral("^\\s*(SELECT|PRAGMA|EXPLAIN)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        return !reading.match(sql).hasMatch();
    }
    void useWriteAheadLog(Connection& db) const override {
        db.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    std::unique_ptr<Cursor> select(Connection& db, const QString& sql, const Params& params) const override {
        return openSqliteCursor(db.sqliteHandle(), *this, sql, params);
    }
    QString beginWriteStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString columnType(FieldType t) const override {
        switch (t) {
        case FieldType::AutoInc:
        case FieldType::Integer:
        case FieldType::BigInt:
        case FieldType::Boolean:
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
        return QStringLiteral("TEXT");
    }
    QString autoNumberColumn(const QString&, const QString& column) const override {
        // AUTOINCREMENT never hands out a key again and follows keys written explicitly.
        return QStringLiteral("\"%1\" INTEGER PRIMARY KEY AUTOINCREMENT").arg(column);
    }
    bool hasTable(Connection& db, const QString& table) const override {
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
        if (value <= autoNumberHighWater(db, table, key)) return;
        db.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = :t"),
                {{QStringLiteral("t"), table}});
        db.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (:t, :v)"),
                {{QStringLiteral("t"), table}, {QStringLiteral("v"), value}});
    }
    QString nullSafeEquals(const QString& left, const QString& right) const override {
        return QStringLiteral("%1 IS %2").arg(left, right);
    }
};

} // namespace

std::unique_ptr<SqlDialect> makeSqliteDialect() {
    return std::make_unique<SqliteDialect>();
}

} // namespace data
