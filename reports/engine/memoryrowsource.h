#pragma once

#include "rowsource.h"

#include <QList>
#include <QVariantList>

namespace reports::engine {

// Rows held in memory: field names and one value list per row, in field order.
class MemoryRowSource : public RowSource {
public:
    explicit MemoryRowSource(const QStringList& fields = {}, const QList<QVariantList>& rows = {});

    void setRows(const QList<QVariantList>& rows);
    void append(const QVariantList& row) { m_rows << row; }
    int rowCount() const { return int(m_rows.size()); }

    void first() override { m_pos = 0; }
    void next() override {
        if (m_pos < m_rows.size()) ++m_pos;
    }
    bool eof() const override { return m_pos >= m_rows.size(); }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(const QString& field) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    qsizetype m_pos = 0;
};

} // namespace reports::engine
