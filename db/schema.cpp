/*
 * Describes the program's database as data: tables with typed columns, keys and NOT NULL flags,
 * plus the foreign keys between them. The connection's SqlDialect turns these into statements.
 * tables() and foreignKeys() build their lists once, on first call, and hand out references to
 * function-local statics. createDatabase wraps createEmptyTables in a transaction and then seeds
 * statuses, a client row, the configuration and version rows, and three root material folders.
 * missingColumns checks an existing database against the same definitions, and a picture table
 * exists only where the dialect keeps pictures in a table.
 */
#include "db/schema.h"

#include "db/connection.h"
#include "db/containsindex.h"
#include "db/schemarevision.h"

#include <QHash>
#include <QSet>

namespace db {

// Names match case-insensitively. The pointer goes into this TableDef's columns and is null when
// no column matches.
const ColumnDef* TableDef::column(const QString& n) const {
    for (const ColumnDef& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

namespace schema {

namespace {

using T = FieldType;

// An entry is name, key column and columns, optionally followed by a composite key and the
// pictures flag, as in Foto. DBInfo and Foto have an empty key, and Sts has a plain Integer key
// whose values createDatabase supplies. Each referenced table is listed before the tables
// referring to it, because createTable names the referenced table inside the column definition.
std::vector<TableDef> buildTables() {
    const bool req = true;
    return {
        {"Clnt",
         "ClntID",
         {{"ClntID", T::AutoInc},
          {"Nm", T::Text},
          {"INN", T::Text},
          {"OGRN", T::Text},
          {"Adr", T::Text},
          {"Tel", T::Text},
          {"Eml", T::Text},
          {"slf", T::Integer, req},
          {"WWW", T::Text},
          {"AddDate", T::DateTime}}},
        {"DvcTp", "DvcTpID", {{"DvcTpID", T::AutoInc}, {"DvcTpNm", T::Text}}},
        {"Brnd", "BrndID", {{"BrndID", T::AutoInc}, {"BrndNm", T::Text}}},
        {"Unt", "UntID", {{"UntID", T::AutoInc}, {"UntNm", T::Text}}},
        {"Sts", "StsID", {{"StsID", T::Integer, req}, {"StsNm", T::Text}}},
        {"ServTp",
         "ServTpID",
         {{"ServTpID", T::AutoInc}, {"Nm", T::Text}, {"Code", T::Text}, {"Loss", T::Float}}},
        {"TMC",
         "TMCID",
         {{"TMCID", T::AutoInc},
          {"TMCArt", T::Text},
          {"TMCNm", T::Text},
          {"UpID", T::Integer, req},
          {"IsFld", T::Integer, req},
          {"Dsc", T::Text},
          {"Unt", T::Integer},
          {"Ratio", T::Float},
          {"ClsID", T::Integer}}},
        {"Wrk",
         "WrkID",
         {{"WrkID", T::AutoInc},
          {"WrkNm", T::Text},
          {"WrkPrc", T::Float},
          {"UpID", T::Integer, req},
          {"IsFld", T::Integer, req},
          {"WrkArt", T::Text}}},
        {"Dvc",
         "DvcID",
         {{"DvcID", T::AutoInc},
          {"Dt", T::DateTime},
          {"N", T::Text},
          {"ClntNm", T::Text},
          {"ClntTel", T::Text},
          {"ClntAdr", T::Text},
          {"ClntEml", T::Text},
          {"DvcNm", T::Text},
          {"DmgNm", T::Memo},
          {"Nts", T::Memo},
          {"LSts", T::Integer, req},
          {"Wrnt", T::Integer},
          {"DvcTp", T::Integer},
          {"Brnd", T::Integer},
          {"PNts", T::Memo},
          {"WrntBgn", T::DateTime},
          {"WrntEnd", T::DateTime},
          {"ODt", T::DateTime},
          {"ServTp", T::Integer}}},
        {"TMCDoc",
         "TMCDocID",
         {{"TMCDocID", T::AutoInc},
          {"Dvc", T::Integer},
          {"Dt", T::DateTime},
          {"N", T::Text},
          {"Nts", T::Memo},
          {"_Dt", T::DateTime},
          {"_Usr", T::Text}}},
        {"TMCMv",
         "TMCMvID",
         {{"TMCMvID", T::AutoInc},
          {"TMC", T::Integer, req},
          {"TMCDoc", T::Integer, req},
          {"IQnt", T::Float},
          {"IBQnt", T::Float},
          {"Loss", T::Float},
          {"Qnt", T::Float},
          {"BQnt", T::Float},
          {"InArt", T::Float},
          {"Nts", T::Text},
          {"PrcOut", T::Float},
          {"PrcIn", T::Float},
          {"CurPrcIn", T::Currency},
          {"Dsc", T::Integer},
          {"_Dt", T::DateTime},
          {"_Usr", T::Text}}},
        {"DvcWrk",
         "DvcWrkID",
         {{"DvcWrkID", T::AutoInc},
          {"Dvc", T::Integer, req},
          {"Wrk", T::Integer, req},
          {"Prc", T::Currency},
          {"Qnt", T::Float},
          {"Foto", T::Boolean, req},
          {"Cntnt", T::Text},
          {"Nts", T::Text},
          {"Dsc", T::Integer},
          {"_Dt", T::DateTime},
          {"_Usr", T::Text}}},
        {"Csh",
         "CshID",
         {{"CshID", T::AutoInc},
          {"Dvc", T::Integer},
          {"TMCMv", T::Integer},
          {"DvcWrk", T::Integer},
          {"Dt", T::DateTime},
          {"Amt", T::Currency},
          {"Nts", T::Text},
          {"_Dt", T::DateTime},
          {"_Usr", T::Text}}},
        {"Cfg", "CfgID", {{"CfgID", T::AutoInc}, {"Data", T::Memo}, {"DocCntr", T::BigInt}}},
        {"DBInfo", "", {{"DBVer", T::Text}, {"UChk", T::Blob}, {"UChkDt", T::DateTime}}},
        {"Foto",
         "",
         {{"Book", T::Text, req}, {"RowKey", T::BigInt, req}, {"Data", T::Blob, req}},
         {"Book", "RowKey"},
         true},
    };
}

// An entry is referring table, column, referenced table, referenced column, and whether deleting
// the referenced row deletes this one. createTable writes the flag as ON DELETE CASCADE, and
// rowUses skips cascading references when counting what keeps a row from being deleted.
std::vector<ForeignKey> buildForeignKeys() {
    const bool cascade = true;
    return {
        {"Dvc", "DvcTp", "DvcTp", "DvcTpID"},
        {"Dvc", "Brnd", "Brnd", "BrndID"},
        {"Dvc", "LSts", "Sts", "StsID"},
        {"Dvc", "ServTp", "ServTp", "ServTpID"},
        {"TMC", "Unt", "Unt", "UntID"},
        {"TMCDoc", "Dvc", "Dvc", "DvcID", cascade},
        {"TMCMv", "TMCDoc", "TMCDoc", "TMCDocID", cascade},
        {"TMCMv", "TMC", "TMC", "TMCID"},
        {"DvcWrk", "Dvc", "Dvc", "DvcID", cascade},
        {"DvcWrk", "Wrk", "Wrk", "WrkID"},
        {"Csh", "Dvc", "Dvc", "DvcID", cascade},
        {"Csh", "TMCMv", "TMCMv", "TMCMvID", cascade},
        {"Csh", "DvcWrk", "DvcWrk", "DvcWrkID", cascade},
    };
}

// Reference columns and the columns the order list sorts and filters on.
// clang-format off
const char* const IndexStatements[] = {
    "CREATE INDEX ix_Clnt_slf ON Clnt(slf)",
    "CREATE INDEX ix_TMC_UpID ON TMC(UpID)",
    "CREATE INDEX ix_TMC_Unt ON TMC(Unt)",
    "CREATE INDEX ix_Wrk_UpID ON Wrk(UpID)",
    "CREATE INDEX ix_Dvc_N ON Dvc(N)",
    // The material journal finds the orders handed back in a period by their issue date.
    "CREATE INDEX ix_Dvc_ODt ON Dvc(ODt)",
    "CREATE INDEX ix_Dvc_ServTp ON Dvc(ServTp)",
    "CREATE INDEX ix_Dvc_LSts ON Dvc(LSts)",
    "CREATE INDEX ix_Dvc_DvcTp ON Dvc(DvcTp)",
    "CREATE INDEX ix_Dvc_Brnd ON Dvc(Brnd)",
    "CREATE INDEX ix_TMCDoc_Dvc ON TMCDoc(Dvc)",
    "CREATE INDEX ix_TMCMv_TMCDoc ON TMCMv(TMCDoc)",
    "CREATE INDEX ix_TMCMv_TMC ON TMCMv(TMC)",
    "CREATE INDEX ix_DvcWrk_Dvc ON DvcWrk(Dvc)",
    "CREATE INDEX ix_DvcWrk_Wrk ON DvcWrk(Wrk)",
    "CREATE INDEX ix_Csh_Dvc ON Csh(Dvc)",
    "CREATE INDEX ix_Csh_TMCMv ON Csh(TMCMv)",
    "CREATE INDEX ix_Csh_DvcWrk ON Csh(DvcWrk)",
    "CREATE INDEX ix_Csh_Dt ON Csh(Dt)",
};
// clang-format on

} // namespace

// Builds two composite indexes through the dialect: the order list over Dvc by Dt, N and DvcID,
// and the cash list over Csh by Dt and CshID. Ending each with the table's key gives every entry a
// unique position. The second list passed to indexColumns adds columns that are carried but not
// sorted on (empty for Csh).
QStringList listOrderIndexes(const SqlDialect& dialect) {
    auto term = [&dialect](const char* column, FieldType type) {
        return dialect.orderTerm(QString::fromLatin1(column), type, false);
    };
    // The list's text and service filters are tested on the index entry itself: the order's row is read
    // only when it passes.
    return {QStringLiteral("CREATE INDEX ix_Dvc_Order ON Dvc%1")
                .arg(dialect.indexColumns(
                    {term("Dt", FieldType::DateTime), term("N", FieldType::Text),
                     term("DvcID", FieldType::AutoInc)},
                    {QStringLiteral("ClntNm"), QStringLiteral("ClntTel"), QStringLiteral("ServTp")})),
            QStringLiteral("CREATE INDEX ix_Csh_Order ON Csh%1")
                .arg(dialect.indexColumns(
                    {term("Dt", FieldType::DateTime), term("CshID", FieldType::AutoInc)}, {}))};
}

const std::vector<TableDef>& tables() {
    // Built on the first call; initializing a function-local static is thread-safe in C++11.
    static const std::vector<TableDef> all = buildTables();
    return all;
}

bool holdsTable(const SqlDialect& dialect, const TableDef& t) {
    // Only a picture table depends on the dialect; every other table is always created.
    return !t.pictures || dialect.keepsPicturesInTable();
}

const std::vector<ForeignKey>& foreignKeys() {
    static const std::vector<ForeignKey> all = buildForeignKeys();
    return all;
}

// Case-insensitive, like TableDef::column; null for a name the schema does not define.
const TableDef* table(const QString& name) {
    for (const TableDef& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// The catalog query yields pairs of table name (column 0) and column name (column 1). A table
// missing from the database is skipped rather than reported, such as Foto under a dialect that
// keeps pictures elsewhere. Results are "Table.Column" in the schema's own spelling.
QStringList missingColumns(Connection& db) {
    QHash<QString, QSet<QString>> present; // lower-case names: the server folds unquoted names
    for (auto q = db.select(db.dialect().columnCatalogSql()); q->next();)
        present[q->toText(0).toLower()].insert(q->toText(1).toLower());
    // Without the version table it is no database of the program at all, which is refused as such.
    if (!present.contains(QStringLiteral("dbinfo"))) return {};
    QStringList missing;
    for (const TableDef& t : tables()) {
        const auto columns = present.constFind(t.name.toLower());
        // Looked up in lower case, matching how present was filled.
        if (columns == present.cend()) continue;
        for (const ColumnDef& c : t.columns)
            if (!columns->contains(c.name.toLower())) missing << t.name + QLatin1Char('.') + c.name;
    }
    return missing;
}

// Expects the "Table.Column" form of missingColumns and splits each name at its first dot.
QString missingColumnsMessage(const QStringList& missing, const QString& database) {
    QStringList parts;
    for (const QString& name : missing) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        parts << QStringLiteral("в таблице %1 нет столбца %2").arg(name.left(dot), name.mid(dot + 1));
    }
    return QStringLiteral("%1 не подходит программе: %2.").arg(database, parts.join(QStringLiteral("; ")));
}

// Class ids -3 to -1 are the three root folders createDatabase seeds; any other id gives an empty
// name.
QString rootMaterialFolderName(int classId) {
    switch (classId) {
    case -3:
        return QStringLiteral("ДМ");
    case -2:
        return QStringLiteral("ДК");
    case -1:
        return QStringLiteral("Изделия");
    default:
        return QString();
    }
}

// createDatabase numbers the statuses from 1 in this order, so a name's position fixes its StsID.
const QStringList& defaultStatuses() {
    static const QStringList names = {
        QStringLiteral("Принят"), QStringLiteral("В работе"), QStringLiteral("Ожидает материал"),
        QStringLiteral("Готов"),  QStringLiteral("Выдан"),    QStringLiteral("Отказ"),
    };
    return names;
}

namespace {

void createTable(Connection& db, const TableDef& t) {
    const SqlDialect& sql = db.dialect();
    // t.column(t.key) is dereferenced, so a non-empty key must name one of the table's columns.
    // beforeTable and afterTable statements run only for auto-numbered keys, e.g. for Clnt but not
    // for Sts or DBInfo.
    const bool autoNumber = !t.key.isEmpty() && t.column(t.key)->type == T::AutoInc;
    if (autoNumber)
        for (const QString& statement : sql.beforeTable(t.name, t.key))
            db.exec(statement);
    QStringList cols;
    for (const ColumnDef& c : t.columns) {
        if (c.type == T::AutoInc) {
            // The dialect writes the whole auto-number column, so no PRIMARY KEY or NOT NULL is
            // added here.
            cols << sql.autoNumberColumn(t.name, c.name);
            continue;
        }
        QString def = QStringLiteral("%1 %2").arg(sql.identifier(c.name), sql.columnType(c.type));
        // This check compares names with exact case, unlike TableDef::column.
        if (c.name == t.key) def += QStringLiteral(" PRIMARY KEY");
        if (c.required) def += QStringLiteral(" NOT NULL");
        // Every foreign key is scanned for each column, and a match becomes an inline REFERENCES
        // clause on that column.
        for (const ForeignKey& fk : foreignKeys())
            if (fk.table == t.name && fk.column == c.name)
                def += QStringLiteral(" REFERENCES %1 (%2)%3")
                           .arg(sql.identifier(fk.refTable), sql.identifier(fk.refColumn),
                                fk.cascade ? QStringLiteral(" ON DELETE CASCADE") : QString());
        cols << def;
    }
    // A composite key, as on Foto, becomes a separate table constraint after the columns.
    if (!t.compositeKey.isEmpty()) {
        QStringList key;
        for (const QString& c : t.compositeKey)
            key << sql.identifier(c);
        cols << QStringLiteral("PRIMARY KEY (%1)").arg(key.join(QStringLiteral(", ")));
    }
    db.exec(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(sql.identifier(t.name), cols.join(QStringLiteral(", "))));
    if (autoNumber)
        for (const QString& statement : sql.afterTable(t.name, t.key))
            db.exec(statement);
}

} // namespace

// Creates the picture table only when the dialect keeps pictures in a table and the table does not
// exist yet; otherwise it does nothing.
void ensurePictureTable(Connection& db) {
    for (const TableDef& t : tables())
        if (t.pictures && holdsTable(db.dialect(), t) && !db.dialect().hasTable(db, t.name))
            createTable(db, t);
}

// Order: dialect preamble, tables, fixed indexes, the contains index, the list indexes, then the
// revision table stamped with the current revision.
void createEmptyTables(Connection& db) {
    const SqlDialect& sql = db.dialect();
    for (const QString& statement : sql.schemaPreamble())
        db.exec(statement);
    for (const TableDef& t : tables())
        if (holdsTable(sql, t)) createTable(db, t);
    for (const char* stmt : IndexStatements)
        db.exec(QString::fromLatin1(stmt));
    containsindex::create(db);
    for (const QString& stmt : listOrderIndexes(sql))
        db.exec(stmt);
    createRevisionTable(db);
    recordRevision(db, currentRevision());
}

void createDatabase(Connection& db) {
    // commit is reached only when every statement before it has succeeded.
    Transaction tx(db);
    createEmptyTables(db);

    // StsID is the position plus one, so Принят gets 1 and Отказ gets 6.
    for (int i = 0; i < defaultStatuses().size(); ++i)
        db.exec(QStringLiteral("INSERT INTO Sts (StsID, StsNm) VALUES (:id, :nm)"),
                {{QStringLiteral("id"), i + 1}, {QStringLiteral("nm"), defaultStatuses()[i]}});
    db.exec(QStringLiteral("INSERT INTO Clnt (Nm, slf) VALUES (:nm, 1)"),
            {{QStringLiteral("nm"), QStringLiteral("Ювелирная мастерская")}});
    // A single Cfg row with both values null.
    db.exec(QStringLiteral("INSERT INTO Cfg (Data, DocCntr) VALUES (NULL, NULL)"));
    db.exec(QStringLiteral("INSERT INTO DBInfo (DBVer) VALUES (:v)"),
            {{QStringLiteral("v"), QString::fromLatin1(Version)}});
    // cls runs from -3 to -1 and inserts three top-level folders (UpID 0, IsFld 1), each named by
    // rootMaterialFolderName and storing cls as its ClsID.
    for (int cls = -3; cls <= -1; ++cls)
        db.exec(QStringLiteral("INSERT INTO TMC (TMCNm, UpID, IsFld, ClsID) VALUES (:nm, 0, 1, :cls)"),
                {{QStringLiteral("nm"), rootMaterialFolderName(cls)}, {QStringLiteral("cls"), cls}});
    tx.commit();
}

} // namespace schema
} // namespace db
