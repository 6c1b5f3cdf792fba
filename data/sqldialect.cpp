/*
 * Implements the SQLite and PostgreSQL dialects behind SqlDialect, each built by its make
 * function. The base class turns values into their stored form and builds a RETURNING insert. The
 * dialects add session setup, column types, autonumber columns with their high-water marks, and
 * null-safe comparison. PostgreSQL also rewrites LIKE and writes dates itself. It keeps each key
 * sequence ahead of explicitly written keys with a trigger.
 */
#include "sqldialect.h"

#include "connection.h"
#include "currency.h"
#include "datetimeformat.h"
#include "dberror.h"
#include "unicodelike.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>

namespace data {

QVariant SqlDialect::toStorage(const QVariant& v) const {
    // Null and invalid variants both become a null QVariant, so the database gets NULL either way.
    if (v.isNull() || !v.isValid()) return QVariant();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return formatStoredDateTime(v.toDateTime());
    case QMetaType::QDate:
        // A date is stored as that day at midnight, in the same form as a date-time.
        return formatStoredDateTime(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        break;
    }
    // Currency is a user type, which the switch on built-in ids does not cover; it is stored as
    // its raw integer.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return QVariant::fromValue<qlonglong>(v.value<Currency>().raw());
    return v;
}

QString SqlDialect::returningKey(const QString& insertSql, const QString& keyColumn) {
    // The key column is appended as given, without quoting.
    return insertSql + QStringLiteral(" RETURNING %1").arg(keyColumn);
}

// By default no statements come before or after a table's CREATE; PostgreSQL adds its sequence
// work here.
QStringList SqlDialect::beforeTable(const QString&, const QString&) const {
    return {};
}

QStringList SqlDialect::afterTable(const QString&, const QString&) const {
    return {};
}

namespace {

class SqliteDialect : public SqlDialect {
public:
    QString engineName() const override { return QStringLiteral("SQLite"); }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QString connectOptions(const ConnectionOptions& options) const override {
        // The busy timeout makes SQLite wait that many milliseconds on a locked database instead
        // of failing at once.
        return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs);
    }
    void prepareSession(Connection& db) const override {
        // SQLite leaves foreign keys off in each new connection, so they are switched on for every
        // session.
        db.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        db.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // SQLite's own LIKE folds only Latin letters: "иван" would not find "Иванов".
        if (!db.sqliteHandle() || !installUnicodeLike(db.sqliteHandle()))
            throw DbError(QStringLiteral("Не удалось подготовить соединение с базой данных."));
    }
    QString beginWriteStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString columnType(FieldType t) const override {
        switch (t) {
        // Yes/no values and money are whole numbers in SQLite, and date-times are kept as text.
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
    QString identifier(const QString& name) const override {
        return QLatin1Char('"') + name + QLatin1Char('"');
    }
    // sqlite_sequence has a row for a table only after its first autonumbered insert. Without a
    // row the result is null, which toLongLong turns into 0.
    qint64 autoNumberHighWater(Connection& db, const QString& table, const QString&) const override {
        return db
            .scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = :t"),
                    {{QStringLiteral("t"), table}})
            .toLongLong();
    }
    void setAutoNumberHighWater(Connection& db, const QString& table, const QString& key,
                                qint64 value) const override {
        // The mark only moves up: a value at or below the current one changes nothing. The row is
        // deleted and inserted again because there may be no row to update yet.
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

// PostgreSQL with a UTF-8 database. Names are written without quotes, so that they fold to lower case
// alike in the program's SQL and in the tables.
class PostgresDialect : public SqlDialect {
public:
    QString engineName() const override { return QStringLiteral("PostgreSQL"); }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    QString connectOptions(const ConnectionOptions&) const override { return QString(); }
    void prepareSession(Connection& db) const override {
        db.exec(QStringLiteral("SET client_encoding = 'UTF8'"));
        db.exec(QStringLiteral("SET standard_conforming_strings = on"));
        // lock_timeout takes the part of SQLite's busy timeout, with the same number of
        // milliseconds.
        db.exec(QStringLiteral("SET lock_timeout = %1").arg(db.options().busyTimeoutMs));
        const QString encoding = db.scalar(QStringLiteral("SHOW server_encoding")).toString();
        if (encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0)
            throw DbError(QStringLiteral("База данных PostgreSQL должна быть в кодировке UTF8, а она в %1.")
                              .arg(encoding));
    }
    QString beginWriteStatement() const override { return QStringLiteral("BEGIN"); }
    QString columnType(FieldType t) const override {
        switch (t) {
        case FieldType::AutoInc:
        case FieldType::Integer:
        case FieldType::Boolean:
            return QStringLiteral("INTEGER");
        // BigInt and money take BIGINT here, because PostgreSQL's INTEGER holds 32 bits while
        // SQLite's holds 64.
        case FieldType::BigInt:
        case FieldType::Currency:
            return QStringLiteral("BIGINT");
        case FieldType::Float:
            return QStringLiteral("DOUBLE PRECISION");
        case FieldType::Blob:
            return QStringLiteral("BYTEA");
        case FieldType::DateTime:
            return QStringLiteral("TIMESTAMP");
        case FieldType::Text:
        case FieldType::Memo:
            return QStringLiteral("TEXT");
        }
        return QStringLiteral("TEXT");
    }
    static QString sequence(const QString& table, const QString& column) {
        // Lower-cased to match how PostgreSQL folds unquoted names: table Clnt with column ClntID
        // gives clnt_clntid_seq.
        return QStringLiteral("%1_%2_seq").arg(table, column).toLower();
    }
    QString autoNumberColumn(const QString& table, const QString& column) const override {
        // The key takes the sequence's next value by default. The sequence itself is created by
        // beforeTable, before the table that refers to it.
        return QStringLiteral("%1 INTEGER PRIMARY KEY DEFAULT nextval('%2')")
            .arg(column, sequence(table, column));
    }
    // The trigger function reads, from the new row as JSON, the key column named by its second
    // argument, so one function serves every table.
    QStringList schemaPreamble() const override {
        // A key written explicitly (a copied database, a restored row) moves its sequence past it, as an
        // autonumber does.
        return {QStringLiteral(
            "CREATE OR REPLACE FUNCTION gmv_key_follows() RETURNS trigger LANGUAGE plpgsql AS $f$ "
            "DECLARE k bigint := (to_jsonb(NEW) ->> TG_ARGV[1])::bigint; "
            "BEGIN "
            "IF k > COALESCE(pg_sequence_last_value(TG_ARGV[0]::regclass), 0) THEN "
            "PERFORM setval(TG_ARGV[0]::regclass, k); "
            "END IF; "
            "RETURN NEW; "
            "END $f$")};
    }
    QStringList beforeTable(const QString& table, const QString& keyColumn) const override {
        return {QStringLiteral("CREATE SEQUENCE %1").arg(sequence(table, keyColumn))};
    }
    // Once the table exists, the sequence is tied to the key column so that it is dropped with it.
    // The trigger is given the sequence name and the lower-cased key column, which is the name the
    // row's JSON carries.
    QStringList afterTable(const QString& table, const QString& keyColumn) const override {
        return {QStringLiteral("ALTER SEQUENCE %1 OWNED BY %2.%3")
                    .arg(sequence(table, keyColumn), table, keyColumn),
                QStringLiteral("CREATE TRIGGER %1_key BEFORE INSERT ON %1 FOR EACH ROW "
                               "EXECUTE FUNCTION gmv_key_follows('%2', '%3')")
                    .arg(table, sequence(table, keyColumn), keyColumn.toLower())};
    }
    QString identifier(const QString& name) const override { return name; }
    // pg_sequence_last_value is null before the sequence is first used; COALESCE makes that 0, as
    // on SQLite.
    qint64 autoNumberHighWater(Connection& db, const QString& table, const QString& key) const override {
        return db
            .scalar(
                QStringLiteral("SELECT COALESCE(pg_sequence_last_value('%1'), 0)").arg(sequence(table, key)))
            .toLongLong();
    }
    void setAutoNumberHighWater(Connection& db, const QString& table, const QString& key,
                                qint64 value) const override {
        if (value <= autoNumberHighWater(db, table, key)) return;
        // After setval, the next nextval returns value + 1.
        db.exec(QStringLiteral("SELECT setval('%1', :v)").arg(sequence(table, key)),
                {{QStringLiteral("v"), value}});
    }
    QString nullSafeEquals(const QString& left, const QString& right) const override {
        return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(left, right);
    }
    QVariant toStorage(const QVariant& v) const override {
        // Dates and date-times go as plain ISO text, which the server reads into its TIMESTAMP
        // columns; a date becomes midnight of that day.
        if (!v.isNull() && v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!v.isNull() && v.metaType().id() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        return SqlDialect::toStorage(v);
    }
    QString adaptSql(const QString& sql) const override {
        // The filters' LIKE ignores letter case, Cyrillic included, and knows no escape character, as on
        // SQLite.
        static const QRegularExpression like(QStringLiteral("\\bLIKE\\s+(:\\w+)"),
                                             QRegularExpression::CaseInsensitiveOption);
        QString out = sql;
        // For example, "Nm LIKE :p" becomes "Nm ILIKE :p ESCAPE ''". Only a LIKE followed by a
        // named parameter is changed, and the empty escape stops backslash from acting as an
        // escape.
        out.replace(like, QStringLiteral("ILIKE \\1 ESCAPE ''"));
        return out;
    }
    bool inlinesParameters() const override { return true; }
};

} // namespace

std::unique_ptr<SqlDialect> makeSqliteDialect() {
    return std::make_unique<SqliteDialect>();
}

std::unique_ptr<SqlDialect> makePostgresDialect() {
    return std::make_unique<PostgresDialect>();
}

} // namespace data
