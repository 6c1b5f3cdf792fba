#pragma once

#include "db/dataset.h"

#include <QString>
#include <QVariant>

namespace db {

// Folder trees keep each row's parent key in a parent field (0 at the top). Both routines look at
// every row the dataset holds, whatever its filter shows, and leave its position and filter as they
// were.

// The names from the top folder down to the row, joined by "->"; "?" for a missing key or name part.
// Climbs at most 100 parents.
QString TreeFullName(int key, const db::Dataset& dataSet, const QString& nameField, const QString& keyField,
                     const QString& parentField);

// The first value of `valueField` that is neither null nor 0 on the way up from the row's parent (the
// row itself is not examined); null when there is none. Climbs at most 101 folders.
QVariant TreeAncestorValue(int key, const db::Dataset& dataSet, const QString& valueField,
                           const QString& keyField, const QString& parentField);

} // namespace db
