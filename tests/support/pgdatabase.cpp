#include "pgdatabase.h"

#include "db/connection.h"
#include "db/schema.h"

#include <QCoreApplication>
#include <QMap>
#include <QUrl>
#include <QtTest>
#include <libpq-fe.h>

namespace {

QString newName() {
    static int counter = 0;
    return QStringLiteral("gmv_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

void dropDatabase(const QString& server, const QString& name) {
    try {
        db::Connection admin;
        admin.openServer(server);
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    } catch (const core::DbError&) {
    }
}

// The database the schema'd test databases of this program are copied from, made on first use. It is
// left on the test server, which is thrown away at the end of the run: at the program's exit the database
// connections can no longer be used to drop it.
class SchemaTemplate {
public:
    // The template's name; empty when it could not be made (the running test has failed then).
    QString name() {
        if (!m_name.isEmpty()) return m_name;
        PgDatabase made;
        if (!made.ok()) return QString();
        try {
            made.createSchema();
        } catch (const core::DbError& e) {
            QTest::qFail(qPrintable(QStringLiteral("the template database: %1").arg(e.message())), __FILE__,
                         __LINE__);
            return QString();
        }
        m_name = made.release();
        return m_name;
    }

private:
    QString m_name;
};

SchemaTemplate& schemaTemplate() {
    static SchemaTemplate instance;
    return instance;
}

} // namespace

PgDatabase::PgDatabase(const QString& createOptions) : m_server(qEnvironmentVariable("GMV_TEST_PG")) {
    const QString name = newName();
    m_name = create(name, QStringLiteral("TEMPLATE template0 ENCODING 'UTF8' %1").arg(createOptions));
}

PgDatabase::PgDatabase(FromTemplate, const QString& templateName)
    : m_server(qEnvironmentVariable("GMV_TEST_PG")) {
    // Without a template the running test has already failed: the database stays unmade.
    if (!templateName.isEmpty()) m_name = create(newName(), QStringLiteral("TEMPLATE %1").arg(templateName));
}

std::unique_ptr<PgDatabase> PgDatabase::withSchema() {
    return std::unique_ptr<PgDatabase>(new PgDatabase(FromTemplate{}, schemaTemplate().name()));
}

QString PgDatabase::create(const QString& name, const QString& createClause) {
    if (m_server.isEmpty()) {
        QTest::qFail(
            "GMV_TEST_PG is not set: run the tests through scripts/test.sh, which starts a PostgreSQL "
            "test server",
            __FILE__, __LINE__);
        return QString();
    }
    try {
        db::Connection admin;
        admin.openServer(m_server);
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        admin.exec(QStringLiteral("CREATE DATABASE %1 %2").arg(name, createClause));
    } catch (const core::DbError& e) {
        QTest::qFail(qPrintable(QStringLiteral("the PostgreSQL test server: %1").arg(e.message())), __FILE__,
                     __LINE__);
        return QString();
    }
    // A keyword given twice: libpq takes the last.
    m_connection = m_server + QStringLiteral(" dbname=") + name;
    return name;
}

PgDatabase::~PgDatabase() {
    if (!m_name.isEmpty()) dropDatabase(m_server, m_name);
}

QString PgDatabase::release() {
    const QString name = m_name;
    m_name.clear();
    return name;
}

void PgDatabase::createSchema() {
    db::Connection db;
    db.openServer(m_connection);
    db::schema::createDatabase(db);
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
