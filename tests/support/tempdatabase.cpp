#include "tempdatabase.h"
#include "core/noticedialogs.h"

#include "db/schema.h"
#include "pgdatabase.h"

#include <QFile>
#include <QtTest>

namespace {

// A database file made by the program's creation code once per test program; every test's file is a
// copy of it, which is much quicker than creating each anew.
QString templateFile() {
    static QTemporaryDir dir;
    static QString made;
    if (made.isEmpty()) {
        const QString path = dir.filePath(QStringLiteral("template.db"));
        db::Connection db;
        db.create(path);
        db::schema::createDatabase(db);
        db.close();
        made = path;
    }
    return made;
}

} // namespace

bool TempDatabase::onServer() {
    return qEnvironmentVariable("GMV_TEST_ENGINE") == QLatin1String("pg");
}

TempDatabase::TempDatabase(Contents contents) {
    if (onServer()) {
        m_pg = contents == Contents::Schema ? PgDatabase::withSchema() : std::make_unique<PgDatabase>();
        m_path = m_pg->connection();
        return;
    }
    m_path = m_dir.filePath(QStringLiteral("gmv.db"));
    if (contents == Contents::Nothing) {
        db::Connection db;
        db.create(m_path);
        return;
    }
    if (!QFile::copy(templateFile(), m_path))
        QTest::qFail("the test database could not be copied from its template", __FILE__, __LINE__);
    // The copy keeps the template's permissions: make sure it can be written.
    QFile::setPermissions(m_path, QFile::permissions(m_path) | QFile::WriteOwner);
}

TempDatabase::~TempDatabase() {
    m_raw.close();
}

void TempDatabase::open(db::Connection& db) const {
    // A connection opened again (or one the test listens to itself) is not wired twice.
    if (!db.notifier().told.hasListeners())
        m_notices.push_back(core::showNoticesAsDialogs(db.notifier(), m_dialogs));
    if (isServer())
        db.openServer(m_path);
    else
        db.open(m_path);
}

db::Connection& TempDatabase::raw() {
    if (!m_raw.isOpen()) open(m_raw);
    return m_raw;
}
