#pragma once

#include "data/dm.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// A book shown in the flat reference-book window: its table of the data module, title, columns and key.
struct FlatBook {
    const char* item; // the menu item that opens it
    data::THZTable data::TDM::*table;
    QString title;
    QStringList fieldNames;
    QStringList captions;
    QString keyField;
};

// A book shown in the tree reference-book window, with everything its open operation takes.
struct TreeBook {
    const char* item;
    QString tableName;
    data::THZTable data::TDM::*dataSet;
    QString title;
    QStringList fieldNames;
    QStringList captions;
    QString keyField;
    QString parentField;
    QString nameField;
    QString folderField;
    QString classField;
    const QString* pictureFolder; // one of the program's picture folders, known once the paths are set
    int editable;
};

// The books of the main window's reference-book menu.
const std::vector<FlatBook>& flatBooks();
const std::vector<TreeBook>& treeBooks();

// Opens a tree book in the tree reference-book window; preselect -1 is browsing mode, 0 or a key is
// selection mode with that entry preselected. Returns the window's result (-1 in browsing mode).
int showTreeBook(const TreeBook& book, int preselect);

// The reference-book menu of the main window: the tool button's popup menu, one item per book, each
// opening its book in browsing mode.
class TReferenceBooks : public QObject {
    Q_OBJECT
public:
    // The menu is made as a child of the main window.
    explicit TReferenceBooks(QWidget* mainWindow);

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
};
