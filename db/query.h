#pragma once

#include "db/connection.h"
#include "db/dataset.h"

#include <QString>
#include <memory>

namespace db {

// A dataset read with an SQL statement with :named parameters. Changes are written either through
// statements generated for one table and its key, or through explicit insert/modify/delete statements
// whose parameters are the row's field values (and OLD_<field> for the values as read). Without
// either it is read-only.
class Query : public Dataset {
public:
    Query(Connection* db, const QString& name, const QString& sql = QString());
    ~Query() override;

    // Also registers every :name of the text as a parameter (null until set).
    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }

    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    bool hasParam(const QString& name) const;

    void setUpdateTable(const QString& table, const QString& key);
    const QString& updateTable() const { return m_updateTable; }
    void setUpdateStatements(const QString& insertSql, const QString& modifySql, const QString& deleteSql);
    void setReadOnly(bool on) { m_readOnly = on; }
    // Reads the rows in pages as they are asked for (see Dataset), where the statement allows it: it
    // reads every column of one table ("SELECT T.* FROM T ..."), the dataset has a numeric key and no
    // master, and its fields are declared before it opens. Otherwise every row is read at the open.
    void setReadInPages(bool on) { m_readInPages = on; }

    // Parameters named like fields of the master take their values from the master's current row, and
    // the query re-reads when the master moves to another row. Optionally a detail field receives the
    // master's value on a new row, before the caller's OnNewRecord runs (which stays the caller's).
    void setMaster(Dataset* master, const QString& masterField = QString(),
                   const QString& detailField = QString());
    Dataset* master() const { return m_master; }

    bool canModify() const override;

protected:
    void internalOpen() override;
    void writeInsert(Row& row) override;
    void writeUpdate(Row& row, const std::vector<QVariant>& old) override;
    void writeDelete(const Row& row) override;
    void newRecordDefaults() override;
    bool canReadInPages() const override;
    std::vector<qint64> readKeys() override;
    void readRowsByKey(const std::vector<qint64>& keys, const std::function<Row&(qint64)>& rowFor) override;

private:
    // Follows a change of the master's rows.
    void masterEvent(DataEvent event);
    Params buildParams() const;
    Params rowParams(const std::vector<QVariant>& values, const std::vector<QVariant>* old) const;
    bool belongsToUpdateTable(const Field& f) const;
    void masterChanged(bool force);
    void applyMasterParams();
    QVariant masterValue(const Field& masterField) const;
    // The table whose every column the statement reads, and the statement from its FROM on without its
    // ORDER BY; no table when the statement has another form. Made when the statement is set.
    struct PagedForm {
        QString table;
        QString fromOn;
    };
    static PagedForm pagedForm(const QString& sql);
    // The result column of each stored field, and reading a row of a result through them.
    struct ColumnSource {
        int column = -1;
        FieldType type = FieldType::Text;
    };
    std::vector<ColumnSource> columnSources(const QStringList& columnNames) const;
    std::vector<ColumnSource> columnSources(const Cursor& cursor) const;
    static void readRow(const Cursor& cursor, const std::vector<ColumnSource>& map, Row& row);

    QString m_sql;
    PagedForm m_pagedForm;
    QVariantHash m_params;    // lower-case names
    QStringList m_paramOrder; // names as first set
    QString m_updateTable;
    QString m_insertSql, m_modifySql, m_deleteSql;
    bool m_readOnly = false;
    bool m_readInPages = false;

    Dataset* m_master = nullptr;
    QString m_masterField, m_detailField;
    core::Subscription m_masterChanges, m_masterGone;
    QVariantHash m_lastMasterValues;
};

// A column of the current row of a cursor in the canonical form of a field type (the column is not null).
QVariant readStoredValue(const Cursor& cursor, int column, FieldType type);

// A dataset over one whole table; changes are written to that table by its key.
class Table : public Query {
public:
    Table(Connection* db, const QString& name, const QString& tableName);
    const QString& tableName() const { return m_table; }

private:
    QString m_table;
};

} // namespace db
