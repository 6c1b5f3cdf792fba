#include "pgdatabase.h"

#include "data/connection.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QMap>
#include <QUrl>
#include <QtTest>
#include <libpq-fe.h>

PgDatabase::PgDatabase(const QString& createOptions) : m_server(qEnvironmentVariable("GMV_TEST_PG")) {
    if (m_server.isEmpty()) {
        QTest::qFail(
            "GMV_TEST_PG is not set: run the tests through scripts/test.sh, which starts a PostgreSQL "
            "test server",
            __FILE__, __LINE__);
        return;
    }
    static int counter = 0;
    const QString name =
        QStringLiteral("gmv_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    try {
        data::Connection admin;
        admin.openServer(m_server);
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' %2")
                       .arg(name, createOptions));
    } catch (const data::DbError& e) {
        QTest::qFail(qPrintable(QStringLiteral("the PostgreSQL test server: %1").arg(e.message())), __FILE__,
                     __LINE__);
        return;
    }
    m_name = name;
    // A keyword given twice: libpq takes the last.
    m_connection = m_server + QStringLiteral(" dbname=") + name;
}

PgDatabase::~PgDatabase() {
    if (m_name.isEmpty()) return;
    try {
        data::Connection admin;
        admin.openServer(m_server);
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (const data::DbError&) {
    }
}

void PgDatabase::createSchema() {
    data::Connection db;
    db.openServer(m_connection);
    data::schema::createDatabase(db);
}

QString PgDatabase::uri() const {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(m_connection.toUtf8().constData(), &error);
    if (!options) {
        PQfreemem(error);
        return QString();
    }
    QMap<QString, QString> keys;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val) keys.insert(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    PQconninfoFree(options);
    return QStringLiteral("postgresql:///%1?host=%2&port=%3&user=%4")
        .arg(keys[QStringLiteral("dbname")],
             QString::fromUtf8(QUrl::toPercentEncoding(keys[QStringLiteral("host")])),
             keys[QStringLiteral("port")], keys[QStringLiteral("user")]);
}
