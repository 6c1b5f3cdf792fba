#include "db/connection.h"

#include "rules/currency.h"
#include "rules/datetimeformat.h"
#include "db/serverconninfo.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace data {

Connection::Connection() : m_dialect(makeSqliteDialect()) {
    static QAtomicInt counter;
    m_name = QStringLiteral("gmv-%1").arg(counter.fetchAndAddRelaxed(1));
}

Connection::~Connection() {
    close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QString Connection::errorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.driverText().trimmed();
    return text;
}

void Connection::open(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Не удаётся найти файл базы данных \"%1\".").arg(path));
    openFile(path, false);
}

void Connection::create(const QString& path) {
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
    if (m_dialect->driverName() != QLatin1String("QSQLITE") || !QSqlDatabase::contains(m_name))
        useDialect(makeSqliteDialect());
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(m_dialect->connectOptions(m_options));
    if (!m_db.open()) throw DbError(errorText(m_db.lastError()));
    m_path = path;
    try {
        m_sqlite = m_dialect->checkOpenedFile(*this, path, creating);
        m_file = fileIdentity(path);
        m_dialect->prepareSession(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::openServer(const QString& connectionString) {
    const QString options = serverConnectOptions(connectionString);
    close();
    useDialect(makePostgresDialect());
    if (!m_db.isValid()) throw DbError(QStringLiteral("Нет драйвера PostgreSQL (пакет libqt6sql6-psql)."));
    m_db.setConnectOptions(options);
    if (!m_db.open()) throw DbError(errorText(m_db.lastError()));
    m_path = connectionString;
    m_server = true;
    try {
        m_dialect->prepareSession(*this);
    } catch (...) {
        close();
        throw;
    }
}

QString Connection::literal(const QVariant& value) const {
    return m_dialect->literal(m_dialect->toStorage(value), *m_db.driver());
}

void Connection::useDialect(std::unique_ptr<SqlDialect> dialect) {
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_dialect = std::move(dialect);
    m_db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_name);
}

void Connection::useWriteAheadLog() {
    if (m_sqlite) m_dialect->useWriteAheadLog(*this);
}

void Connection::close() {
    m_server = false;
    m_sqlite = nullptr;
    m_file.reset();
    if (m_db.isOpen()) m_db.close();
    m_path.clear();
}

bool Connection::isOpen() const {
    return m_db.isOpen() || m_server;
}

namespace {

// The statement with the "?" of each name replaced by its literal.
QString spliceLiterals(const PreparedSql& prepared, const QStringList& literals) {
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
        m_dialect->prepareSession(*this);
    } catch (...) {
        m_db.close();
        throw;
    }
}

// After a failed statement on a server: when the connection itself is gone, close it so that the next
// statement opens it again.
void Connection::checkServerConnection() {
    if (!m_db.isOpen() || m_sqlite) return;
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("SELECT 1"))) m_db.close();
}

void Connection::ensureOpen() {
    if (!m_db.isOpen() && m_server) reconnect();
    if (!m_db.isOpen()) throw DbError(QStringLiteral("Нет соединения с базой данных."));
}

QString Connection::withLiterals(const QString& sql, const Params& params) const {
    const PreparedSql prepared = prepareNamedParameters(sql);
    QStringList literals;
    for (const QString& name : prepared.names)
        literals << literal(paramValue(params, name));
    return spliceLiterals(prepared, literals);
}

void Connection::checkSameFile(const QString& sql) {
    if (!m_file || !m_dialect->beginsFileWrite(*this, sql)) return;
    if (fileIdentity(m_path) == m_file) return;
    throw DbError(QStringLiteral("Файл базы данных \"%1\" заменён другим файлом или удалён, пока программа "
                                 "работала с ним: изменения не сохранены. Закройте программу и запустите её "
                                 "снова.")
                      .arg(QDir::toNativeSeparators(m_path)));
}

QSqlQuery Connection::exec(const QString& text, const Params& params) {
    ensureOpen();
    checkSameFile(text);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (m_dialect->inlinesParameters()) {
        // Each value is written by the driver's own escaping, so it can never change the statement.
        if (!q.exec(withLiterals(m_dialect->adaptSql(text), params))) {
            const DbError error(errorText(q.lastError()));
            checkServerConnection();
            throw error;
        }
        return q;
    }
    const PreparedSql prepared = prepareNamedParameters(m_dialect->adaptSql(text));
    if (!q.prepare(prepared.sql)) throw DbError(errorText(q.lastError()));
    for (int i = 0; i < prepared.names.size(); ++i)
        q.bindValue(i, m_dialect->toStorage(paramValue(params, prepared.names[i])));
    if (!q.exec()) throw DbError(errorText(q.lastError()));
    return q;
}

QVariant Connection::scalar(const QString& sql, const Params& params) {
    QSqlQuery q = exec(sql, params);
    QVariant v;
    if (q.next()) v = q.value(0);
    q.finish();
    return v;
}

std::unique_ptr<Cursor> Connection::select(const QString& sql, const Params& params) {
    ensureOpen();
    try {
        return m_dialect->select(*this, m_dialect->adaptSql(sql), params);
    } catch (const DbError&) {
        checkServerConnection();
        throw;
    }
}

void Connection::begin(bool immediate) {
    exec(immediate ? m_dialect->beginWriteStatement() : QStringLiteral("BEGIN"));
}

void Connection::commit() {
    exec(QStringLiteral("COMMIT"));
}

void Connection::rollback() {
    exec(QStringLiteral("ROLLBACK"));
}

} // namespace data
