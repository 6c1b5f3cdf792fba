#pragma once

#include "db/params.h"
#include "db/pgtypes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace db {

// A statement for libpq's PQexecParams: the SQL with each :name turned into a numbered parameter ($1,
// $2, ...; a name used twice is one parameter), and the values bound as typed parameters —
// never written into the statement. The type is taken from the value: whole numbers and yes/no (kept
// as 0/1) int8, reals float8, money numeric (its exact raw integer), dates with times timestamp, bytes
// bytea (sent as they are), other values text; a null has no type and takes the one its place needs.
struct PgStatement {
    QByteArray sql;
    std::vector<unsigned int> types; // the server's type numbers (pgtype), 0 for none
    std::vector<QByteArray> data;
    std::vector<const char*> values; // into data; nullptr for a null
    std::vector<int> lengths;
    std::vector<int> formats; // 0 text, 1 binary
    int count() const { return int(types.size()); }
};

// Throws DbError for a text holding the NUL character, which the server cannot store.
PgStatement bindPgParameters(const QString& sql, const Params& params);

// One value as a parameter: its type and its text (or bytes for bytea); a null gives type 0 and a null
// text. Throws DbError for a text holding NUL.
struct PgValue {
    unsigned int type = 0;
    QByteArray text;
    bool null = true;
    bool binary = false;
};
PgValue pgValue(const QVariant& value);

} // namespace db
