#include "tempdatabase.h"

#include "data/schema.h"
#include "pgdatabase.h"

bool TempDatabase::onServer() {
    return qEnvironmentVariable("GMV_TEST_ENGINE") == QLatin1String("pg");
}

TempDatabase::TempDatabase() {
    if (onServer()) {
        m_pg = std::make_unique<PgDatabase>();
        m_path = m_pg->connection();
        if (m_pg->ok()) m_pg->createSchema();
        return;
    }
    m_path = m_dir.filePath(QStringLiteral("gmv.db"));
    data::Connection db;
    db.create(m_path);
    data::schema::createDatabase(db);
    db.close();
}

TempDatabase::~TempDatabase() {
    m_raw.close();
}

void TempDatabase::open(data::Connection& db) const {
    if (isServer())
        db.openServer(m_path);
    else
        db.open(m_path);
}

data::Connection& TempDatabase::raw() {
    if (!m_raw.isOpen()) open(m_raw);
    return m_raw;
}
