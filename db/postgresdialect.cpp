#include "db/connection.h"
#include "db/dberror.h"
#include "db/pgcursor.h"
#include "db/pgexec.h"
#include "db/pglink.h"
#include "db/pgparams.h"
#include "db/sqldialect.h"

#include <QDateTime>
#include <QRegularExpression>
#include <libpq-fe.h>

namespace db {

namespace {

// Rows inserted one at a time by a statement the server prepared once, each giving back its new key. The
// server takes the parameters' types from the table's columns.
class PgKeyedInsert : public BulkInsert {
public:
    PgKeyedInsert(std::shared_ptr<PgLink> link, const QString& sql) : m_link(std::move(link)) {
        m_name = m_link->newName("gmv_insert_");
        const QByteArray text = sql.toUtf8();
        PQclear(checkPgResult(m_link->handle(), m_link->run([&](PGconn* conn) {
            return PQsendPrepare(conn, m_name.constData(), text.constData(), 0, nullptr);
        })));
    }
    ~PgKeyedInsert() override {
        if (!m_link->isOpen() || m_link->lost() || PQtransactionStatus(m_link->handle()) == PQTRANS_INERROR)
            return;
        try {
            PQclear(execPg(*m_link, "DEALLOCATE " + m_name));
        } catch (const DbError&) {
        }
    }
    qint64 add(const std::vector<QVariant>& row) override {
        std::vector<PgValue> values;
        std::vector<const char*> texts;
        std::vector<int> lengths, formats;
        values.reserve(row.size());
        for (const QVariant& v : row)
            values.push_back(pgValue(v));
        for (const PgValue& v : values) {
            texts.push_back(v.null ? nullptr : v.text.constData());
            lengths.push_back(int(v.text.size()));
            formats.push_back(v.binary ? 1 : 0);
        }
        PGresult* res = checkPgResult(m_link->handle(), m_link->run([&](PGconn* conn) {
            return PQsendQueryPrepared(conn, m_name.constData(), int(values.size()), texts.data(),
                                       lengths.data(), formats.data(), 0);
        }));
        const qint64 key = firstPgValue(res).toLongLong();
        PQclear(res);
        return key;
    }
    void finish() override {}

private:
    std::shared_ptr<PgLink> m_link;
    QByteArray m_name;
};

// Rows loaded through the server's COPY: the values travel as data in COPY's text form, apart from the
// statement, many rows in one message.
class PgCopyInsert : public BulkInsert {
public:
    PgCopyInsert(std::shared_ptr<PgLink> link, const QString& sql) : m_link(std::move(link)) {
        PGresult* res = execPg(*m_link, sql.toUtf8());
        const bool copying = PQresultStatus(res) == PGRES_COPY_IN;
        PQclear(res);
        if (!copying) throw DbError(QStringLiteral("Сервер не принял данные для загрузки."));
        m_open = true;
    }
    ~PgCopyInsert() override {
        if (!m_open || !m_link->isOpen() || m_link->lost()) return;
        try {
            PQclear(m_link->endCopy("abandoned"));
        } catch (const DbError&) {
        }
    }
    qint64 add(const std::vector<QVariant>& row) override {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0) m_buffer += '\t';
            append(pgValue(row[i]));
        }
        m_buffer += '\n';
        if (m_buffer.size() >= 1 << 20) send();
        return 0;
    }
    void finish() override {
        if (!m_open) return;
        send();
        m_open = false;
        PGresult* res = m_link->endCopy();
        const bool ok = res && PQresultStatus(res) == PGRES_COMMAND_OK;
        const QString text =
            QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(m_link->handle())).trimmed();
        PQclear(res);
        if (!ok) throw DbError(text);
    }

private:
    void append(const PgValue& v) {
        if (v.null) {
            m_buffer += "\\N";
            return;
        }
        if (v.binary) { // bytea in its hex form, the backslash escaped
            m_buffer += "\\\\x";
            m_buffer += v.text.toHex();
            return;
        }
        for (const char c : v.text) {
            switch (c) {
            case '\\':
                m_buffer += "\\\\";
                break;
            case '\n':
                m_buffer += "\\n";
                break;
            case '\r':
                m_buffer += "\\r";
                break;
            case '\t':
                m_buffer += "\\t";
                break;
            default:
                m_buffer += c;
            }
        }
    }
    void send() {
        if (m_buffer.isEmpty()) return;
        m_link->putCopyData(m_buffer);
        m_buffer.clear();
    }

    std::shared_ptr<PgLink> m_link;
    QByteArray m_buffer;
    bool m_open = false;
};

// PostgreSQL with a UTF-8 database. Names are written without quotes, so that they fold to lower case
// alike in the program's SQL and in the tables.
class PostgresDialect : public SqlDialect {
public:
    ~PostgresDialect() override { close(); }
    QString engineName() const override { return QStringLiteral("PostgreSQL"); }

    // Connecting waits at most the connection string's connect_timeout (the program adds one).
    void openServer(const QString& connectInfo, const ConnectionOptions& options) override {
        close();
        PGconn* conn = PQconnectdb(connectInfo.toUtf8().constData());
        if (!conn) throw DbError(QStringLiteral("Не хватает памяти для соединения с сервером."));
        if (PQstatus(conn) != CONNECTION_OK) {
            const QString error = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
            PQfinish(conn);
            throw DbError(error);
        }
        m_link = std::make_shared<PgLink>(conn);
        m_link->setLimitMs(options.statementLimitMs);
    }
    void close() override {
        // Cursors and bulk inserts still holding the link find it closed.
        if (m_link) m_link->close();
        m_link.reset();
    }
    bool isOpen() const override { return m_link && m_link->isOpen(); }
    bool lostConnection() const override { return m_link && m_link->lost(); }
    void setStatementLimit(int ms) override {
        if (m_link) m_link->setLimitMs(ms);
    }
    StatementResult run(const QString& sql, const Params& params) override {
        PGresult* res = execPg(*m_link, bindPgParameters(sql, params));
        StatementResult result;
        try {
            result.firstValue = firstPgValue(res);
        } catch (...) {
            PQclear(res);
            throw;
        }
        result.changedRows = QByteArray(PQcmdTuples(res)).toLongLong();
        PQclear(res);
        return result;
    }
    std::unique_ptr<Cursor> select(const QString& sql, const Params& params) override {
        return openPgCursor(m_link, bindPgParameters(sql, params));
    }
    std::unique_ptr<BulkInsert> bulkInsert(const QString& table, const QStringList& columns,
                                           const QString& keyColumn) override {
        const QString names = columns.join(QStringLiteral(", "));
        if (keyColumn.isEmpty())
            return std::make_unique<PgCopyInsert>(
                m_link, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, names));
        QStringList marks;
        for (int i = 1; i <= columns.size(); ++i)
            marks << QStringLiteral("$%1").arg(i);
        return std::make_unique<PgKeyedInsert>(
            m_link, returningKey(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table, names, marks.join(QStringLiteral(", "))),
                                 keyColumn));
    }

    void prepareSession(Connection& db) const override {
        db.exec(QStringLiteral("SET client_encoding = 'UTF8'"));
        db.exec(QStringLiteral("SET datestyle = 'ISO, YMD'"));
        db.exec(QStringLiteral("SET standard_conforming_strings = on"));
        db.exec(QStringLiteral("SET lock_timeout = %1").arg(db.options().busyTimeoutMs));
        db.exec(QStringLiteral("SET idle_in_transaction_session_timeout = %1")
                    .arg(db.options().idleTransactionLimitMs));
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
    bool keepsPicturesInTable() const override { return true; }
    void refreshStatistics(Connection& db) const override {
        // VACUUM also marks the new rows visible to all, so that the lists read their keys from the index
        // alone without visiting every row.
        db.exec(QStringLiteral("VACUUM ANALYZE"));
    }
    bool storesNulInText() const override { return false; }
    qint64 tableCount(Connection& db) const override {
        return db
            .scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                   "WHERE table_schema = current_schema()"))
            .toLongLong();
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
    // The trigger afterTable makes, which follows each row's key: a million rows pay for it a million times.
    QString keyFollowingStatement(const QString& table, const QString&, bool follow) const override {
        return QStringLiteral("ALTER TABLE %1 %2 TRIGGER %1_key")
            .arg(table, follow ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"));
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
    QString orderTerm(const QString& column, FieldType type, bool descending) const override {
        // The server puts nulls above every value and sorts texts by the database's collation unless told.
        const bool text = type == FieldType::Text || type == FieldType::Memo;
        return column + (text ? QStringLiteral(" COLLATE \"C\"") : QString()) +
               (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    }
    QString indexColumns(const QStringList& ordered, const QStringList& carried) const override {
        const QString columns = QStringLiteral("(%1)").arg(ordered.join(QStringLiteral(", ")));
        return carried.isEmpty()
                   ? columns
                   : columns + QStringLiteral(" INCLUDE (%1)").arg(carried.join(QStringLiteral(", ")));
    }
    QString nullSafeEquals(const QString& left, const QString& right) const override {
        return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(left, right);
    }
    QString adaptSql(const QString& sql) const override {
        // The filters' LIKE ignores letter case, Cyrillic included, and knows no escape character, as on
        // SQLite. It runs as a case-insensitive regular expression made from the pattern: the server folds
        // the case of a regular expression letter by letter, several times faster than ILIKE, which folds
        // every whole value first. The pattern is a parameter whose value the server knows when it plans the
        // statement, so the expression is made once per statement.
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

private:
    std::shared_ptr<PgLink> m_link;
};

} // namespace

std::unique_ptr<SqlDialect> makePostgresDialect() {
    return std::make_unique<PostgresDialect>();
}

} // namespace db
