#pragma once

#include "datasourcelink.h"

#include <QPlainTextEdit>
#include <QString>
#include <vector>

namespace db {
class Field;
}

namespace controls {

// A text area bound to one text field of a data source. It shows the field's text and follows the
// dataset's row and data. A key that changes the text puts the dataset into edit state (when the source
// allows it) and is swallowed when the field cannot be changed; the typed text is written into the field
// when the area loses the focus, or when the window asks for it before saving the row. Esc puts the
// field's text back.
class TDBMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TDBMemo(QWidget* parent = nullptr);

    db::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataSource(db::DataSource* source);
    const QString& dataField() const { return m_dataField; }
    void setDataField(const QString& name);
    // The bound field of the open dataset, or null.
    db::Field* field() const;

    // Writes typed text that is still pending into the field now. False when the field refused it.
    bool updateRecord();
    // Shows the field's text again and drops the typed text.
    void reset();
    // Text has been typed since the field's text was last shown.
    bool isModified() const { return m_modified; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool canModify() const;
    bool startEditing();
    void showValue();
    void updateEditable();

    TDataSourceLink m_link;
    std::vector<core::Subscription> m_linkEvents;
    core::Subscription m_stateLink;
    QString m_dataField;
    bool m_modified = false;
    bool m_showing = false;
};

} // namespace controls
