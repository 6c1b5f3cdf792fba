#include "tempdatabase.h"

#include "data/schema.h"

TempDatabase::TempDatabase() : m_path(m_dir.filePath(QStringLiteral("gmv.db"))) {
    data::Connection db;
    db.create(m_path);
    data::schema::createDatabase(db);
    db.close();
}

data::Connection& TempDatabase::raw() {
    if (!m_raw.isOpen()) m_raw.open(m_path);
    return m_raw;
}
