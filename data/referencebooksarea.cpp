/*
 * Sets up the reference books over one connection. Each table gets its columns, and tbSelf and
 * tbClnt read the same Clnt table, split by its slf flag. Handlers keep the workshop's row fixed
 * and stamp new customers. addClient stores a typed customer after a duplicate check, and the two
 * static methods describe how the tree books keep their folders.
 */
#include "data/referencebooksarea.h"

#include "data/columns.h"
#include "db/dberror.h"
#include "db/nz.h"
#include "rules/datetimeformat.h"

namespace data {

// tbSelf and tbClnt both read Clnt. The data sources come after the tables in the class, so each
// is built over a table already constructed.
ReferenceBooksArea::ReferenceBooksArea(db::Connection& db)
    : tbSelf(&db, QStringLiteral("tbSelf"), QStringLiteral("Clnt")),
      tbClnt(&db, QStringLiteral("tbClnt"), QStringLiteral("Clnt")),
      tbDvcTp(&db, QStringLiteral("tbDvcTp"), QStringLiteral("DvcTp")),
      tbBrnd(&db, QStringLiteral("tbBrnd"), QStringLiteral("Brnd")),
      tbUnt(&db, QStringLiteral("tbUnt"), QStringLiteral("Unt")),
      tbTMC(&db, QStringLiteral("tbTMC"), QStringLiteral("TMC")),
      tbWrk(&db, QStringLiteral("tbWrk"), QStringLiteral("Wrk")),
      tbSts(&db, QStringLiteral("tbSts"), QStringLiteral("Sts")),
      tbServTp(&db, QStringLiteral("tbServTp"), QStringLiteral("ServTp")), dsClnt(&tbClnt), dsDvcTp(&tbDvcTp),
      dsBrnd(&tbBrnd), dsTMC(&tbTMC), dsSts(&tbSts), dsServTp(&tbServTp) {
    const QStringList clnt = {"ClntID", "Nm", "INN", "OGRN", "Adr", "Tel", "Eml", "slf", "WWW"};
    addColumns(tbSelf, "Clnt", clnt);
    // Only the workshop's own row, slf=1, passes tbSelf's filter.
    tbSelf.setFilterText(QStringLiteral("slf=1"));
    tbSelf.setFiltered(true);
    tbSelf.setSortFields({{QStringLiteral("Nm")}});

    addColumns(tbClnt, "Clnt", clnt + QStringList{"AddDate"});
    tbClnt.setFilterText(QStringLiteral("slf=0"));
    tbClnt.setFiltered(true);
    tbClnt.setSortFields({{QStringLiteral("Nm")}});

    addColumns(tbDvcTp, "DvcTp", {"DvcTpID", "DvcTpNm"});
    addColumns(tbBrnd, "Brnd", {"BrndID", "BrndNm"});
    addColumns(tbUnt, "Unt", {"UntID", "UntNm"});

    addColumns(tbTMC, "TMC", {"TMCID", "TMCArt", "TMCNm", "UpID", "IsFld", "Dsc", "Unt", "Ratio"});
    tbTMC.field("Ratio").decimals = 3;
    tbTMC.field("Ratio").groupThousands = true;
    // luUnt shows the name tbUnt holds for the key in Unt; ClsID is added after the lookup field.
    tbTMC.addLookupField("luUnt", db::FieldType::Text, "Unt", &tbUnt, "UntID", "UntNm");
    addColumns(tbTMC, "TMC", {"ClsID"});

    addColumns(tbWrk, "Wrk", {"WrkID", "WrkNm", "WrkPrc", "UpID", "IsFld", "WrkArt"});
    addColumns(tbSts, "Sts", allColumns("Sts"));
    addColumns(tbServTp, "ServTp", {"ServTpID", "Nm", "Code", "Loss"});

    // Each subscription is kept in m_subscriptions, so it lasts as long as this object.
    auto keep = [this](core::Subscription s) { m_subscriptions.push_back(std::move(s)); };
    // The workshop's own row is only ever changed, never added or deleted.
    keep(tbSelf.BeforeInsert.subscribe([this](db::Dataset& d) { return tbSelfBeforeDelete(d); }));
    keep(tbSelf.BeforeDelete.subscribe([this](db::Dataset& d) { return tbSelfBeforeDelete(d); }));
    keep(tbClnt.AfterInsert.subscribe([this](db::Dataset& d) { tbClntAfterInsert(d); }));
}

core::Veto ReferenceBooksArea::tbSelfBeforeDelete(db::Dataset&) {
    return core::Veto::Refuse;
}

void ReferenceBooksArea::tbClntAfterInsert(db::Dataset& ds) {
    // slf = 0 keeps the new row inside tbClnt's filter, which passes only slf=0 rows.
    ds.field("slf").setValue(0);
    ds.field("AddDate").setValue(rules::todayDateTime());
}

void ReferenceBooksArea::addClient(const QString& name, const QString& address, const QString& phone) {
    db::Dataset& clnt = tbClnt;
    // An empty field of the book counts as the empty text.
    const db::Field& nm = clnt.field(QStringLiteral("Nm"));
    const db::Field& adr = clnt.field(QStringLiteral("Adr"));
    const db::Field& tel = clnt.field(QStringLiteral("Tel"));
    // The check walks the rows tbClnt holds and compares texts exactly. For example, name "A" with
    // an empty address and phone matches a row whose Adr and Tel are null.
    for (int i = 0; i < clnt.recordCount(); ++i)
        if (db::NzStr(clnt.valueAt(i, nm)) == name && db::NzStr(clnt.valueAt(i, adr)) == address &&
            db::NzStr(clnt.valueAt(i, tel)) == phone)
            throw core::UserError(QStringLiteral("Такая запись уже есть в справочнике."));
    // An empty text is stored as null, the form the check above reads as empty.
    auto text = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    clnt.insert();
    clnt.field(QStringLiteral("Nm")).setValue(text(name));
    clnt.field(QStringLiteral("Adr")).setValue(text(address));
    clnt.field(QStringLiteral("Tel")).setValue(text(phone));
    clnt.post();
    // post() comes back without throwing when the row is refused; postRefused tells that case
    // apart.
    if (clnt.postRefused()) throw core::AbortError();
}

// Only this tree names a class field, so only its folders inherit classes.
TreeBook ReferenceBooksArea::materialsTree() {
    TreeBook book;
    book.table = QStringLiteral("TMC");
    book.keyField = QStringLiteral("TMCID");
    book.parentField = QStringLiteral("UpID");
    book.nameField = QStringLiteral("TMCNm");
    book.folderField = QStringLiteral("IsFld");
    book.classField = QStringLiteral("ClsID");
    return book;
}

TreeBook ReferenceBooksArea::worksTree() {
    TreeBook book;
    book.table = QStringLiteral("Wrk");
    book.keyField = QStringLiteral("WrkID");
    book.parentField = QStringLiteral("UpID");
    book.nameField = QStringLiteral("WrkNm");
    book.folderField = QStringLiteral("IsFld");
    return book;
}

} // namespace data
