#pragma once

#include "core/event.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QKeyEvent;
class QLineEdit;

namespace db {
class DataSource;
class Field;
} // namespace db

namespace controls {

// The binding of a text control to one field of a data source, shared by the bound edits. It holds the
// data source and the field name, follows the dataset's row, data, state and opening and closing, keeps
// the control read-only while the field cannot be changed, puts the dataset into edit state when the user
// types and writes a value into the field. How the value is shown and read stays with the control: the
// link raises `OnShowValue` whenever the control should show the field's value again.
class TFieldDataLink {
public:
    // Decides about a typed printable character: whether it changes the text.
    using TypedKeyFilter = bool (*)(const QKeyEvent* event);

    explicit TFieldDataLink(QLineEdit* control);

    // The control should show the field's value again.
    core::Event<> OnShowValue;

    db::DataSource* dataSource() const { return m_dataSource; }
    void setDataSource(db::DataSource* source);
    const QString& dataField() const { return m_dataField; }
    void setDataField(const QString& name);

    // The user's read-only switch; the control is also read-only while the field cannot be changed.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    // The bound field of the open dataset, or null.
    db::Field* field() const;
    // Whether the user may change the field now: it is a data field that is not read-only, and the
    // dataset is in edit state or may be put into it.
    bool canModify() const;
    // Makes the control read-only while the field cannot be changed.
    void updateEditable();

    // Puts the dataset into edit state when it is not yet; a refusal is told to the user. False when the
    // field cannot be changed now.
    bool startEditing();
    // For a key pressed in the control: a key that would change the text puts the dataset into edit
    // state. False when the key must be swallowed because the field cannot be changed.
    bool keyAllowed(const QKeyEvent* event, TypedKeyFilter typedChanges = nullptr);
    // Esc while the control holds a pending change shows the field's value again and selects it. True
    // when the key was used so.
    bool restoreOnEscape(QKeyEvent* event);
    // Puts the dataset into edit state and lets `write` put the control's value into the field. When the
    // dataset or the field refuses, the user is told and the field's value is shown again; false then.
    bool writeField(const std::function<void(db::Field& field)>& write);

    // Whether a key would change the text of a line edit; `typedChanges`, when given, has the last word on
    // a typed printable character.
    static bool changesText(const QKeyEvent* event, TypedKeyFilter typedChanges = nullptr);

private:
    void showValue() { OnShowValue(); }
    void refresh();

    QLineEdit* m_control;
    QPointer<db::DataSource> m_dataSource;
    std::vector<core::Subscription> m_sourceEvents;
    QString m_dataField;
    bool m_readOnly = false;
};

} // namespace controls
