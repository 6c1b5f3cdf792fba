#pragma once

#include "books/treebook.h"
#include "data/dm.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class QAction;
class QMenu;
class QWidget;
namespace books {
class TfrmHdBk;
class TfrmTreeHB;
} // namespace books

namespace mainwindow {

// The reference books of the program.
enum class BookId { Self, Clients, ItemTypes, Makers, Services, Units, Materials, Works };

// A book shown in the flat reference-book window: its table of the data module, title, columns and key.
struct FlatBook {
    BookId id;
    db::THZTable data::ReferenceBooksArea::*table;
    QString title;
    QStringList fieldNames;
    QStringList captions;
    QString keyField;
};

// A book shown in the tree reference-book window: its table of the data module and its description,
// whose picture folder is the data module's folder named here.
struct TreeBookEntry {
    BookId id;
    db::THZTable data::ReferenceBooksArea::*dataSet;
    books::TreeBook book;
    QString data::TDM::*pictureFolder;
};

// The books of the main window's reference-book menu.
const std::vector<FlatBook>& flatBooks();
const std::vector<TreeBookEntry>& treeBooks();

// The reference-book menu of the main window: the tool button's popup menu, one item per book, each
// opening its book in browsing mode; and the opening of a book for the other pages.
class TReferenceBooks : public QObject {
    Q_OBJECT
public:
    // The menu is made as a child of the main window; the books are the data module's tables, shown in
    // the two reference-book windows.
    TReferenceBooks(QWidget* mainWindow, data::TDM& dm, books::TfrmHdBk& flatWindow,
                    books::TfrmTreeHB& treeWindow);

    data::TDM& dm() const { return m_dm; }
    books::TfrmHdBk& flatWindow() const { return m_flatWindow; }
    books::TfrmTreeHB& treeWindow() const { return m_treeWindow; }

    // Opens a flat book in browsing mode.
    void showFlatBook(BookId id);
    // Opens a tree book in the tree reference-book window; preselect -1 is browsing mode, 0 or a key is
    // selection mode with that entry preselected. Returns the window's result (-1 in browsing mode).
    int showTreeBook(BookId id, int preselect);

    QMenu* pmHB;
    QAction* miSelf;
    QAction* miClnt;
    QAction* miSpr1;
    QAction* miDvcTp;
    QAction* miBrnd;
    QAction* miSrvTp;
    QAction* miSpr2;
    QAction* miUnt;
    QAction* miMat;
    QAction* miWrk;

    void tbHBClick();
    void miSelfClick();
    void miClntClick();
    void miDvcTpClick();
    void miBrndClick();
    void miSrvTpClick();
    void miUntClick();
    void miMatClick();
    void miWrkClick();

private:
    QAction* addItem(const char* name, const QString& caption, void (TReferenceBooks::*handler)());
    QAction* addSeparator(const char* name);

    data::TDM& m_dm;
    books::TfrmHdBk& m_flatWindow;
    books::TfrmTreeHB& m_treeWindow;
};

} // namespace mainwindow
