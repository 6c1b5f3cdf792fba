#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <vector>

#include "db/datasource.h"

namespace pictures {

// A read-only text bound to one field of a data source: shows the field's display text of the current
// row and follows the dataset's row, data, state and opening and closing. Empty without a row.
class TDBText : public QLabel {
    Q_OBJECT

public:
    explicit TDBText(QWidget* parent = nullptr);

    db::DataSource* dataSource() const { return m_dataSource; }
    void setDataSource(db::DataSource* source);
    const QString& dataField() const { return m_dataField; }
    void setDataField(const QString& name);

    // The bound field of the open dataset, or null.
    db::Field* field() const;

private:
    void refresh();

    QPointer<db::DataSource> m_dataSource;
    std::vector<core::Subscription> m_sourceEvents;
    QString m_dataField;
};

} // namespace pictures
