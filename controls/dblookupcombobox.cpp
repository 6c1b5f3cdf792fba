/*
 * Binds a non-editable combo box to two data sources through two links: one supplies the rows
 * listed, with each row's key as item data and its list field as text, and the other supplies the
 * field whose value picks the item. Link events rebuild the list or pick the item again, and
 * fillList always ends with showValue, so a rebuilt list is matched against the field's current
 * value. A user's choice goes through chosen, which writes the key into the field and then picks
 * the item from the field again. The box's signals are blocked while it refills or reselects, so
 * those changes emit nothing.
 */
#include "dblookupcombobox.h"

#include "core/windowdialogs.h"
#include "db/datasource.h"

namespace controls {

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    // Opening or closing the dataset changes whether field() finds a field, so the shown item is
    // chosen again.
    m_linkEvents.push_back(m_dataLink.OnActiveChange.subscribe([this] { showValue(); }));
    m_linkEvents.push_back(m_dataLink.OnDataChange.subscribe([this](db::Field* changed) {
        // A null field means the whole row changed; a change to some other field of the row leaves
        // the box alone.
        if (!changed || changed == field()) showValue();
    }));
    m_linkEvents.push_back(m_listLink.OnActiveChange.subscribe([this] { fillList(); }));
    m_linkEvents.push_back(m_listLink.OnDataChange.subscribe([this](db::Field* changed) {
        // Only whole-row or dataset changes refill the list here; showPopup refills it anyway each
        // time the list drops down.
        if (!changed) fillList();
    }));
    // activated comes only from a user's choice, not from setCurrentIndex, so picking an item in
    // code never writes the field.
    connect(this, &QComboBox::activated, this, &TDBLookupComboBox::chosen);
    // With no source set yet, field() is null, so the box starts disabled.
    updateEnabled();
}

void TDBLookupComboBox::setDataSource(db::DataSource* source) {
    m_dataLink.setDataSource(source);
    // The new Subscription replaces the one held for the previous source; a null source leaves an
    // empty one in its place.
    m_stateLink = source ? source->stateChanged.subscribe([this] { updateEnabled(); }) : core::Subscription();
    showValue();
}

void TDBLookupComboBox::setDataField(const QString& name) {
    m_dataField = name;
    showValue();
}

void TDBLookupComboBox::setListSource(db::DataSource* source) {
    m_listLink.setDataSource(source);
    fillList();
}

void TDBLookupComboBox::setKeyField(const QString& name) {
    m_keyField = name;
    fillList();
}

void TDBLookupComboBox::setListField(const QString& name) {
    m_listField = name;
    fillList();
}

db::Field* TDBLookupComboBox::field() const {
    db::Dataset* ds = m_dataLink.dataSet();
    if (!ds || !ds->isActive() || m_dataField.isEmpty()) return nullptr;
    return ds->findField(m_dataField);
}

QVariant TDBLookupComboBox::keyValue() const {
    // With no item selected (index -1, as when the key names no listed row) the result is an
    // invalid QVariant.
    return currentIndex() < 0 ? QVariant() : currentData();
}

void TDBLookupComboBox::showPopup() {
    // Refilled before dropping down so that rows added to the table since the last refill appear.
    fillList();
    QComboBox::showPopup();
}

// The rows as the table shows them now, each with its key.
void TDBLookupComboBox::fillList() {
    // Without the blocker, clear() and each addItem could emit currentIndexChanged to outside
    // listeners.
    const QSignalBlocker quiet(this);
    clear();
    const db::Dataset* list = m_listLink.dataSet();
    // Any missing piece (no open list dataset, an empty key or list field name, or a name not
    // found) leaves the list empty, and showValue then selects nothing.
    if (list && list->isActive() && !m_keyField.isEmpty() && !m_listField.isEmpty()) {
        const db::Field* key = list->findField(m_keyField);
        const db::Field* shown = list->findField(m_listField);
        if (key && shown)
            for (int i = 0; i < list->recordCount(); ++i)
                addItem(list->displayTextAt(i, *shown), list->valueAt(i, *key));
    }
    // clear() dropped the old selection, so the item for the field's key is looked up again in the
    // new list.
    showValue();
}

void TDBLookupComboBox::showValue() {
    const QSignalBlocker quiet(this);
    int index = -1;
    if (const db::Field* f = field(); f && !f->isNull()) {
        const QVariant key = f->value();
        // Stops at the first item whose key compares equal, so with duplicate keys the earlier row
        // wins; no match keeps -1 and the box shows empty.
        for (int i = 0; i < count() && index < 0; ++i)
            if (db::compareValues(itemData(i), key) == 0) index = i;
    }
    setCurrentIndex(index);
    updateEnabled();
}

void TDBLookupComboBox::updateEnabled() {
    const db::Field* f = field();
    const db::Dataset* ds = f ? f->dataset() : nullptr;
    // Enabled only for a writable data field whose dataset is already editing, or whose source has
    // autoEdit and whose dataset permits modification.
    setEnabled(f && f->isData() && !f->readOnly &&
               (ds->isEditing() || (dataSource()->autoEdit && ds->canModify())));
}

void TDBLookupComboBox::chosen(int index) {
    db::Field* f = field();
    if (!f) return;
    const QVariant key = itemData(index);
    // Choosing the row already bound writes nothing, so the dataset is not put into edit state for
    // no change.
    if (db::compareValues(f->value(), key) == 0) return;
    // A failure in edit() or setValue() is shown to the user here instead of propagating out of
    // the signal handler.
    core::reportErrors(this, [&] {
        db::Dataset* ds = f->dataset();
        if (!ds->isEditing()) ds->edit();
        f->setValue(key);
    });
    // Picks the item from the field again: after a refused write the box goes back to the field's
    // old key.
    showValue();
}

} // namespace controls
