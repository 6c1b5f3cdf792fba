#pragma once

#include "data/treebook.h"

namespace db {
class Dataset;
} // namespace db

namespace data {

class TreeFolderStatements;

// What became of a move.
enum class MoveOutcome {
    Nothing,          // the row stays: it is in that folder already, or it is a special folder
    Moved,            // an element moved
    MovedFolder,      // a folder moved: the folder tree must be built again
    OntoItself,       // a folder dropped onto itself
    IntoOwnSubFolder, // a folder dropped into one of its own sub-folders
};

// Moves a row of a tree book into another folder (drag and drop in the tree window). A moved folder
// takes the class of its new place, and every folder below it takes the moved folder's class. A folder
// is never moved into itself or below itself, so the parents never form a cycle.
class TreeMover {
public:
    TreeMover(db::Dataset& dataset, const TreeBook& book, const TreeFolderStatements& statements);

    // Moves the dataset's current row into the folder with the target key (0: the top level). The
    // dataset keeps its filter state; its rows are read again when classes changed.
    MoveOutcome move(int targetKey);

private:
    // Whether the folder with the key is the target or lies above it.
    bool holds(int folderKey, int targetKey) const;
    void passClassDown(int folderKey, const QVariant& cls);

    db::Dataset& m_ds;
    TreeBook m_book;
    const TreeFolderStatements& m_statements;
};

} // namespace data
