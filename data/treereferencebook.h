#pragma once

#include "data/referencebook.h"
#include "data/treebook.h"
#include "data/treefolderstatements.h"
#include "data/treemover.h"

namespace data {

// A reference book whose rows lie in folders (materials, works), as the tree window changes it: the
// intents of a flat book, and those on its folders. The folder rules that hold while the grid edits rows
// are the window's (books::TreeGridRules); a change made through these intents is the window's own.
class TreeReferenceBook : public ReferenceBook {
public:
    // Throws core::DbError when the dataset has no connection or a name of the book is no plain identifier.
    TreeReferenceBook(db::Dataset& rows, const TreeBook& book);

    const TreeBook& book() const { return m_book; }
    // The statements that read the folder tree.
    const TreeFolderStatements& statements() const { return m_statements; }

    // Makes a folder "Новый" inside the folder with the key (0: the top) and returns its key.
    // core::AbortError when its save was refused (the user has been told).
    int addFolder(int parentKey);
    // Gives a folder another name, in the database; reread() shows it in the rows.
    void renameFolder(int key, const QString& name);
    // Deletes the folder with the key, which the caller has checked holds nothing. False when it is not
    // among the rows or the database refused the delete (the user has been told).
    bool deleteFolder(int key);
    // Moves the current row into the folder with the key (0: the top level); see TreeMover.
    MoveOutcome moveCurrentRow(int targetKey);

private:
    TreeBook m_book;
    TreeFolderStatements m_statements;
};

} // namespace data
