/*
 * Builds and runs the SQL that a tree book's folder window needs, with table and field names taken
 * from a TreeBook. The constructor checks every name first, because later statements splice the
 * names into the text. Keys are spliced in as integers, while names and classes go as bound
 * parameters. Folders are read as the rows whose folder field is above 0.
 */
#include "data/treefolderstatements.h"

#include "db/connection.h"
#include "db/dberror.h"

#include <QRegularExpression>

namespace data {

bool TreeFolderStatements::isIdentifier(const QString& name) {
    // A letter or underscore followed by up to 62 letters, digits or underscores, so 63 characters
    // at most.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

TreeFolderStatements::TreeFolderStatements(db::Connection& db, const TreeBook& book)
    : m_db(db), m_book(book) {
    QStringList names{book.table, book.keyField, book.parentField, book.nameField, book.folderField};
    // The class field is checked only when the book has one, since an empty name would fail the
    // pattern.
    if (book.hasClass()) names << book.classField;
    for (const QString& n : names)
        if (!isIdentifier(n))
            throw core::DbError(
                QStringLiteral("Недопустимое имя таблицы или поля справочника: \"%1\".").arg(n));
}

QString TreeFolderStatements::id(const QString& name) const {
    // Quoting follows the dialect: names are quoted on SQLite and left bare on PostgreSQL.
    return m_db.dialect().identifier(name);
}

std::vector<FolderRow> TreeFolderStatements::folders() const {
    QString columns =
        QStringLiteral("%1, %2, %3").arg(id(m_book.keyField), id(m_book.parentField), id(m_book.nameField));
    if (m_book.hasClass()) columns += QStringLiteral(", ") + id(m_book.classField);
    auto q = m_db.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 > 0")
                             .arg(columns, id(m_book.table), id(m_book.folderField)));
    std::vector<FolderRow> rows;
    while (q->next()) {
        FolderRow r;
        r.key = int(q->toInt64(0));
        // A null parent counts as 0, the top of the tree, as in parentOf.
        r.parent = q->isNull(1) ? 0 : int(q->toInt64(1));
        r.name = q->isNull(2) ? QString() : q->toText(2);
        // cls stays as FolderRow leaves it when the book has no classes or the folder's class is
        // null.
        if (m_book.hasClass() && !q->isNull(3)) r.cls = int(q->toInt64(3));
        rows.push_back(r);
    }
    return rows;
}

int TreeFolderStatements::parentOf(int key) const {
    const QVariant v = m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                       .arg(id(m_book.parentField), id(m_book.table), id(m_book.keyField))
                                       .arg(key));
    // A key with no row also gives null, and so 0.
    return v.isNull() ? 0 : v.toInt();
}

int TreeFolderStatements::childCount(int key) const {
    // Counts every row whose parent is key, folders and elements alike.
    return m_db
        .scalar(QStringLiteral("SELECT Count(%1) AS Cnt FROM %2 WHERE %3 = %4")
                    .arg(id(m_book.keyField), id(m_book.table), id(m_book.parentField))
                    .arg(key))
        .toInt();
}

void TreeFolderStatements::rename(int key, const QString& name) const {
    m_db.exec(QStringLiteral("UPDATE %1 SET %2 = :pNm WHERE %3 = %4")
                  .arg(id(m_book.table), id(m_book.nameField), id(m_book.keyField))
                  .arg(key),
              {{QStringLiteral("pNm"), name}});
}

std::vector<int> TreeFolderStatements::subFolders(int key) const {
    auto q = m_db.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4 AND %5 > 0")
                             .arg(id(m_book.keyField), id(m_book.table), id(m_book.parentField))
                             .arg(key)
                             .arg(id(m_book.folderField)));
    std::vector<int> keys;
    while (q->next())
        keys.push_back(int(q->toInt64(0)));
    return keys;
}

void TreeFolderStatements::setClass(int key, const QVariant& cls) const {
    m_db.exec(QStringLiteral("UPDATE %1 SET %2 = :pCls WHERE %3 = %4")
                  .arg(id(m_book.table), id(m_book.classField), id(m_book.keyField))
                  .arg(key),
              {{QStringLiteral("pCls"), cls}});
}

} // namespace data
