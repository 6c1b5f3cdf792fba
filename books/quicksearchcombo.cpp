#include "quicksearchcombo.h"

#include "core/windowdialogs.h"
#include "db/datasource.h"

#include <QAbstractItemView>
#include <QFocusEvent>

namespace {
constexpr int BookmarkRole = Qt::UserRole + 1;
} // namespace

namespace books {

TQuickSearchCombo::TQuickSearchCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Row lines between the entries of the list.
    view()->setStyleSheet(
        QStringLiteral("QAbstractItemView::item { border-bottom: 1px solid palette(mid); }"));
}

void TQuickSearchCombo::setListSource(db::DataSource* source) {
    m_source = source;
    m_sourceChanged =
        source ? source->datasetChanged.subscribe([this] { core::reportErrors(this, [this] { reload(); }); })
               : core::Subscription();
    reload();
}

void TQuickSearchCombo::setFields(const QString& listField, const QString& keyField) {
    m_listField = listField;
    m_keyField = keyField;
    reload();
}

QVariant TQuickSearchCombo::keyValue() const {
    return currentIndex() < 0 ? QVariant() : itemData(currentIndex());
}

void TQuickSearchCombo::setKeyValue(const QVariant& key) {
    int found = -1;
    if (!key.isNull())
        for (int i = 0; i < count() && found < 0; ++i)
            if (db::compareValues(itemData(i), key) == 0) found = i;
    setCurrentIndex(found);
}

db::Bookmark TQuickSearchCombo::chosenBookmark() const {
    return currentIndex() < 0 ? 0 : itemData(currentIndex(), BookmarkRole).toULongLong();
}

void TQuickSearchCombo::reload() {
    const QVariant chosen = keyValue();
    const QSignalBlocker quiet(this);
    clear();
    db::Dataset* ds = m_source ? m_source->dataSet() : nullptr;
    if (!ds || !ds->isActive() || m_listField.isEmpty() || m_keyField.isEmpty()) return;
    const db::Field* shown = ds->findField(m_listField);
    const db::Field* key = ds->findField(m_keyField);
    if (!shown || !key) return;
    for (int row = 0; row < ds->recordCount(); ++row) {
        addItem(ds->displayTextAt(row, *shown), ds->valueAt(row, *key));
        setItemData(count() - 1, QVariant::fromValue(ds->rowAt(row)->id), BookmarkRole);
    }
    setKeyValue(chosen);
}

void TQuickSearchCombo::showPopup() {
    core::reportErrors(this, [this] { reload(); });
    QComboBox::showPopup();
}

void TQuickSearchCombo::hidePopup() {
    // The box also hides a list that is not open (when it is hidden itself): that closes nothing.
    const bool wasOpen = view()->window()->isVisible();
    QComboBox::hidePopup();
    // The list is hidden before the entry chosen in it becomes the box's own: the close is told once
    // that has happened.
    if (wasOpen) QMetaObject::invokeMethod(this, &TQuickSearchCombo::closeUp, Qt::QueuedConnection);
}

void TQuickSearchCombo::focusInEvent(QFocusEvent* event) {
    // Letters typed in the closed box search the rows as they are now. The focus that comes back from
    // the list finds the entries as the list showed them: the chosen one is taken from there.
    if (event->reason() != Qt::PopupFocusReason) core::reportErrors(this, [this] { reload(); });
    QComboBox::focusInEvent(event);
}

} // namespace books
