#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace db {

// The values of a statement's :named parameters.
using Params = std::vector<std::pair<QString, QVariant>>;

// SQL text with :named parameters turned into positional ones, with the names in order of use.
struct PreparedSql {
    QString sql;
    QStringList names;
    QList<int> marks; // position in sql of the "?" of each name
};
PreparedSql prepareNamedParameters(const QString& sql);

// The value given for a named parameter (names compare without regard to case). Throws DbError when
// there is none.
const QVariant& paramValue(const Params& params, const QString& name);

} // namespace db
