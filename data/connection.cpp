/*
 * Wraps one Qt SQL connection opened either on an SQLite file or on a PostgreSQL server. A dialect
 * object supplies the driver name, the connect options, the SQL adaptation, the session setup and
 * the stored form of parameter values. Statements use :name parameters, which
 * prepareNamedParameters turns into positional ? marks. exec then either binds those marks or, for
 * dialects that inline parameters, puts the driver's formatted literals in their place. select
 * returns a Cursor that steps the raw sqlite3 handle taken at open time on a file, and wraps a
 * forward-only QSqlQuery otherwise.
 */
#include "connection.h"

#include "currency.h"
#include "datetimeformat.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <sqlite3.h>

namespace data {

// Copies the SQL into out.sql, replacing each :name outside single or double quotes by ?,
// recording the name in names and the offset of its ? in marks. Example: "SELECT a FROM t WHERE x
// = :id AND s = ':no'" gives names [id] and marks [26], while the quoted ':no' is copied
// unchanged.
PreparedSql prepareNamedParameters(const QString& sql) {
    PreparedSql out;
    out.sql.reserve(sql.size());
    const int n = sql.size();
    // Null while outside quotes; otherwise it holds the quote that opened the string, so only the
    // same character closes it.
    QChar quote;
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            out.sql += c;
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out.sql += c;
            continue;
        }
        // A name must start with a letter or underscore, so ":1" or a lone colon stays as text; a
        // colon right after another colon, as in "::int", is also left alone.
        const bool startsName = i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'));
        if (c == QLatin1Char(':') && startsName && (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            out.names << sql.mid(i + 1, j - i - 1);
            // The offset is taken before the ? is appended, so it points at the ? itself, which
            // withLiterals relies on.
            out.marks << int(out.sql.size());
            out.sql += QLatin1Char('?');
            // Resumes at the first character after the name, since the loop's ++i moves on to j.
            i = j - 1;
            continue;
        }
        out.sql += c;
    }
    return out;
}

// The value given for a named parameter (names compare without regard to case).
static const QVariant& paramValue(const Params& params, const QString& name) {
    // The first pair whose name matches wins; a name with no pair throws rather than binding a
    // null.
    for (const auto& [n, v] : params)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    throw DbError(QStringLiteral("Не задан параметр %1.").arg(name));
}

Connection::Connection() : m_dialect(makeSqliteDialect()) {
    // Each Connection registers its QSqlDatabase under its own name "gmv-N"; the counter is
    // atomic, so connections made on different threads still get distinct names.
    static QAtomicInt counter;
    m_name = QStringLiteral("gmv-%1").arg(counter.fetchAndAddRelaxed(1));
}

Connection::~Connection() {
    close();
    // m_db is released before removeDatabase, so no handle held here still refers to the named
    // connection when it is removed.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

// Prefers the database's own message and falls back to the driver's; the result is empty when both
// are empty.
QString Connection::errorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.driverText().trimmed();
    return text;
}

void Connection::open(const QString& path) {
    // Only an existing regular file is accepted; a missing path or a directory is refused with its
    // name before the driver is asked to open anything.
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Не удаётся найти файл базы данных \"%1\".").arg(path));
    openFile(path, false);
}

void Connection::create(const QString& path) {
    // Refuses an empty or existing path, so creation never opens a file that is already there.
    // Unlike open, it switches the new file to WAL straight away.
    if (path.isEmpty()) throw DbError(QStringLiteral("Не задано имя файла базы данных."));
    if (QFileInfo::exists(path)) throw DbError(QStringLiteral("Файл \"%1\" уже существует.").arg(path));
    openFile(path, true);
    useWriteAheadLog();
}

// Opening reads nothing but the schema and changes nothing: a file that turns out to be foreign, damaged
// or of another version is left exactly as it was. The journal mode is switched by useWriteAheadLog once
// the caller has accepted the database.
void Connection::openFile(const QString& path, bool creating) {
    close();
    // Registers the SQLite driver again when the dialect belongs to another engine or the name is
    // not yet registered, as after openServer or on the first open, since the constructor
    // registers nothing.
    if (m_dialect->driverName() != QLatin1String("QSQLITE") || !QSqlDatabase::contains(m_name))
        useDialect(makeSqliteDialect());
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(m_dialect->connectOptions(m_options));
    if (!m_db.open()) throw DbError(errorText(m_db.lastError()));
    m_path = path;
    // From here on the database is open, so any failure closes it again before the error passes
    // on.
    try {
        const QVariant handle = m_db.driver()->handle();
        // The handle's type name is checked before the cast, so the cast is only made on a handle
        // that holds a sqlite3 pointer.
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            throw DbError(QStringLiteral("Не удалось подготовить соединение с базой данных."));
        auto* sqlite = *static_cast<sqlite3* const*>(handle.constData());
        // Touching the schema makes SQLite read the file header: a foreign or damaged file fails here.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // A file the program may read but not write would fail every save later: refuse it now.
        if (!creating && (sqlite3_db_readonly(sqlite, "main") == 1 || !QFileInfo(path).isWritable()))
            throw DbError(
                QStringLiteral(
                    "Файл базы данных \"%1\" доступен только для чтения: изменения нельзя сохранить.")
                    .arg(path));
        // m_sqlite is set only once every check has passed, so select and useWriteAheadLog take
        // the raw SQLite path only on an accepted file.
        m_sqlite = sqlite;
        m_dialect->prepareSession(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::openServer(const QString& connectionString) {
    static const QRegularExpression password(
        QStringLiteral("(^|\\s)password\\s*=|^postgres(ql)?://[^/@]*:[^/@]*@"),
        QRegularExpression::CaseInsensitiveOption);
    if (connectionString.contains(password))
        throw DbError(
            QStringLiteral("В строке подключения к серверу не должно быть пароля: его берут из файла "
                           "паролей PostgreSQL (~/.pgpass) или из файла служб (pg_service.conf)."));
    close();
    useDialect(makePostgresDialect());
    // m_db is invalid when Qt has no PostgreSQL driver to add under m_name.
    if (!m_db.isValid()) throw DbError(QStringLiteral("Нет драйвера PostgreSQL (пакет libqt6sql6-psql)."));
    m_db.setConnectOptions(connectionString);
    if (!m_db.open()) throw DbError(errorText(m_db.lastError()));
    // On a server, m_path holds the connection string, not a file path.
    m_path = connectionString;
    // m_server stays true while the link is down, so isOpen still reports true and exec
    // reconnects.
    m_server = true;
    try {
        m_dialect->prepareSession(*this);
    } catch (...) {
        close();
        throw;
    }
}

QString Connection::literal(const QVariant& value) const {
    // The value is converted to its stored form and formatted by the driver with its own quoting.
    // An invalid QVariant becomes a null field of string type, which the driver formats as a null
    // literal.
    const QVariant v = m_dialect->toStorage(value);
    QSqlField field(QString(), v.isValid() ? v.metaType() : QMetaType::fromType<QString>());
    field.setValue(v);
    return m_db.driver()->formatValue(field);
}

void Connection::useDialect(std::unique_ptr<SqlDialect> dialect) {
    // The old handle is released and the name removed before the new driver is added under the
    // same name, so m_name never refers to two connections.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_dialect = std::move(dialect);
    m_db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_name);
}

void Connection::useWriteAheadLog() {
    // Only an SQLite file switches its journal mode; on a server m_sqlite is null and nothing
    // runs.
    if (m_sqlite) exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

void Connection::close() {
    // May be called on a closed connection; the named QSqlDatabase stays registered, so the next
    // open reuses it.
    m_server = false;
    m_sqlite = nullptr;
    if (m_db.isOpen()) m_db.close();
    m_path.clear();
}

bool Connection::isOpen() const {
    // A server whose link has dropped still counts as open, because the next exec reopens it.
    return m_db.isOpen() || m_server;
}

namespace {

// The statement with the "?" of each name replaced by its literal.
QString withLiterals(const PreparedSql& prepared, const QStringList& literals) {
    // Copies the text between marks and puts literals[k] in place of the single ? at marks[k].
    // Example: "a=? AND b=?" with marks 2 and 10 and literals "5" and "'x'" gives "a=5 AND b='x'".
    QString out;
    int from = 0;
    for (int k = 0; k < prepared.marks.size(); ++k) {
        out += QStringView(prepared.sql).mid(from, prepared.marks[k] - from);
        out += literals[k];
        from = prepared.marks[k] + 1;
    }
    out += QStringView(prepared.sql).mid(from);
    return out;
}

} // namespace

// A server connection that broke (the server went down or was restarted) is opened again by the next
// statement, so that the program works on when the server is back without being restarted.
void Connection::reconnect() {
    if (!m_db.open()) throw DbError(errorText(m_db.lastError()));
    try {
        // The dialect's session setup runs again on the new session; if it fails, the link is
        // closed, so the next statement tries once more.
        m_dialect->prepareSession(*this);
    } catch (...) {
        m_db.close();
        throw;
    }
}

// After a failed statement on a server: when the connection itself is gone, close it so that the next
// statement opens it again.
void Connection::checkServerConnection() {
    // Skipped for a file or a link that is already closed; a failing "SELECT 1" means the link
    // itself is gone, not just the statement.
    if (!m_db.isOpen() || m_sqlite) return;
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("SELECT 1"))) m_db.close();
}

QSqlQuery Connection::exec(const QString& text, const Params& params) {
    // Reopens a dropped server link first. Each name used must have a value in params, or DbError
    // is thrown before the statement runs; the query is forward-only, so its rows can be read
    // once.
    if (!m_db.isOpen() && m_server) reconnect();
    if (!m_db.isOpen()) throw DbError(QStringLiteral("Нет соединения с базой данных."));
    const PreparedSql prepared = prepareNamedParameters(m_dialect->adaptSql(text));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (m_dialect->inlinesParameters()) {
        // Each value is written by the driver's own escaping, so it can never change the statement.
        QStringList literals;
        for (const QString& name : prepared.names)
            literals << literal(paramValue(params, name));
        // The statement's error is kept and thrown after the probe, so the caller sees the
        // original message even when the probe closes the link.
        if (!q.exec(withLiterals(prepared, literals))) {
            const DbError error(errorText(q.lastError()));
            checkServerConnection();
            throw error;
        }
        return q;
    }
    if (!q.prepare(prepared.sql)) throw DbError(errorText(q.lastError()));
    // Values are bound by position in the order the names appear, so a name used twice is bound
    // twice.
    for (int i = 0; i < prepared.names.size(); ++i)
        q.bindValue(i, m_dialect->toStorage(paramValue(params, prepared.names[i])));
    if (!q.exec()) throw DbError(errorText(q.lastError()));
    return q;
}

// Returns the first column of the first row, or an invalid QVariant when no row comes back; finish
// releases the query's result before returning.
QVariant Connection::scalar(const QString& sql, const Params& params) {
    QSqlQuery q = exec(sql, params);
    QVariant v;
    if (q.next()) v = q.value(0);
    q.finish();
    return v;
}

namespace {

// Runs a statement straight on the sqlite3 handle; SQLite numbers its parameters from 1. The
// statement is prepared in the constructor and finalized in the destructor.
class SqliteCursor : public Cursor {
public:
    SqliteCursor(sqlite3* db, const SqlDialect& dialect, const QString& sql, const Params& params)
        : m_db(db) {
        const PreparedSql prepared = prepareNamedParameters(sql);
        const QByteArray text = prepared.sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) fail();
        for (int i = 0; i < prepared.names.size(); ++i)
            bind(i + 1, dialect.toStorage(paramValue(params, prepared.names[i])));
    }
    ~SqliteCursor() override { sqlite3_finalize(m_stmt); }

    // Each call steps once: true for a row, false when the statement is done, a DbError with
    // SQLite's message for any other code.
    bool next() override {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail();
        return false;
    }
    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    QString columnName(int i) const override { return QString::fromUtf8(sqlite3_column_name(m_stmt, i)); }
    bool isNull(int i) const override { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }
    // Maps the declared type by substring, with INT tested first: BIGINT gives 'i', DOUBLE
    // PRECISION gives 'r', BLOB gives 'b'. A column with no declared type, such as an expression,
    // gives 't'.
    char declaredKind(int i) const override {
        const char* d = sqlite3_column_decltype(m_stmt, i);
        const QByteArray t = QByteArray(d ? d : "").toUpper();
        if (t.contains("INT")) return 'i';
        if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB")) return 'r';
        if (t.contains("BLOB")) return 'b';
        return 't';
    }
    qint64 toInt64(int i) const override { return sqlite3_column_int64(m_stmt, i); }
    double toDouble(int i) const override { return sqlite3_column_double(m_stmt, i); }
    QString toText(int i) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        // The length comes from sqlite3_column_bytes after the text call, so the text is not cut
        // at a null byte.
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i));
    }
    QByteArray toBlob(int i) const override {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, i));
        return QByteArray(p, sqlite3_column_bytes(m_stmt, i));
    }
    QVariant toVariant(int i) const override {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER:
            return QVariant::fromValue<qlonglong>(toInt64(i));
        case SQLITE_FLOAT:
            return toDouble(i);
        case SQLITE_TEXT:
            return toText(i);
        case SQLITE_BLOB:
            return toBlob(i);
        default:
            return QVariant();
        }
    }
    QByteArrayView rawText(int i) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        // The view points into SQLite's own buffer, which is valid only until the statement steps
        // again or the column is read as another type.
        return QByteArrayView(p, sqlite3_column_bytes(m_stmt, i));
    }

private:
    [[noreturn]] void fail() { throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db))); }
    // Integral and bool values bind as 64-bit integers, doubles as reals, byte arrays as blobs and
    // everything else as UTF-8 text. SQLITE_TRANSIENT makes SQLite copy the bytes, since b and t
    // are freed at the end of their case.
    void bind(int index, const QVariant& v) {
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) fail();
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Any other engine: through Qt's query.
class QtCursor : public Cursor {
public:
    // The record is taken once, when the cursor is made, and answers every column name and type
    // query.
    explicit QtCursor(QSqlQuery q) : m_q(std::move(q)), m_rec(m_q.record()) {}
    bool next() override { return m_q.next(); }
    int columnCount() const override { return m_rec.count(); }
    QString columnName(int i) const override { return m_rec.fieldName(i); }
    bool isNull(int i) const override { return m_q.isNull(i); }
    char declaredKind(int i) const override {
        // Only Int and LongLong give 'i'; any other type that is not Double or QByteArray gives
        // 't'.
        switch (m_rec.field(i).metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return 'i';
        case QMetaType::Double:
            return 'r';
        case QMetaType::QByteArray:
            return 'b';
        default:
            return 't';
        }
    }
    qint64 toInt64(int i) const override { return m_q.value(i).toLongLong(); }
    double toDouble(int i) const override { return m_q.value(i).toDouble(); }
    QString toText(int i) const override { return m_q.value(i).toString(); }
    QByteArray toBlob(int i) const override { return m_q.value(i).toByteArray(); }
    QVariant toVariant(int i) const override { return m_q.value(i); }
    QByteArrayView rawText(int i) const override {
        const QVariant v = m_q.value(i);
        // Dates come as date-times; their text is the one stored dates have in a file.
        m_buffer = v.metaType().id() == QMetaType::QDateTime
                       ? v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8()
                       : v.toString().toUtf8();
        return QByteArrayView(m_buffer);
    }

private:
    QSqlQuery m_q;
    QSqlRecord m_rec;
    // Holds the bytes of the last rawText call, so each returned view lasts only until the next
    // call.
    mutable QByteArray m_buffer;
};

} // namespace

std::unique_ptr<Cursor> Connection::select(const QString& sql, const Params& params) {
    if (!isOpen()) throw DbError(QStringLiteral("Нет соединения с базой данных."));
    // On an SQLite file the statement is adapted here and runs on the raw handle, bypassing Qt;
    // otherwise exec runs it and its query is wrapped.
    if (m_sqlite)
        return std::make_unique<SqliteCursor>(static_cast<sqlite3*>(m_sqlite), *m_dialect,
                                              m_dialect->adaptSql(sql), params);
    return std::make_unique<QtCursor>(exec(sql, params));
}

void Connection::begin(bool immediate) {
    // An immediate transaction opens with the dialect's write statement; otherwise with a plain
    // BEGIN.
    exec(immediate ? m_dialect->beginWriteStatement() : QStringLiteral("BEGIN"));
}

void Connection::commit() {
    exec(QStringLiteral("COMMIT"));
}

void Connection::rollback() {
    exec(QStringLiteral("ROLLBACK"));
}

} // namespace data
