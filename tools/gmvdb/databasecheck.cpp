#include "databasecheck.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "data/schema.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

using data::DbError;

namespace {

// A connection of its own that only reads, so that checking never alters the file (not even its journal
// mode, which opening through the program's connection would set). It is not opened read-only: a
// read-only connection to a WAL database leaves the journal files behind.
class ReadingDatabase {
public:
    explicit ReadingDatabase(const QString& path) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!m_db.open())
            throw DbError(QStringLiteral("Не удалось открыть файл \"%1\": %2")
                              .arg(path, data::Connection::errorText(m_db.lastError())));
    }
    ~ReadingDatabase() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    ReadingDatabase(const ReadingDatabase&) = delete;
    ReadingDatabase& operator=(const ReadingDatabase&) = delete;

    // Runs a query; the engine's message of a failure is handed to the caller.
    bool run(QSqlQuery& q, const QString& sql, QString* error) {
        q = QSqlQuery(m_db);
        q.setForwardOnly(true);
        if (q.exec(sql)) return true;
        *error = data::Connection::errorText(q.lastError());
        return false;
    }

    QSqlQuery query(const QString& sql) {
        QSqlQuery q;
        QString error;
        if (!run(q, sql, &error)) throw DbError(error);
        return q;
    }

private:
    QString m_name = QStringLiteral("gmv-db-check");
    QSqlDatabase m_db;
};

} // namespace

QString checkDatabase(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Не удаётся найти файл базы данных \"%1\".").arg(path));

    ReadingDatabase db(path);
    QSqlQuery q;
    QString error;
    // Reading the list of tables makes SQLite read the file header: a foreign file fails here.
    if (!db.run(q, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), &error))
        throw DbError(QStringLiteral("Файл \"%1\" не является базой данных: %2").arg(path, error));
    QSet<QString> present;
    while (q.next())
        present.insert(q.value(0).toString().toLower());

    if (!present.contains(QStringLiteral("dbinfo")))
        throw DbError(
            QStringLiteral("Файл \"%1\" не является базой данных программы: в нём нет таблицы DBInfo.")
                .arg(path));
    q = db.query(QStringLiteral("SELECT DBVer FROM DBInfo"));
    const bool hasRow = q.next();
    const QString version = hasRow ? q.value(0).toString() : QString();
    if (version != QLatin1String(data::schema::Version))
        throw DbError(
            QStringLiteral("Неверная версия БД.\nНайдено: %1, требуется \"%2\".")
                .arg(hasRow ? QStringLiteral("\"%1\"").arg(version) : QStringLiteral("таблица DBInfo пуста"),
                     QLatin1String(data::schema::Version)));

    QStringList missing;
    for (const data::TableDef& t : data::schema::tables())
        if (!present.contains(t.name.toLower())) missing << t.name;
    if (!missing.isEmpty())
        throw DbError(QStringLiteral("В базе данных \"%1\" нет таблиц: %2.")
                          .arg(path, missing.join(QStringLiteral(", "))));

    QStringList out;
    out << QStringLiteral("База данных: %1").arg(path);
    out << QStringLiteral("Версия БД: %1").arg(version);
    out << QString()
        << QStringLiteral("Таблица").leftJustified(8) + QStringLiteral("Строк").rightJustified(9);
    for (const data::TableDef& t : data::schema::tables()) {
        q = db.query(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t.name));
        q.next();
        out << t.name.leftJustified(8) + q.value(0).toString().rightJustified(9);
    }

    // Rows that refer to a row that is gone (left by versions that did not keep the references).
    QStringList orphans;
    for (const data::ForeignKey& fk : data::schema::foreignKeys()) {
        q = db.query(QStringLiteral("SELECT count(*) FROM \"%1\" c WHERE c.\"%2\" IS NOT NULL AND NOT EXISTS "
                                    "(SELECT 1 FROM \"%3\" p WHERE p.\"%4\" = c.\"%2\")")
                         .arg(fk.table, fk.column, fk.refTable, fk.refColumn));
        q.next();
        if (const qint64 n = q.value(0).toLongLong(); n > 0)
            orphans << QStringLiteral("  %1.%2 → %3: %4").arg(fk.table, fk.column, fk.refTable).arg(n);
    }
    out << QString();
    if (orphans.isEmpty())
        out << QStringLiteral("Ссылки: все строки ссылаются на существующие строки.");
    else
        out << QStringLiteral("Строки со ссылками на несуществующие строки:") << orphans;

    out << QString() << QStringLiteral("Корневые папки материалов:");
    QSet<int> found;
    q = db.query(QStringLiteral("SELECT TMCNm, ClsID FROM TMC WHERE IsFld = 1 AND ClsID IN (-3, -2, -1) "
                                "ORDER BY ClsID, TMCID"));
    while (q.next()) {
        found.insert(q.value(1).toInt());
        out << QStringLiteral("  %1 (ClsID %2)").arg(q.value(0).toString(), q.value(1).toString());
    }
    for (int cls : {-3, -2, -1})
        if (!found.contains(cls))
            out << QStringLiteral("  нет папки с ClsID %1: программа создаст её при запуске").arg(cls);
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
