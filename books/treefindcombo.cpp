/*
 * Shows the rows of a data source's dataset in a combo box. DatasetListModel gives one field's
 * display text per row and the key field's value under Qt::UserRole, and TTreeFindCombo uses it as
 * its model. The list is read again on setListSource and each time the popup opens. The chosen key
 * lives in m_key and is shown by finding its first matching row. Activating an entry stores its
 * key and emits keyChosen; closing a popup it opened emits closeUp once.
 */
#include "treefindcombo.h"

#include "db/datasource.h"

#include <QAbstractListModel>
#include <QListView>

namespace books {

// The rows of a dataset as a list: the shown text of one field, and the value of a key field. Read
// again only when asked (the list is open only while nothing else changes the dataset).
class DatasetListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void load(db::Dataset* ds, const QString& listField, const QString& keyField) {
        // The reset makes views drop the old rows. Without a list field or an active dataset, the
        // count is 0.
        beginResetModel();
        m_ds = ds;
        m_list = ds ? ds->findField(listField) : nullptr;
        m_key = ds ? ds->findField(keyField) : nullptr;
        m_rows = ds && ds->isActive() && m_list ? ds->recordCount() : 0;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_rows;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Rows past the dataset's current count give nothing, even if m_rows is larger.
        if (!m_ds || !index.isValid() || index.row() >= m_ds->recordCount()) return QVariant();
        if (role == Qt::DisplayRole || role == Qt::EditRole) return m_ds->displayTextAt(index.row(), *m_list);
        if (role == Qt::UserRole) return m_key ? m_ds->valueAt(index.row(), *m_key) : QVariant();
        return QVariant();
    }
    // A linear search returns the first row whose key is equal, or -1 for a null key or no match;
    // setCurrentIndex(-1) then shows nothing.
    int rowOfKey(const QVariant& key) const {
        if (!m_ds || !m_key || key.isNull()) return -1;
        for (int r = 0; r < m_rows && r < m_ds->recordCount(); ++r)
            if (m_ds->valueAt(r, *m_key) == key) return r;
        return -1;
    }

private:
    db::Dataset* m_ds = nullptr;
    db::Field* m_list = nullptr;
    db::Field* m_key = nullptr;
    int m_rows = 0;
};

TTreeFindCombo::TTreeFindCombo(QWidget* parent) : QComboBox(parent), m_model(new DatasetListModel(this)) {
    setModel(m_model);
    auto* list = new QListView(this);
    list->setUniformItemSizes(true);
    setView(list);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMaxVisibleItems(16);
    connect(this, &QComboBox::activated, this, [this](int row) {
        m_key = itemData(row, Qt::UserRole);
        emit keyChosen(m_key);
    });
}

void TTreeFindCombo::setListSource(db::DataSource* source) {
    m_source = source;
    reload();
}

void TTreeFindCombo::setKeyValue(const QVariant& key) {
    // A null or zero key means none chosen; for example, setKeyValue(0) clears the box.
    m_key = key.isNull() || key.toLongLong() == 0 ? QVariant() : key;
    showChosen();
}

void TTreeFindCombo::reload() {
    m_model->load(m_source ? m_source->dataSet() : nullptr, m_listField, m_keyField);
    showChosen();
}

void TTreeFindCombo::showChosen() {
    setCurrentIndex(m_model->rowOfKey(m_key));
}

void TTreeFindCombo::showPopup() {
    reload();
    m_popupOpen = true;
    QComboBox::showPopup();
}

void TTreeFindCombo::hidePopup() {
    QComboBox::hidePopup();
    // hidePopup also runs when no popup is open, so closeUp is emitted only for a popup that
    // showPopup opened.
    if (!m_popupOpen) return;
    m_popupOpen = false;
    emit closeUp();
}

} // namespace books
