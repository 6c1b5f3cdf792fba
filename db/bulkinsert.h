#pragma once

#include <QVariant>
#include <vector>

namespace db {

// Many rows inserted into one table (Connection::bulkInsert). Rows may be held back and written in
// batches; finish() writes the rest. Throws DbError with the engine's message.
class BulkInsert {
public:
    virtual ~BulkInsert() = default;
    // Adds one row, its values in the order of the columns. Returns the new row's key when the insert was
    // made with a key column (the row is then written at once), else 0.
    virtual qint64 add(const std::vector<QVariant>& values) = 0;
    // Writes the rows held back.
    virtual void finish() = 0;
};

} // namespace db
