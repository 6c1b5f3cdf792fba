/*
 * Moves the dataset's current row of a tree book under a new parent and, for folders, spreads the
 * class down. move first returns early for cases that need no write, and uses holds to refuse a
 * drop that would make a cycle. It then edits the parent field and posts, with controls disabled
 * and the filter lifted. After an accepted folder post in a book with a class field,
 * inheritFolderClass sets the moved folder's class, passClassDown writes that class to the folders
 * below through TreeFolderStatements, and the dataset is refreshed.
 */
#include "data/treemover.h"

#include "data/treeclass.h"
#include "data/treefolderstatements.h"

#include "db/dataset.h"

#include <QSet>

namespace data {

namespace {

// Far more levels than any workshop's book has; a tree damaged by another program ends the walk.
constexpr int MaxDepth = 10000;

} // namespace

TreeMover::TreeMover(db::Dataset& dataset, const TreeBook& book, const TreeFolderStatements& statements)
    : m_ds(dataset), m_book(book), m_statements(statements) {}

bool TreeMover::holds(int folderKey, int targetKey) const {
    const db::Field& key = m_ds.field(m_book.keyField);
    const db::Field& parent = m_ds.field(m_book.parentField);
    QSet<int> seen;
    int current = targetKey;
    // Walks parent links upward from the target through stored values, not the edited ones. The
    // walk stops at the top level (0), at a key met before, or after MaxDepth steps, so a cycle in
    // damaged rows cannot loop forever. Example: folderKey 3, target 7 whose parent is 3; the
    // first step checks 7 and reads 3, the second returns true.
    for (int step = 0; step < MaxDepth && current != 0 && !seen.contains(current); ++step) {
        if (current == folderKey) return true;
        seen.insert(current);
        const db::Row* row = m_ds.findStoredRow(key.name(), current);
        if (!row) return false;
        const QVariant up = m_ds.storedValue(*row, parent);
        current = up.isNull() ? 0 : up.toInt();
    }
    return false;
}

MoveOutcome TreeMover::move(int targetKey) {
    if (m_ds.isEmpty()) return MoveOutcome::Nothing;
    const int key = m_ds.field(m_book.keyField).asInteger();
    const bool folder = m_ds.field(m_book.folderField).asInteger() > 0;
    // A row whose class is negative is never moved.
    if (m_book.hasClass() && m_ds.field(m_book.classField).asInteger() < 0) return MoveOutcome::Nothing;
    if (m_ds.field(m_book.parentField).asInteger() == targetKey) return MoveOutcome::Nothing;
    if (key == targetKey) return MoveOutcome::OntoItself;
    if (folder && holds(key, targetKey)) return MoveOutcome::IntoOwnSubFolder;

    db::ControlsDisabled quiet(m_ds);
    const bool wasFiltered = m_ds.filtered();
    m_ds.setFiltered(false); // the row stays current
    m_ds.edit();
    m_ds.field(m_book.parentField).setValue(targetKey);
    m_ds.post();
    // The class is passed on only when the post was accepted, the row is a folder and the book has
    // a class field.
    if (!m_ds.postRefused() && folder && m_book.hasClass()) {
        inheritFolderClass(m_ds, m_book);
        passClassDown(key, m_ds.field(m_book.classField).value());
        m_ds.refresh();
    }
    m_ds.setFiltered(wasFiltered);
    return folder ? MoveOutcome::MovedFolder : MoveOutcome::Moved;
}

void TreeMover::passClassDown(int folderKey, const QVariant& cls) {
    // Depth first, each level read from the database; no folder is visited twice.
    QSet<int> seen{folderKey};
    std::vector<int> pending{folderKey};
    while (!pending.empty()) {
        const int current = pending.back();
        pending.pop_back();
        const std::vector<int> subs = m_statements.subFolders(current);
        // pending is a stack, so pushing in reverse makes the first sub-folder the next one
        // popped. seen keeps a folder listed twice from being written or walked again.
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
            if (seen.contains(*it)) continue;
            seen.insert(*it);
            m_statements.setClass(*it, cls);
            pending.push_back(*it);
        }
    }
}

} // namespace data
