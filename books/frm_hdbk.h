#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
namespace core {
class Dialogs;
} // namespace core
namespace controls {
class TOrvelDBGrid;
} // namespace controls

namespace db {
class Dataset;
class DataSource;
class Field;
} // namespace db

namespace books {

class TQuickSearchCombo;

// The flat reference-book window: one table of a reference book as an editable grid, with adding and
// deleting rows and a quick search on any shown column. The caller passes the dataset, the columns and
// the title on every showing; the window keeps nothing between showings. Opened in selection mode it
// has OK and Cancel and returns a field of the row the user chose.
class TfrmHdBk : public QDialog {
    Q_OBJECT
public:
    // `dialogs`: the dialog service, given to the window and its controls (it outlives the window).
    explicit TfrmHdBk(const core::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TfrmHdBk() override;

    // Shows the dataset modally with one grid column per field (titled by the caption of the same
    // position). An empty selectField is browsing mode, which returns 0; otherwise the value of
    // selectField in the current row when the user confirmed (OK or a double click) and it is not
    // null, else 0. Edits are saved as they are posted, whatever the result.
    QVariant ShowHdBk(db::Dataset* DataSet, const QStringList& FieldNames, const QStringList& Captions,
                      const QString& Title, const QString& KeyField, const QString& SelectField = QString());

    QToolBar* ToolBar1;
    QToolButton* btAdd;
    QToolButton* btDel;
    QWidget* pnlFind;
    QLabel* lbFind;
    QLabel* lbFind1;
    TQuickSearchCombo* lcbHdBkFind;
    controls::TOrvelDBGrid* dbg;
    QWidget* pnlBtn;
    QPushButton* btOk;
    QPushButton* btCancel;
    QMenu* pmFind;
    db::DataSource* DtSourc;
    db::DataSource* ds_lcb;

    void btAddClick();
    void btDelClick();
    void btOkClick();
    void btCancelClick();
    void dbgDblClick();
    void lbFindClick();
    void lcbFindCloseUp();
    // Saves a row left in edit or insert state; runs whenever the window closes.
    void FormClose();
    // The search switch shared by every entry of pmFind: searches the column of the entry's tag.
    void pmFindClick(QAction* item);

    // Set by OK or a double click during this showing.
    bool accepted() const { return m_accepted; }
    // The column the quick search works on (the combo's tag); -1 before the first switch.
    int findColumn() const { return m_findColumn; }
    bool selectionMode() const { return !m_selectField.isEmpty(); }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void buildButtonPanel();
    // The shown dataset's field searched by the quick search, or nullptr.
    db::Field* findField() const;
    // A chosen entry of a searched data or calculated field moves the grid to its row.
    void lcbHdBkFindChoose();
    // A new row nobody has typed into is dropped when the grid is left.
    void dbgExit();
    void setColumns(const QStringList& fieldNames, const QStringList& captions);

    QStringList m_fieldNames;
    QString m_keyField;
    QString m_selectField;
    bool m_accepted = false;
    int m_findColumn = -1;
};

} // namespace books
