/*
 * Runs a SQL statement with named parameters and fills a dataset from it, then writes edited rows
 * back. Opening takes parameter values from a master dataset, reads the result, and types each
 * column from the update table's schema or from the cursor. A statement of the form "SELECT t.*
 * FROM t ..." can also be read in pages: readKeys fetches the sorted keys, and readRowsByKey then
 * fetches the rows page by page. Saves use the insert, modify or delete statements when they are
 * set, and otherwise generated SQL against the update table. A generated update is refused when
 * another writer has changed the row.
 */
#include "db/query.h"

#include "db/connection.h"
#include "db/schema.h"
#include "rules/datetimeformat.h"

#include <QRegularExpression>

namespace db {

namespace {

// Position of a column among a result's columns, names compared without regard to case; -1 when absent.
int columnIndex(const QStringList& names, const QString& name) {
    // The first match wins when two columns differ only in case.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

FieldType typeFromDeclared(char kind) {
    switch (kind) {
    case 'i':
        return FieldType::Integer;
    case 'r':
        return FieldType::Float;
    case 'b':
        return FieldType::Blob;
    default:
        // Any kind other than 'i', 'r' or 'b' is read as text.
        return FieldType::Text;
    }
}

bool sameStoredValue(const QVariant& a, const QVariant& b) {
    // Used both to detect changed master values and to skip unchanged columns on update, so both
    // judge equality the same way.
    return compareValues(a, b) == 0;
}

} // namespace

QVariant readStoredValue(const Cursor& c, int col, FieldType type) {
    switch (type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
        // AutoInc and Integer are narrowed to int. BigInt keeps the full 64 bits.
        return int(c.toInt64(col));
    case FieldType::BigInt:
        return qlonglong(c.toInt64(col));
    case FieldType::Float:
        return c.toDouble(col);
    case FieldType::Currency: {
        const QVariant v = c.toVariant(col);
        // A currency column that arrives as a double goes through fromDouble. Otherwise the column
        // holds the raw integer and is taken as it is.
        if (v.metaType().id() == QMetaType::Double)
            return QVariant::fromValue(rules::Currency::fromDouble(v.toDouble()));
        return QVariant::fromValue(rules::Currency::fromRaw(c.toInt64(col)));
    }
    case FieldType::Boolean:
        // Any non-zero integer reads as true.
        return c.toInt64(col) != 0;
    case FieldType::DateTime: {
        // Dates are parsed from the column's raw text. Text that cannot be parsed becomes null
        // rather than an invalid date.
        const QDateTime dt = rules::parseStoredDateTime(c.rawText(col));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Text:
    case FieldType::Memo:
        return c.toText(col);
    case FieldType::Blob:
        return c.toBlob(col);
    }
    return QVariant();
}

Query::Query(Connection* db, const QString& name, const QString& sql) : Dataset(db, name) {
    setSql(sql);
}

void Query::setSql(const QString& sql) {
    m_sql = sql;
    // The paged form is worked out again for each new statement, so paging always follows the
    // current SQL.
    m_pagedForm = pagedForm(sql);
    // Each name in the statement gets a null parameter unless it already has one. Values set
    // before the statement changed keep their value.
    for (const QString& n : prepareNamedParameters(sql).names)
        if (!hasParam(n)) setParam(n, QVariant());
}

Query::~Query() = default;

void Query::setParam(const QString& name, const QVariant& value) {
    // Lookup is case-insensitive, but the order list keeps the first spelling: setParam("Id") then
    // setParam("ID") leaves one parameter, spelt "Id".
    const QString key = name.toLower();
    if (!m_params.contains(key)) m_paramOrder << name;
    m_params.insert(key, value);
}

QVariant Query::param(const QString& name) const {
    return m_params.value(name.toLower());
}

bool Query::hasParam(const QString& name) const {
    return m_params.contains(name.toLower());
}

void Query::setUpdateTable(const QString& table, const QString& key) {
    m_updateTable = table;
    setKeyFieldName(key);
}

void Query::setUpdateStatements(const QString& insertSql, const QString& modifySql,
                                const QString& deleteSql) {
    m_insertSql = insertSql;
    m_modifySql = modifySql;
    m_deleteSql = deleteSql;
}

bool Query::canModify() const {
    // A delete statement alone does not make the query modifiable.
    return !m_readOnly && (!m_updateTable.isEmpty() || !m_insertSql.isEmpty() || !m_modifySql.isEmpty());
}

void Query::setMaster(Dataset* master, const QString& masterField, const QString& detailField) {
    // The old master's subscriptions are dropped first, so its events no longer reload this query.
    // A null master just detaches it.
    m_masterChanges.disconnect();
    m_masterGone.disconnect();
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (!m_master) return;
    m_masterChanges =
        m_master->DataChanged.subscribe([this](DataEvent event, Field*, int) { masterEvent(event); });
    // When the master is destroyed, the pointer is cleared, so later calls see no master instead
    // of a dangling one.
    m_masterGone = m_master->Destroyed.subscribe([this](Dataset&) { m_master = nullptr; });
}

void Query::masterEvent(DataEvent event) {
    // Scrolling or editing the master reloads only if a linked value changed. Reloads, inserts and
    // removals in the master always reload the query.
    switch (event) {
    case DataEvent::Scrolled:
    case DataEvent::RecordChanged:
        masterChanged(false);
        break;
    case DataEvent::DatasetChanged:
    case DataEvent::RowInserted:
    case DataEvent::RowRemoved:
        masterChanged(true);
        break;
    default:
        break;
    }
}

void Query::newRecordDefaults() {
    // Copies the master's linked field into the detail field of a new record. It does nothing
    // without a detail field or an active master.
    if (m_detailField.isEmpty() || !m_master || !m_master->isActive()) return;
    if (Field* d = findField(m_detailField)) d->setValue(m_master->field(m_masterField).value());
}

QVariant Query::masterValue(const Field& masterField) const {
    // An inactive master binds null to every linked parameter.
    return m_master->isActive() ? masterField.value() : QVariant();
}

void Query::applyMasterParams() {
    if (!m_master) return;
    m_lastMasterValues.clear();
    // Only parameters named like a master field take the master's value, and the others keep
    // theirs. The values bound are remembered for masterChanged to compare.
    for (const QString& name : m_paramOrder)
        if (Field* mf = m_master->findField(name)) {
            const QVariant v = masterValue(*mf);
            setParam(name, v);
            m_lastMasterValues.insert(name.toLower(), v);
        }
}

void Query::masterChanged(bool force) {
    if (!isActive() || !m_master) return;
    bool changed = force;
    for (const QString& name : m_paramOrder)
        if (Field* mf = m_master->findField(name))
            changed = changed || !sameStoredValue(masterValue(*mf), m_lastMasterValues.value(name.toLower()));
    if (!changed) return;
    CancelIfEditing(*this);
    close();
    open();
}

Params Query::buildParams() const {
    Params p;
    // Parameters follow the order in which they were first set, under their first spelling, with
    // values looked up in lower case.
    for (const QString& name : m_paramOrder)
        p.emplace_back(name, m_params.value(name.toLower()));
    return p;
}

void Query::internalOpen() {
    // Master values are bound before the statement runs, so the rows match the master's current
    // record.
    applyMasterParams();
    auto cursor = connection()->select(m_sql, buildParams());
    const TableDef* table = m_updateTable.isEmpty() ? nullptr : db::schema::table(m_updateTable);
    QStringList names;
    std::vector<FieldType> types;
    for (int i = 0; i < cursor->columnCount(); ++i) {
        const QString n = cursor->columnName(i);
        const ColumnDef* col = table ? table->column(n) : nullptr;
        // The table's own spelling: some engines give the names back in lower case.
        names << (col ? col->name : n);
        // A column the schema does not know takes its type from the cursor's declared kind.
        types.push_back(col ? col->type : typeFromDeclared(cursor->declaredKind(i)));
    }
    createFieldsIfNone(names, types);

    // The map is built against the dataset's fields after creation. A field with no matching
    // column gets no value from the result.
    const std::vector<ColumnSource> map = columnSources(names);
    Cursor& c = *cursor;
    while (c.next())
        readRow(c, map, appendLoadedRow());
}

std::vector<Query::ColumnSource> Query::columnSources(const QStringList& names) const {
    // One entry per stored field, indexed by the field's index. The type used is the field's, not
    // the column's.
    std::vector<ColumnSource> map(static_cast<size_t>(storedFieldCount()));
    for (const auto& f : fields())
        if (f->isData()) map[size_t(f->index())] = {columnIndex(names, f->name()), f->type()};
    return map;
}

std::vector<Query::ColumnSource> Query::columnSources(const Cursor& cursor) const {
    QStringList names;
    for (int i = 0; i < cursor.columnCount(); ++i)
        names << cursor.columnName(i);
    return columnSources(names);
}

void Query::readRow(const Cursor& c, const std::vector<ColumnSource>& map, Row& row) {
    for (size_t i = 0; i < map.size(); ++i) {
        const int col = map[i].column;
        // A null or missing column is skipped, leaving the row's value at that position as it was.
        if (col < 0 || c.isNull(col)) continue;
        row.values[i] = readStoredValue(c, col, map[i].type);
    }
}

Query::PagedForm Query::pagedForm(const QString& sql) {
    static const QRegularExpression form(QStringLiteral(R"(^\s*SELECT\s+(\w+)\.\*\s+(FROM\s+(\w+)\b.*)$)"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    // The sort the statement asks for is the dataset's; it is the statement's last clause.
    static const QRegularExpression orderBy(QStringLiteral(R"(\s+ORDER\s+BY\s+[^()']*;?\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(sql);
    // The table after the star must be the table after FROM. In "SELECT w.* FROM Works w" they
    // differ ("w" and "Works"), so that query is not paged.
    if (!m.hasMatch() || m.captured(1).compare(m.captured(3), Qt::CaseInsensitive) != 0) return {};
    QString fromOn = m.captured(2);
    // Only a trailing ORDER BY without parentheses or quotes is removed. Any other ORDER BY stays
    // in the text.
    fromOn.remove(orderBy);
    // A semicolon left over means a second statement or a quoted semicolon, and such SQL is not
    // paged.
    if (fromOn.contains(QLatin1Char(';'))) return {};
    return {m.captured(1), fromOn};
}

bool Query::canReadInPages() const {
    if (!m_readInPages || m_master) return false;
    const Field* key = keyField();
    // Keys are read as 64-bit integers, so only integer key types can be paged.
    if (!key || (key->type() != FieldType::AutoInc && key->type() != FieldType::Integer &&
                 key->type() != FieldType::BigInt))
        return false;
    return !m_pagedForm.table.isEmpty();
}

std::vector<qint64> Query::readKeys() {
    const SqlDialect& dialect = connection()->dialect();
    const std::vector<SortField>& sort = sortFields();
    const QString table = dialect.identifier(m_pagedForm.table);
    const QString key = table + QLatin1Char('.') + dialect.identifier(keyField()->name());
    QStringList order;
    for (const SortField& s : sort) {
        const Field& f = field(s.field);
        order << dialect.orderTerm(table + QLatin1Char('.') + dialect.identifier(f.name()), f.type(),
                                   s.descending);
    }
    // Rows that sort alike keep one order: the newest first under a descending sort.
    order << dialect.orderTerm(key, keyField()->type(), sort.empty() || sort.front().descending);
    // The dataset's sort replaces the statement's own ORDER BY, which pagedForm removed.
    auto cursor = connection()->select(QStringLiteral("SELECT %1 %2 ORDER BY %3")
                                           .arg(key, m_pagedForm.fromOn, order.join(QStringLiteral(", "))),
                                       buildParams());
    std::vector<qint64> keys;
    while (cursor->next())
        keys.push_back(cursor->toInt64(0));
    return keys;
}

void Query::readRowsByKey(const std::vector<qint64>& keys, const std::function<Row&(qint64)>& rowFor) {
    const SqlDialect& dialect = connection()->dialect();
    const QString table = dialect.identifier(m_pagedForm.table);
    const QString key = dialect.identifier(keyField()->name());
    // One statement text for every page: the keys a page lacks are nulls, which match no row.
    Params p;
    QStringList marks;
    // With 250 keys and a page size of 100, three statements run. The last binds 50 keys and 50
    // nulls.
    for (int i = 0; i < PageSize; ++i) {
        const QString name = QStringLiteral("k%1").arg(i);
        marks << QLatin1Char(':') + name;
        p.emplace_back(name, QVariant());
    }
    for (size_t done = 0; done < keys.size(); done += size_t(PageSize)) {
        for (int i = 0; i < PageSize; ++i) {
            const size_t at = done + size_t(i);
            p[size_t(i)].second = at < keys.size() ? QVariant(qlonglong(keys[at])) : QVariant();
        }
        auto cursor = connection()->select(QStringLiteral("SELECT %1.* FROM %1 WHERE %1.%2 IN (%3)")
                                               .arg(table, key, marks.join(QLatin1Char(','))),
                                           p);
        const std::vector<ColumnSource> map = columnSources(*cursor);
        // The key column must be found in each result, because rowFor uses it to place each row.
        const int keyColumn = map[size_t(keyField()->index())].column;
        if (keyColumn < 0) throw DbError(QStringLiteral("%1: ключ не прочитан").arg(name()));
        while (cursor->next())
            readRow(*cursor, map, rowFor(cursor->toInt64(keyColumn)));
    }
}

bool Query::belongsToUpdateTable(const Field& f) const {
    if (!f.isData()) return false;
    const TableDef* table = db::schema::table(m_updateTable);
    // When the schema does not know the table, every data field is treated as one of its columns.
    return table ? table->column(f.name()) != nullptr : true;
}

Params Query::rowParams(const std::vector<QVariant>& values, const std::vector<QVariant>* old) const {
    Params p;
    for (const auto& f : fields()) {
        if (!f->isData()) continue;
        p.emplace_back(f->name(), values[f->index()]);
        // The old values go under "OLD_" plus the field's name, so a modify statement can use
        // :OLD_Name next to :Name.
        if (old) p.emplace_back(QStringLiteral("OLD_") + f->name(), (*old)[f->index()]);
    }
    return p;
}

void Query::writeInsert(Row& row) {
    Field* key = keyField();
    // A new key is needed only for an AutoInc key that is still null. The key it gets back is
    // stored in the row as an int.
    const bool newKey = key && key->type() == FieldType::AutoInc && row.values[key->index()].isNull();
    if (!m_insertSql.isEmpty()) {
        const QString sql = newKey ? SqlDialect::returningKey(m_insertSql, key->name()) : m_insertSql;
        const QVariant k = connection()->scalar(sql, rowParams(row.values, nullptr));
        if (newKey) row.values[key->index()] = int(k.toLongLong());
        return;
    }
    if (m_updateTable.isEmpty())
        throw DbError(QStringLiteral("%1: набор данных только для чтения").arg(name()));
    QStringList cols, marks;
    Params p;
    for (const auto& f : fields()) {
        // AutoInc columns and null values are left out, so the table's defaults fill them.
        // Placeholders are :p0, :p1 and so on, in field order.
        if (!belongsToUpdateTable(*f) || f->type() == FieldType::AutoInc) continue;
        const QVariant& v = row.values[f->index()];
        if (v.isNull()) continue;
        cols << connection()->dialect().identifier(f->name());
        marks << QStringLiteral(":p%1").arg(p.size());
        p.emplace_back(QStringLiteral("p%1").arg(p.size()), v);
    }
    // When no column has a value, DEFAULT VALUES still inserts a row.
    const QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES")
                                             .arg(connection()->dialect().identifier(m_updateTable))
                                       : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(connection()->dialect().identifier(m_updateTable),
                                                  cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    if (!newKey) {
        connection()->exec(sql, p);
        return;
    }
    row.values[key->index()] =
        int(connection()->scalar(SqlDialect::returningKey(sql, key->name()), p).toLongLong());
}

void Query::writeUpdate(Row& row, const std::vector<QVariant>& old) {
    if (!m_modifySql.isEmpty()) {
        connection()->exec(m_modifySql, rowParams(row.values, &old));
        return;
    }
    if (m_updateTable.isEmpty())
        throw DbError(QStringLiteral("%1: набор данных только для чтения").arg(name()));
    const SqlDialect& sql = connection()->dialect();
    QStringList sets;
    // Each changed column must still hold the value it was read with: a value another workstation
    // changed meanwhile is not overwritten silently, the save is refused. Dates and blobs are not
    // compared (their stored text may be spelt otherwise by other programs).
    QStringList unchanged;
    Params p;
    for (const auto& f : fields()) {
        if (!belongsToUpdateTable(*f) || f->type() == FieldType::AutoInc) continue;
        // Unchanged columns are not written. If nothing changed, the function returns below
        // without running any statement.
        if (sameStoredValue(row.values[f->index()], old[f->index()])) continue;
        // n is the parameter count at that point. The first changed Name gets :p0 and its old
        // value :o1, and the next column gets :p2 and :o3.
        sets << QStringLiteral("%1 = :p%2").arg(sql.identifier(f->name())).arg(p.size());
        p.emplace_back(QStringLiteral("p%1").arg(p.size()), row.values[f->index()]);
        if (f->type() == FieldType::DateTime || f->type() == FieldType::Blob) continue;
        const QString mark = QStringLiteral("o%1").arg(p.size());
        unchanged << sql.nullSafeEquals(sql.identifier(f->name()), QLatin1Char(':') + mark);
        p.emplace_back(mark, old[f->index()]);
    }
    if (sets.isEmpty()) return;
    QStringList where;
    if (Field* key = keyField()) {
        where << QStringLiteral("%1 = :k0").arg(sql.identifier(key->name())) << unchanged;
        p.emplace_back(QStringLiteral("k0"), old[key->index()]);
    } else {
        // A table without a key: the row is the one that still holds the values as read.
        int k = 0;
        for (const auto& f : fields()) {
            // Without a key, every column except blobs must match the values as read, dates
            // included.
            if (!belongsToUpdateTable(*f) || f->type() == FieldType::Blob) continue;
            where << connection()->dialect().nullSafeEquals(connection()->dialect().identifier(f->name()),
                                                            QStringLiteral(":k%1").arg(k));
            p.emplace_back(QStringLiteral("k%1").arg(k++), old[f->index()]);
        }
    }
    const qint64 changed =
        connection()->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                               .arg(connection()->dialect().identifier(m_updateTable),
                                    sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                           p);
    // No changed row means the row is gone or one of its checked columns differs from what was
    // read.
    if (changed == 0)
        throw DbError(QStringLiteral("Строка не найдена: её удалил или изменил другой пользователь."));
}

void Query::writeDelete(const Row& row) {
    if (!m_deleteSql.isEmpty()) {
        // The row serves as both its new and its OLD_ values.
        connection()->exec(m_deleteSql, rowParams(row.values, &row.values));
        return;
    }
    Field* key = keyField();
    if (m_updateTable.isEmpty() || !key)
        throw DbError(QStringLiteral("%1: набор данных только для чтения").arg(name()));
    // The generated delete matches on the key alone, with no check that the other columns are
    // unchanged.
    connection()->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :k")
                           .arg(connection()->dialect().identifier(m_updateTable),
                                connection()->dialect().identifier(key->name())),
                       {{QStringLiteral("k"), row.values[key->index()]}});
}

} // namespace db
