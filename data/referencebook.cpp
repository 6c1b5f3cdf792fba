/*
 * Carries out a reference book window's intents on the dataset it was given, each a thin step over
 * the dataset's own calls; only deleteCurrentRow checks its result afterwards.
 */
#include "data/referencebook.h"

#include "db/dataset.h"
#include "db/dberror.h"

namespace data {

void ReferenceBook::open() {
    if (!m_rows.isActive()) m_rows.open();
}

void ReferenceBook::addRow() {
    m_rows.insert();
}

void ReferenceBook::deleteCurrentRow() {
    if (!m_rows.isActive() || m_rows.isEmpty()) return;
    // The key is read before remove(), because afterwards the current row is another one. With no
    // key field named, keyValue stays null and no refusal is detected.
    const db::Field* key = m_keyField.isEmpty() ? nullptr : m_rows.findField(m_keyField);
    const QVariant keyValue = key ? key->value() : QVariant();
    m_rows.remove();
    // A refused delete has been told by the dataset, which read its rows again.
    if (!keyValue.isNull() && m_rows.isActive() && m_rows.findStoredRow(m_keyField, keyValue))
        throw core::AbortError();
}

void ReferenceBook::saveRow() {
    db::PostIfEditing(m_rows);
}

void ReferenceBook::dropUntypedRow() {
    if (m_rows.state() == db::DatasetState::Insert && !m_rows.isModified()) m_rows.cancel();
}

void ReferenceBook::saveOrDropRow() {
    try {
        db::PostIfEditing(m_rows);
    } catch (...) {
        db::CancelIfEditing(m_rows);
        throw;
    }
}

void ReferenceBook::reread() {
    m_rows.refresh();
}

} // namespace data
