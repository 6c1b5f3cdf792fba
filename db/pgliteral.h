#pragma once

#include <QString>
#include <QVariant>

namespace data {

// A stored value (as SqlDialect::toStorage gives it) as a PostgreSQL constant that the server reads the
// same whatever the session's standard_conforming_strings says: texts and blobs are escape-string
// constants (E'...'), numbers plain, null as NULL. Throws DbError for a text holding a NUL character,
// which the server cannot store.
QString postgresLiteral(const QVariant& stored);

} // namespace data
