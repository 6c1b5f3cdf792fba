/*
 * Climbs folder trees by looking up each parent key with findStoredRow, stopping at parent 0, a
 * missing row or a step limit, so that parent keys forming a cycle cannot loop forever.
 */
#include "db/treeutils.h"

namespace db {

namespace {

int parentOf(const Dataset& ds, const Row* row, const Field& parent) {
    const QVariant& v = ds.storedValue(*row, parent);
    // A null parent reads as 0, the top of the tree.
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

QString TreeFullName(int key, const Dataset& ds, const QString& nameField, const QString& keyField,
                     const QString& parentField) {
    const Field& name = ds.field(nameField);
    const Field& parent = ds.field(parentField);
    // The "?" remains when the key is not found or the row's own name is null.
    QString result = QStringLiteral("?");
    const Row* row = ds.findStoredRow(keyField, key);
    if (!row) return result;
    const QVariant own = ds.storedValue(*row, name);
    if (!own.isNull()) result = own.toString();
    int current = parentOf(ds, row, parent);
    for (int step = 0; step < 100 && current != 0; ++step) {
        row = ds.findStoredRow(keyField, current);
        if (!row) break;
        const QVariant n = ds.storedValue(*row, name);
        // Each ancestor goes in front: for C under B under A, where A's parent is 0, the result
        // grows from "C" to "B->C" to "A->B->C".
        result.prepend(n.isNull() ? QStringLiteral("?->") : n.toString() + QStringLiteral("->"));
        current = parentOf(ds, row, parent);
    }
    return result;
}

QVariant TreeAncestorValue(int key, const Dataset& ds, const QString& valueField, const QString& keyField,
                           const QString& parentField) {
    const Field& value = ds.field(valueField);
    const Field& parent = ds.field(parentField);
    const Row* row = ds.findStoredRow(keyField, key);
    if (!row) return QVariant();
    int current = parentOf(ds, row, parent);
    for (int step = 0; step < 101 && current != 0; ++step) {
        row = ds.findStoredRow(keyField, current);
        if (!row) break;
        const QVariant v = ds.storedValue(*row, value);
        if (!v.isNull() && v.toDouble() != 0) return v;
        current = parentOf(ds, row, parent);
    }
    return QVariant();
}

} // namespace db
