#pragma once

#include "db/datasource.h"

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace books {

// A drop-down list of one field of a dataset (its list source), each entry carrying the value of the
// row's key field: the quick search of the flat reference-book window. The entries are read again
// whenever the list source changes or the list is opened, so rows added meanwhile are offered too.
// Typing letters in the closed box jumps to the first entry that starts with them, as choosing it
// from the list does.
class TQuickSearchCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TQuickSearchCombo(QWidget* parent = nullptr);

    void setListSource(db::DataSource* source);
    db::DataSource* listSource() const { return m_source; }
    // The field shown in the list and the field whose value identifies an entry; either empty leaves
    // the list empty.
    void setFields(const QString& listField, const QString& keyField);
    const QString& listField() const { return m_listField; }
    const QString& keyField() const { return m_keyField; }

    // The key of the chosen entry; null when none is chosen.
    QVariant keyValue() const;
    // Chooses the first entry with this key; a key no entry has leaves none chosen.
    void setKeyValue(const QVariant& key);
    // The list source's row of the chosen entry as it was when the list was read (0: none).
    db::Bookmark chosenBookmark() const;

    // Reads the entries from the list source again, keeping the chosen key.
    void reload();

    void showPopup() override;
    void hidePopup() override;

signals:
    // The list was closed, whether an entry was chosen or not; told once a chosen entry is the box's own.
    void closeUp();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    QPointer<db::DataSource> m_source;
    core::Subscription m_sourceChanged;
    QString m_listField;
    QString m_keyField;
};

} // namespace books
