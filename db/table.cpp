/*
 * Builds a Query over every column of one table that saves by that table's key when the schema
 * knows it.
 */
#include "db/query.h"
#include "db/schema.h"

namespace db {

Table::Table(Connection* db, const QString& name, const QString& tableName)
    : Query(db, name, QStringLiteral("SELECT * FROM %1").arg(tableName)), m_table(tableName) {
    const TableDef* def = db::schema::table(tableName);
    setUpdateTable(tableName, def ? def->key : QString());
}

} // namespace db
