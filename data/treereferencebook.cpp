/*
 * Carries out the tree window's folder changes on a reference book's rows. Adding and deleting go
 * through the dataset, while renaming goes straight to the database through TreeFolderStatements.
 * Moving is handed to a TreeMover built for each call over the same dataset, book and statements.
 */
#include "data/treereferencebook.h"

#include "db/dataset.h"
#include "db/dberror.h"

namespace data {

namespace {

// Runs in the initializer list before m_statements is built, so a dataset without a connection
// throws before any statement exists.
db::Connection& connectionOf(db::Dataset& rows) {
    if (!rows.connection())
        throw core::DbError(QStringLiteral("Набор данных \"%1\" не связан с базой данных.").arg(rows.name()));
    return *rows.connection();
}

} // namespace

TreeReferenceBook::TreeReferenceBook(db::Dataset& rows, const TreeBook& book)
    : ReferenceBook(rows, book.keyField), m_book(book), m_statements(connectionOf(rows), book) {}

int TreeReferenceBook::addFolder(int parentKey) {
    db::Dataset& ds = rows();
    ds.insert();
    ds.field(m_book.nameField).setValue(QStringLiteral("Новый"));
    ds.field(m_book.folderField).setValue(1);
    ds.field(m_book.parentField).setValue(parentKey);
    ds.post();
    if (ds.postRefused()) throw core::AbortError(); // the user has been told
    return ds.field(m_book.keyField).asInteger();
}

void TreeReferenceBook::renameFolder(int key, const QString& name) {
    m_statements.rename(key, name);
}

bool TreeReferenceBook::deleteFolder(int key) {
    db::Dataset& ds = rows();
    if (!ds.locate(m_book.keyField, key)) return false;
    ds.remove();
    // The stored row is looked up again, because remove can leave it in place when the database
    // refuses.
    return !ds.findStoredRow(m_book.keyField, key);
}

MoveOutcome TreeReferenceBook::moveCurrentRow(int targetKey) {
    return TreeMover(rows(), m_book, m_statements).move(targetKey);
}

} // namespace data
