#include "db/connection.h"
#include "db/dberror.h"
#include "db/pgcursor.h"
#include "db/pgliteral.h"
#include "db/sqldialect.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>

namespace data {

namespace {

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
        db.exec(QStringLiteral("SET lock_timeout = %1").arg(db.options().busyTimeoutMs));
        const QString encoding = db.scalar(QStringLiteral("SHOW server_encoding")).toString();
        if (encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0)
            throw DbError(QStringLiteral("База данных PostgreSQL должна быть в кодировке UTF8, а она в %1.")
                              .arg(encoding));
    }
    // The filters' case-insensitive match folds letters by the database's character type (LC_CTYPE or
    // its ICU locale): with "C" only Latin letters fold, and a Cyrillic filter silently finds nothing.
    void checkCaseFolding(Connection& db) const override {
        const QVariant folds = db.scalar(
            QStringLiteral("SELECT CASE WHEN upper('иван') = 'ИВАН' AND 'ИВАН' ~* 'иван' THEN 1 ELSE 0 END"));
        if (folds.toInt() == 1) return;
        const QString ctype = db.scalar(QStringLiteral("SELECT datctype FROM pg_database "
                                                       "WHERE datname = current_database()"))
                                  .toString();
        throw DbError(
            QStringLiteral(
                "В базе данных PostgreSQL тип символов (LC_CTYPE) \"%1\": в нём поиск без учёта регистра "
                "не узнаёт русских букв (\"иван\" не найдёт \"Иван\"). Программе нужна база данных, "
                "созданная командой\n"
                "createdb -O gmv -E UTF8 -T template0 --locale-provider=icu --icu-locale=und gmv\n"
                "(или с --lc-ctype=C.UTF-8 вместо --locale-provider=icu --icu-locale=und); данные "
                "переносят в неё командой gmv-db copy.")
                .arg(ctype));
    }
    std::unique_ptr<Cursor> select(Connection& db, const QString& sql, const Params& params) const override {
        const QVariant handle = db.database().driver()->handle();
        if (!handle.isValid() ||
            (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
            throw DbError(QStringLiteral("Нет соединения с базой данных."));
        return openPgCursor(*static_cast<void* const*>(handle.constData()), db.withLiterals(sql, params));
    }
    QString beginWriteStatement() const override { return QStringLiteral("BEGIN"); }
    QString columnType(FieldType t) const override {
        switch (t) {
        case FieldType::AutoInc:
        case FieldType::Integer:
        case FieldType::Boolean:
            return QStringLiteral("INTEGER");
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
        return QStringLiteral("%1_%2_seq").arg(table, column).toLower();
    }
    QString autoNumberColumn(const QString& table, const QString& column) const override {
        return QStringLiteral("%1 INTEGER PRIMARY KEY DEFAULT nextval('%2')")
            .arg(column, sequence(table, column));
    }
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
    QStringList afterTable(const QString& table, const QString& keyColumn) const override {
        return {QStringLiteral("ALTER SEQUENCE %1 OWNED BY %2.%3")
                    .arg(sequence(table, keyColumn), table, keyColumn),
                QStringLiteral("CREATE TRIGGER %1_key BEFORE INSERT ON %1 FOR EACH ROW "
                               "EXECUTE FUNCTION gmv_key_follows('%2', '%3')")
                    .arg(table, sequence(table, keyColumn), keyColumn.toLower())};
    }
    bool hasTable(Connection& db, const QString& table) const override {
        return db.scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE "
                                        "table_schema = current_schema() AND lower(table_name) = lower(:t)"),
                         {{QStringLiteral("t"), table}})
                   .toInt() > 0;
    }
    QString columnCatalogSql() const override {
        return QStringLiteral(
            "SELECT t.relname, c.attname FROM pg_catalog.pg_class t "
            "JOIN pg_catalog.pg_attribute c ON c.attrelid = t.oid "
            "WHERE t.relnamespace = current_schema()::regnamespace "
            "AND t.relkind IN ('r', 'p', 'v', 'm', 'f') AND c.attnum > 0 AND NOT c.attisdropped");
    }
    QString identifier(const QString& name) const override { return name; }
    qint64 autoNumberHighWater(Connection& db, const QString& table, const QString& key) const override {
        return db
            .scalar(
                QStringLiteral("SELECT COALESCE(pg_sequence_last_value('%1'), 0)").arg(sequence(table, key)))
            .toLongLong();
    }
    void setAutoNumberHighWater(Connection& db, const QString& table, const QString& key,
                                qint64 value) const override {
        if (value <= autoNumberHighWater(db, table, key)) return;
        db.exec(QStringLiteral("SELECT setval('%1', :v)").arg(sequence(table, key)),
                {{QStringLiteral("v"), value}});
    }
    QString nullSafeEquals(const QString& left, const QString& right) const override {
        return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(left, right);
    }
    QVariant toStorage(const QVariant& v) const override {
        if (!v.isNull() && v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!v.isNull() && v.metaType().id() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        return SqlDialect::toStorage(v);
    }
    QString adaptSql(const QString& sql) const override {
        // The filters' LIKE ignores letter case, Cyrillic included, and knows no escape character, as on
        // SQLite. It runs as a case-insensitive regular expression made from the pattern: the server folds
        // the case of a regular expression letter by letter, several times faster than ILIKE, which folds
        // every whole value first. The pattern is a literal, so the expression is made once per statement.
        static const QRegularExpression like(QStringLiteral("\\bLIKE\\s+(:\\w+)"),
                                             QRegularExpression::CaseInsensitiveOption);
        // A pattern that begins or ends with "%" is not anchored there: a leading or trailing ".*" would
        // make every value be scanned several times over.
        static const QString regex = QStringLiteral(
            R"(~* regexp_replace('^' || replace(replace(regexp_replace(%1, '([.^$*+?()\[\]{}|\\])', )"
            R"('\\\1', 'g'), '%', '.*'), '_', '.') || '$', '^\^\.\*|\.\*\$$', '', 'g'))");
        QString out;
        qsizetype from = 0;
        for (auto it = like.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out += QStringView(sql).mid(from, m.capturedStart() - from);
            out += regex.arg(m.captured(1));
            from = m.capturedEnd();
        }
        out += QStringView(sql).mid(from);
        return out;
    }
    bool inlinesParameters() const override { return true; }
    // Written by the program rather than the driver: the driver escapes backslashes by the session's
    // setting as it was when the connection opened, which the session may change afterwards.
    QString literal(const QVariant& stored, const QSqlDriver&) const override {
        return postgresLiteral(stored);
    }
};

} // namespace

std::unique_ptr<SqlDialect> makePostgresDialect() {
    return std::make_unique<PostgresDialect>();
}

} // namespace data
