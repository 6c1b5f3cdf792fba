/*
 * Brings a plain folder's class in line with the nearest class above it in the tree, editing and
 * posting the current row only when the value differs.
 */
#include "data/treeclass.h"

#include "db/dataset.h"
#include "db/treeutils.h"

#include <cstdlib>

namespace data {

void inheritFolderClass(db::Dataset& ds, const TreeBook& book) {
    if (!book.hasClass() || ds.isEmpty() || ds.isEditing()) return;
    if (ds.field(book.folderField).asInteger() != 1) return;
    db::Field& cls = ds.field(book.classField);
    if (cls.asInteger() < 0) return; // a special folder keeps its own class
    const QVariant key = ds.field(book.keyField).value();
    if (key.isNull()) return;
    const QVariant above =
        db::TreeAncestorValue(key.toInt(), ds, book.classField, book.keyField, book.parentField);
    // A special class above is negative: a -3 above gives the folder 3.
    const QVariant wanted = above.isNull() ? QVariant() : QVariant(std::abs(above.toInt()));
    if (cls.value() == wanted) return;
    ds.edit();
    cls.setValue(wanted);
    ds.post();
}

} // namespace data
