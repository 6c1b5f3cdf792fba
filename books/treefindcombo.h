#pragma once

#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace db {
class DataSource;
}

namespace books {

class DatasetListModel;

// The quick-search list of the tree window: a drop-down list of one field of a dataset (the rows the
// dataset shows, in its order), each entry standing for the value of a key field of its row. The list
// is read from the dataset each time it opens.
class TTreeFindCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TTreeFindCombo(QWidget* parent = nullptr);

    // The list's dataset (nullptr: an empty list), the field it shows and the field its keys come from.
    void setListSource(db::DataSource* source);
    db::DataSource* listSource() const { return m_source; }
    void setListField(const QString& field) { m_listField = field; }
    const QString& listField() const { return m_listField; }
    void setKeyField(const QString& field) { m_keyField = field; }
    const QString& keyField() const { return m_keyField; }

    // The key of the chosen entry; null or 0 chooses none.
    QVariant keyValue() const { return m_key; }
    void setKeyValue(const QVariant& key);

    bool popupOpen() const { return m_popupOpen; }
    void showPopup() override;
    void hidePopup() override;

signals:
    // The user chose an entry.
    void keyChosen(const QVariant& key);
    // The list closed, whatever was chosen.
    void closeUp();

private:
    void reload();
    void showChosen();

    DatasetListModel* m_model;
    QPointer<db::DataSource> m_source;
    QString m_listField;
    QString m_keyField;
    QVariant m_key;
    bool m_popupOpen = false;
};

} // namespace books
