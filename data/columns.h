#pragma once

#include "db/dataset.h"

#include <QString>
#include <QStringList>

namespace data {

// Stored fields of a dataset, named as the table's columns, with their types and required marks; the
// table's key is read-only.
void addColumns(db::Dataset& ds, const QString& table, const QStringList& names);
// Every column of a table of the schema, in its order.
QStringList allColumns(const QString& table);

} // namespace data
