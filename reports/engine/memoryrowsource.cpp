/*
 * Defines the out-of-line members of an in-memory RowSource whose cursor, m_pos, is an index into
 * m_rows.
 */
#include "memoryrowsource.h"

namespace reports::engine {

MemoryRowSource::MemoryRowSource(const QStringList& fields, const QList<QVariantList>& rows)
    : m_fields(fields), m_rows(rows) {}

void MemoryRowSource::setRows(const QList<QVariantList>& rows) {
    m_rows = rows;
    // Replacing the rows also rewinds the cursor to the first row.
    m_pos = 0;
}

QVariant MemoryRowSource::value(const QString& field) const {
    if (eof()) return {};
    const int column = int(indexOfField(m_fields, field));
    const QVariantList& row = m_rows.at(m_pos);
    // A row shorter than the field list reads its missing values as empty.
    return column >= 0 && column < row.size() ? row.at(column) : QVariant();
}

} // namespace reports::engine
