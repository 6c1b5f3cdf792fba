#pragma once

#include "datasourcelink.h"

#include <QComboBox>
#include <QString>
#include <QVariant>
#include <vector>

namespace db {
class Field;
}

namespace controls {

// A drop-down list bound to a key field of a data source: it lists the rows of another table by their
// shown field and keeps the bound field on the chosen row's key. The list is read afresh whenever the
// table changes and each time it drops down, so new rows show at once. Choosing a row puts the dataset
// into edit state (when the source allows it) and writes the key; a key that names no listed row shows
// an empty box.
class TDBLookupComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);

    // --- the bound field
    db::DataSource* dataSource() const { return m_dataLink.dataSource(); }
    void setDataSource(db::DataSource* source);
    const QString& dataField() const { return m_dataField; }
    void setDataField(const QString& name);
    // The bound field of the open dataset, or null.
    db::Field* field() const;

    // --- the listed table
    db::DataSource* listSource() const { return m_listLink.dataSource(); }
    void setListSource(db::DataSource* source);
    const QString& keyField() const { return m_keyField; }
    void setKeyField(const QString& name);
    const QString& listField() const { return m_listField; }
    void setListField(const QString& name);

    // The key of the row shown (null when none).
    QVariant keyValue() const;

    void showPopup() override;

private:
    void fillList();
    void showValue();
    void updateEnabled();
    void chosen(int index);

    TDataSourceLink m_dataLink;
    TDataSourceLink m_listLink;
    std::vector<core::Subscription> m_linkEvents;
    core::Subscription m_stateLink;
    QString m_dataField;
    QString m_keyField;
    QString m_listField;
};

} // namespace controls
