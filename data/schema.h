#pragma once

#include "fieldtype.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace data {

class Connection;

struct ColumnDef {
    QString name;
    FieldType type;
    bool required = false;
};

struct TableDef {
    QString name;
    QString key; // empty for tables without a key column
    std::vector<ColumnDef> columns;

    const ColumnDef* column(const QString& name) const;
};

// The structure of the workshop database: every table and column the program knows.
namespace schema {

inline constexpr const char* Version = "20180427";

const std::vector<TableDef>& tables();
const TableDef* table(const QString& name);

// Creates every table and index of a new, empty database and inserts the rows that come with it:
// the statuses, the workshop's own details, the settings row and the version mark. Runs in one
// transaction; throws DbError on failure.
void createDatabase(Connection& db);

// Names of the statuses a new database comes with, in StsID order from 1.
const QStringList& defaultStatuses();

} // namespace schema
} // namespace data
