#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace db {

class Connection;

// The rows of other tables that refer to a row and keep it from being deleted (rows deleted with it,
// such as an order's own lines, do not count).
struct RowUse {
    QString table; // the referring table
    qint64 count = 0;
};

// Counts, for each reference to `table` that is not deleted with the row, the rows referring to `key`;
// only the tables with at least one such row are returned. Throws DbError.
std::vector<RowUse> rowUses(Connection& db, const QString& table, const QVariant& key);

// "Запись используется в 3 заказах, поэтому удалить её нельзя." for the uses found; empty for none.
QString rowInUseMessage(const std::vector<RowUse>& uses);

} // namespace db
