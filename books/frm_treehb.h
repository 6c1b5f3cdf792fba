#pragma once

#include "treebook.h"

#include "db/datasource.h"

#include <QDialog>
#include <QHash>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class QWidget;

namespace core {
class Dialogs;
} // namespace core
namespace db {
class Connection;
}

namespace data {
class TreeReferenceBook;
}

namespace books {
class TreeGridRules;
} // namespace books

// The tree reference-book window: a book whose rows are organised in folders (materials, works). The
// folder tree on the left, the rows of the selected folder in the grid, the picture of the current row
// on the right. It creates, renames, moves and deletes folders, adds and deletes elements, keeps the
// folder rules while rows are edited in the grid, and in selection mode gives back the chosen element.
// One instance (frmTreeHB) is configured anew by every ShowTreeHB.
namespace pictures {
class TframDBImg;
} // namespace pictures

namespace books {

class TTreeFindCombo;
class TTreeFolderView;
class TTreeHBGrid;

class TfrmTreeHB : public QDialog {
    Q_OBJECT
public:
    // `dialogs`: the dialog service, given to the window, its controls and its rules (it outlives the
    // window).
    explicit TfrmTreeHB(const core::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TfrmTreeHB() override;

    // Shows the book (its rows are those of DataSet, its statements run on the dataset's connection)
    // modally and returns -1 in browse mode (Preselect below 0); in selection mode the key of the element
    // chosen with OK or a double-click (the dataset stays on it), else 0. The dataset's handlers, filter
    // text and filter state are as before when it returns.
    int ShowTreeHB(db::Dataset& DataSet, const books::TreeBook& Book, int Preselect);

    // The key a tree node stands for (0: "Все", the top level).
    static int nodeKey(const QTreeWidgetItem* node);
    // The node of a folder, nullptr when the tree has none.
    QTreeWidgetItem* nodeOf(int key) const { return m_nodes.value(key); }
    // The format of a row dragged from the grid to the tree.
    static QString dragFormat();

    // --- components
    QToolBar* tb;
    QToolButton* btAdd;
    QToolButton* btDel;
    QToolButton* btShowTV;
    QToolButton* btUp;
    QWidget* pnlFind;
    QLabel* lbFind;
    QLabel* lbFind1;
    TTreeFindCombo* lcbFind;
    QToolButton* btShowFoto;
    QToolBar* tbColsSel;
    QLabel* lbDbgColCapt;
    QWidget* pnlDbgCols;
    QSplitter* spltrTree;
    QSplitter* spltrFoto;
    TTreeFolderView* tv;
    TTreeHBGrid* dbg;
    QFrame* pnlFoto;
    pictures::TframDBImg* framImg;
    QWidget* pnlBtn;
    QPushButton* btOk;
    QPushButton* btCancel;
    QMenu* pmtv;
    QAction* miNewNode;
    QAction* miRenNode;
    QAction* miDelNode;
    QMenu* pmFind;
    db::DataSource* dsrc;
    db::DataSource* ds_lcb;

    // --- handlers
    void btAddClick();
    void btDelClick();
    void btOkClick();
    void btCancelClick();
    void btUpClick();
    void btShowTVClick();
    void btShowFotoClick();
    void dbgDblClick();
    void dbgDrawColumnCell(QPainter* painter, const QRect& rect, int column, const QModelIndex& index);
    void dbgTitleClick(int column);
    void dbgGetBtnParams();
    void lbFindClick();
    void lcbFindClosePopup();
    void miNewNodeClick();
    void miRenNodeClick();
    void miDelNodeClick();
    void pmtvPopup();
    void tvChange(QTreeWidgetItem* node, QTreeWidgetItem* previous);
    bool tvChanging();
    bool tvDragOver(const QMimeData* mime) const;
    void tvDragDrop(QTreeWidgetItem* target, const QMimeData* mime);
    bool tvEdited(QTreeWidgetItem* node, const QString& text);
    void tvOnAdd(QTreeWidgetItem* node);
    void FormWindowStateChange();
    // A search entry of pmFind (its tag: the column number from 1).
    void pmFindItemClick(int tag);
    // A column check box.
    void cbColClick(QCheckBox* box);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void buildToolBars();
    void buildPanels();
    void buildMenus();

    // One showing.
    void openBook(db::Dataset& dataSet, int preselect);
    void closeBook();
    void installRules();
    void buildColumns(const QStringList& fieldNames, const QStringList& captions);
    void buildColumnCheckBoxes();
    void colourSortedColumn();
    void positionOn(int key);
    void applyShowStates();

    // The folder tree.
    void buildTree();
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& text, int key, bool special);
    void selectNode(QTreeWidgetItem* node);
    void selectNodeQuietly(QTreeWidgetItem* node);
    int folderKey() const { return m_folderKey; }
    void filterToFolder(int key);
    void setNodeImages(QTreeWidgetItem* node, bool special);

    // Grid helpers.
    db::Field* fieldOfColumn(int column) const;
    QString gridFieldName() const;
    bool isFolderRow() const;
    void runAfterScroll();
    void reopenDataset();

    // The picture panel: every call to the picture frame is here, in one place.
    void pictureAttach(const QString& folder);
    void pictureDetach();
    void pictureSetEditable(bool on);
    void pictureSetPaused(bool on);
    void pictureRowDeleted(int key);

    // State of one showing.
    db::Dataset* m_ds = nullptr;
    books::TreeBook m_book;
    bool m_selecting = false;
    bool m_editable = false;
    int m_result = -1;
    int m_folderKey = 0;
    bool m_firstFilterDone = true;
    // The book's intents, for one showing.
    std::unique_ptr<data::TreeReferenceBook> m_tree;
    const core::Dialogs& m_dialogs;
    std::unique_ptr<books::TreeGridRules> m_rules;
    core::Subscription m_gridDrawCell;
    QString m_savedFilterText;
    bool m_savedFiltered = false;
    bool m_showing = false;
    QHash<int, QTreeWidgetItem*> m_nodes;
    int m_searchTag = 0;
    QList<QCheckBox*> m_colBoxes;
};

} // namespace books
