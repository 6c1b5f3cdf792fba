#include "data/columns.h"

#include "db/schema.h"

namespace data {

void addColumns(Dataset& ds, const QString& table, const QStringList& names) {
    const TableDef* def = schema::table(table);
    for (const QString& n : names) {
        const ColumnDef* col = def->column(n);
        Field& f = ds.addField(n, col->type);
        f.required = col->required;
        if (n == def->key) f.readOnly = true;
    }
}

QStringList allColumns(const QString& table) {
    QStringList names;
    for (const ColumnDef& c : schema::table(table)->columns)
        names << c.name;
    return names;
}

} // namespace data
