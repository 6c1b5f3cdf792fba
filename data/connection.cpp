#include "connection.h"

#include "currency.h"
#include "datetimeformat.h"
#include "unicodelike.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>

namespace data {

PreparedSql prepareNamedParameters(const QString& sql) {
    PreparedSql out;
    out.sql.reserve(sql.size());
    const int n = sql.size();
    QChar quote;
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            out.sql += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out.sql += c;
            continue;
        }
        const bool startsName = i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'));
        if (c == QLatin1Char(':') && startsName && (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            out.names << sql.mid(i + 1, j - i - 1);
            out.sql += QLatin1Char('?');
            i = j - 1;
            continue;
        }
        out.sql += c;
    }
    return out;
}

QVariant toStorage(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return formatStoredDateTime(v.toDateTime());
    case QMetaType::QDate:
        return formatStoredDateTime(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>())
        return QVariant::fromValue<qlonglong>(v.value<Currency>().raw());
    return v;
}

Connection::Connection() {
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
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

void Connection::open(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Не удаётся найти файл базы данных \"%1\".").arg(path));
    openFile(path);
}

void Connection::create(const QString& path) {
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("Файл \"%1\" уже существует.").arg(path));
    openFile(path);
}

void Connection::openFile(const QString& path) {
    close();
    m_db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open())
        throw DbError(errorText(m_db.lastError()));
    m_path = path;
    try {
        // Touching the schema makes SQLite read the file header: a foreign or damaged file fails here.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        const QVariant handle = m_db.driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0 ||
            !installUnicodeLike(*static_cast<void* const*>(handle.constData())))
            throw DbError(QStringLiteral("Не удалось подготовить соединение с базой данных."));
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close() {
    if (m_db.isOpen())
        m_db.close();
    m_path.clear();
}

bool Connection::isOpen() const { return m_db.isOpen(); }

QSqlQuery Connection::exec(const QString& sql, const Params& params) {
    if (!m_db.isOpen())
        throw DbError(QStringLiteral("Нет соединения с базой данных."));
    const PreparedSql prepared = prepareNamedParameters(sql);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(prepared.sql))
        throw DbError(errorText(q.lastError()));
    for (int i = 0; i < prepared.names.size(); ++i) {
        QVariant value;
        bool found = false;
        for (const auto& [name, v] : params)
            if (name.compare(prepared.names[i], Qt::CaseInsensitive) == 0) {
                value = v;
                found = true;
                break;
            }
        if (!found)
            throw DbError(QStringLiteral("Не задан параметр %1.").arg(prepared.names[i]));
        q.bindValue(i, toStorage(value));
    }
    if (!q.exec())
        throw DbError(errorText(q.lastError()));
    return q;
}

QVariant Connection::scalar(const QString& sql, const Params& params) {
    QSqlQuery q = exec(sql, params);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

qint64 Connection::lastInsertId(QSqlQuery& query) const { return query.lastInsertId().toLongLong(); }

void Connection::begin(bool immediate) {
    exec(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

void Connection::commit() { exec(QStringLiteral("COMMIT")); }

void Connection::rollback() { exec(QStringLiteral("ROLLBACK")); }

} // namespace data
