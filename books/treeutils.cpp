/*
 * Walks a tree that is kept as parent keys in one dataset's stored rows, finding each ancestor by
 * its key field. TreeFullName joins the names from the top down with "->", and TreeAncestorValue
 * returns the first ancestor value that is neither null nor zero. Both treat a null parent as the
 * top (0). Both cap the walk, so a cycle or a missing parent ends it without an error.
 */
#include "treeutils.h"

namespace books {

using data::Dataset;
using data::Field;
using data::Row;

namespace {

int parentOf(const Row* row, const Field& parent) {
    const QVariant v = row->values[parent.index()];
    // A null parent counts as 0, the top level, which ends both walks.
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

QString TreeFullName(int key, const Dataset& ds, const QString& nameField, const QString& keyField,
                     const QString& parentField) {
    const Field& name = ds.field(nameField);
    const Field& parent = ds.field(parentField);
    // An unknown key, or a row with a null name, gives "?".
    QString result = QStringLiteral("?");
    const Row* row = ds.findStoredRow(keyField, key);
    if (!row) return result;
    const QVariant own = row->values[name.index()];
    if (!own.isNull()) result = own.toString();
    int current = parentOf(row, parent);
    // At most 100 ancestors are prepended; the walk stops early when a parent key is not found.
    for (int step = 0; step < 100 && current != 0; ++step) {
        row = ds.findStoredRow(keyField, current);
        if (!row) break;
        const QVariant n = row->values[name.index()];
        // Example: C under B under A gives "A->B->C"; if B's name is null the result is "A->?->C".
        result.prepend(n.isNull() ? QStringLiteral("?->") : n.toString() + QStringLiteral("->"));
        current = parentOf(row, parent);
    }
    return result;
}

QVariant TreeAncestorValue(int key, const Dataset& ds, const QString& valueField, const QString& keyField,
                           const QString& parentField) {
    const Field& value = ds.field(valueField);
    const Field& parent = ds.field(parentField);
    const Row* row = ds.findStoredRow(keyField, key);
    if (!row) return QVariant();
    int current = parentOf(row, parent);
    // The row's own value is skipped because the walk starts at its parent. Example: a parent
    // holding 0 and a grandparent holding 5 give 5.
    for (int step = 0; step < 101 && current != 0; ++step) {
        row = ds.findStoredRow(keyField, current);
        if (!row) break;
        const QVariant v = row->values[value.index()];
        if (!v.isNull() && v.toDouble() != 0) return v;
        current = parentOf(row, parent);
    }
    return QVariant();
}

} // namespace books
