#pragma once

#include "data/treebook.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace db {
class Connection;
} // namespace db

namespace data {

// A folder row as the folder tree needs it.
struct FolderRow {
    int key = 0;
    int parent = 0;
    QString name;
    QVariant cls; // null without a class field
};

// The statements the tree window runs on its book's table itself, through the connection's dialect.
// The table and field names come from the caller and must be plain identifiers (checked once, here);
// keys are written as decimal integers and typed text is always a bound parameter.
class TreeFolderStatements {
public:
    // Throws core::DbError when a name is not a plain identifier.
    TreeFolderStatements(db::Connection& db, const TreeBook& book);

    // Every folder row of the table (folder field greater than 0).
    std::vector<FolderRow> folders() const;
    // The parent of a row: 0 when the row is missing or its parent is null.
    int parentOf(int key) const;
    // The number of rows directly inside a folder.
    int childCount(int key) const;
    void rename(int key, const QString& name) const;
    // The folders directly inside a folder.
    std::vector<int> subFolders(int key) const;
    void setClass(int key, const QVariant& cls) const;

    static bool isIdentifier(const QString& name);

private:
    QString id(const QString& name) const;

    db::Connection& m_db;
    TreeBook m_book;
};

} // namespace data
