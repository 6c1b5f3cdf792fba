#pragma once

#include "fielddatalink.h"
#include "orveldateedit.h"

#include <QString>

namespace controls {

// The date edit bound to a date field. It shows the field's date and follows the dataset's row, data and
// state. A key that changes the text puts the dataset into edit state when the source allows auto-edit
// (and is swallowed when the field cannot be changed), so the typed text counts as a pending change;
// a committed date is written into the field (a null date clears it) and OnDataUpdate runs. Esc puts
// the field's value back. The text always shows the current row's value unless the user is typing: a
// refused text returns to the field's value, whichever row the dataset has moved to meanwhile.
class TOrvelDBDateEdit : public TCustomOrvelDateEdit {
    Q_OBJECT

public:
    explicit TOrvelDBDateEdit(QWidget* parent = nullptr);

    db::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataSource(db::DataSource* source) { m_link.setDataSource(source); }
    const QString& dataField() const { return m_link.dataField(); }
    void setDataField(const QString& name) { m_link.setDataField(name); }

    // The user's read-only switch; the edit is also read-only while the field cannot be changed.
    bool readOnly() const { return m_link.readOnly(); }
    void setReadOnly(bool on) { m_link.setReadOnly(on); }

    // The bound field of the open dataset, or null.
    db::Field* field() const { return m_link.field(); }

    // Commits a date that is still pending in the text, as leaving the control does. Windows call it
    // before they save the row themselves.
    void updateRecord();
    // Shows the field's date again and drops the typed text.
    void reset();

    // Runs after a committed date has been written into the field.
    NotifyHandler OnDataUpdate;

protected:
    void userDateAccepted(const QDate& date) override;
    bool canEditText() const override;
    void showAcceptedDate() override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QDate fieldDate() const;
    void dataChange();

    TFieldDataLink m_link;
    core::Subscription m_showValue;
};

} // namespace controls
