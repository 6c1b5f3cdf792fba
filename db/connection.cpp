#include "db/connection.h"

#include "db/serverconninfo.h"

#include <QDir>
#include <QFileInfo>

namespace db {

Connection::Connection() : m_dialect(makeSqliteDialect()) {}

Connection::~Connection() {
    close();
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
    if (!m_dialect->isFile()) m_dialect = makeSqliteDialect();
    m_dialect->openFile(path, creating, m_options);
    m_path = path;
    try {
        m_dialect->checkOpenedFile(*this, path, creating);
        m_file = fileIdentity(path);
        m_dialect->prepareSession(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::openServer(const QString& connectionString) {
    const QString connectInfo = serverConnectOptions(connectionString);
    close();
    if (m_dialect->isFile()) m_dialect = makePostgresDialect();
    m_dialect->openServer(connectInfo, m_options);
    m_path = connectionString;
    m_connectInfo = connectInfo;
    try {
        m_dialect->prepareSession(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::setOptions(const ConnectionOptions& options) {
    m_options = options;
    m_dialect->setStatementLimit(options.statementLimitMs);
}

void Connection::useWriteAheadLog() {
    if (m_dialect->isOpen()) m_dialect->useWriteAheadLog(*this);
}

void Connection::close() {
    m_connectInfo.clear();
    m_inTransaction = false;
    m_file.reset();
    m_dialect->close();
    m_path.clear();
}

bool Connection::isOpen() const {
    return m_dialect->isOpen() || !m_connectInfo.isEmpty();
}

// A server connection that broke (the server went down or was restarted) is opened again by the next
// statement, so that the program works on when the server is back without being restarted.
void Connection::reconnect() {
    m_dialect->openServer(m_connectInfo, m_options);
    try {
        m_dialect->prepareSession(*this);
    } catch (...) {
        m_dialect->close();
        throw;
    }
}

void Connection::noteFailure() {
    if (m_dialect->lostConnection()) m_dialect->close();
}

void Connection::ensureOpen() {
    if (!m_dialect->isOpen() && !m_connectInfo.isEmpty()) {
        if (m_inTransaction)
            throw DbError(
                QStringLiteral("Соединение с сервером базы данных прервано: изменения не сохранены."));
        reconnect();
    }
    if (!m_dialect->isOpen()) throw DbError(QStringLiteral("Нет соединения с базой данных."));
}

void Connection::checkSameFile(const QString& sql) {
    if (!m_file || !m_dialect->beginsFileWrite(sql)) return;
    if (fileIdentity(m_path) == m_file) return;
    throw DbError(QStringLiteral("Файл базы данных \"%1\" заменён другим файлом или удалён, пока программа "
                                 "работала с ним: изменения не сохранены. Закройте программу и запустите её "
                                 "снова.")
                      .arg(QDir::toNativeSeparators(m_path)));
}

qint64 Connection::exec(const QString& sql, const Params& params) {
    ensureOpen();
    checkSameFile(sql);
    try {
        return m_dialect->run(m_dialect->adaptSql(sql), params).changedRows;
    } catch (const DbError&) {
        noteFailure();
        throw;
    }
}

QVariant Connection::scalar(const QString& sql, const Params& params) {
    ensureOpen();
    checkSameFile(sql);
    try {
        return m_dialect->run(m_dialect->adaptSql(sql), params).firstValue;
    } catch (const DbError&) {
        noteFailure();
        throw;
    }
}

std::unique_ptr<Cursor> Connection::select(const QString& sql, const Params& params) {
    ensureOpen();
    try {
        return m_dialect->select(m_dialect->adaptSql(sql), params);
    } catch (const DbError&) {
        noteFailure();
        throw;
    }
}

std::unique_ptr<BulkInsert> Connection::bulkInsert(const QString& table, const QStringList& columns,
                                                   const QString& keyColumn) {
    ensureOpen();
    checkSameFile(QStringLiteral("INSERT"));
    return m_dialect->bulkInsert(table, columns, keyColumn);
}

void Connection::copyFileTo(const QString& path) {
    if (!m_dialect->isOpen()) throw DbError(QStringLiteral("база данных не открыта."));
    m_dialect->copyFileTo(path);
}

void Connection::begin(bool immediate) {
    exec(immediate ? m_dialect->beginWriteStatement() : QStringLiteral("BEGIN"));
    m_inTransaction = true;
}

void Connection::commit() {
    exec(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

// A server connection lost meanwhile took its transaction with it: there is nothing left to roll back, and
// the next statement opens a new connection.
void Connection::rollback() {
    const bool lost = !m_dialect->isOpen() && !m_connectInfo.isEmpty();
    m_inTransaction = false;
    if (!lost) exec(QStringLiteral("ROLLBACK"));
}

} // namespace db
