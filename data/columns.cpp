/*
 * Builds dataset fields from the schema's table definitions, which are looked up by table name and
 * column name.
 */
#include "data/columns.h"

#include "db/schema.h"

namespace data {

void addColumns(db::Dataset& ds, const QString& table, const QStringList& names) {
    const db::TableDef* def = db::schema::table(table);
    for (const QString& n : names) {
        const db::ColumnDef* col = def->column(n);
        db::Field& f = ds.addField(n, col->type);
        f.required = col->required;
        // Only the column named as the table's key is made read-only; the other fields are left as
        // addField created them.
        if (n == def->key) f.readOnly = true;
    }
}

QStringList allColumns(const QString& table) {
    QStringList names;
    for (const db::ColumnDef& c : db::schema::table(table)->columns)
        names << c.name;
    return names;
}

} // namespace data
