#pragma once

#include "fielddatalink.h"

#include <QLineEdit>
#include <QString>

namespace controls {

// A text box bound to one field of a data source. It shows the field's display text (the plain text
// while it has the focus and the field can be changed) and follows the dataset's row, data and state.
// A key that changes the text puts the dataset into edit state when the source allows auto-edit; a key
// that would change the text of a field that cannot be edited is swallowed. The typed text is written
// into the field when the user presses Enter or leaves the box; a text the field refuses is told to the
// user and the field's value comes back. Esc puts the field's value back.
class TDBEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TDBEdit(QWidget* parent = nullptr);

    db::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataSource(db::DataSource* source) { m_link.setDataSource(source); }
    const QString& dataField() const { return m_link.dataField(); }
    void setDataField(const QString& name) { m_link.setDataField(name); }

    // The user's read-only switch; the box is also read-only while the field cannot be changed.
    bool readOnly() const { return m_link.readOnly(); }
    void setReadOnly(bool on);

    // The bound field of the open dataset, or null.
    db::Field* field() const { return m_link.field(); }

    // Writes typed text that is still pending into the field now, as leaving the box does. Windows call
    // it before they save the row themselves. False when the field refused the text.
    bool updateRecord();
    // Shows the field's value again and drops the typed text.
    void reset();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void dataChange();

    TFieldDataLink m_link;
    core::Subscription m_showValue;
};

} // namespace controls
