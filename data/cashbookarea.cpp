/*
 * Sets up the cash book query over table Csh, newest first, with its stored columns, a calculated
 * link text and its update statements. Its dataset events are wired to handlers whose
 * subscriptions are kept in m_subscriptions. Opening the query reopens the LinkedOrders lookup,
 * and closing the query closes it, so the lookup is open while the book is. The calculated-field
 * handler turns each row's three possible ties into one link text through rules::LinkKind.
 */
#include "data/cashbookarea.h"

#include "data/columns.h"
#include "data/moneyentry.h"
#include "rules/datetimeformat.h"
#include "rules/links.h"

namespace data {

CashBookArea::CashBookArea(db::Connection& db)
    : qrCshAll(&db, QStringLiteral("qrCshAll"), QStringLiteral("SELECT Csh.* FROM Csh ORDER BY Csh.Dt DESC")),
      qrCshAll_Dvc(&db), dsCshAll(&qrCshAll) {
    qrCshAll.setUpdateTable(QString(), "CshID");
    qrCshAll.setReadInPages(true);
    qrCshAll.setUpdateStatements(CshInsert, CshModify, CshDelete);
    addColumns(qrCshAll, "Csh", {"CshID", "Dvc", "Dt", "Amt", "Nts", "_Dt", "_Usr", "TMCMv", "DvcWrk"});
    qrCshAll.addField("clcLnk", db::FieldType::Text, db::FieldKind::Calculated);
    qrCshAll.setSortFields({{QStringLiteral("Dt"), true}});

    auto keep = [this](core::Subscription s) { m_subscriptions.push_back(std::move(s)); };
    keep(qrCshAll.AfterInsert.subscribe([this](db::Dataset& d) { qrCshAllAfterInsert(d); }));
    keep(qrCshAll.OnCalcFields.subscribe([this](db::Dataset& d) { qrCshAllCalcFields(d); }));
    keep(qrCshAll.BeforeOpen.subscribe([this](db::Dataset& d) { qrCshAllBeforeOpen(d); }));
    keep(qrCshAll.AfterClose.subscribe([this](db::Dataset& d) { qrCshAllAfterClose(d); }));
}

void CashBookArea::openBook() {
    qrCshAll.open();
}

void CashBookArea::closeBook() {
    // Every new entry carries a date, so it is never empty: one without an amount counts as untyped.
    if (qrCshAll.isActive()) {
        qrCshAll.updateRecord();
        if (qrCshAll.state() == db::DatasetState::Insert && qrCshAll.field(QStringLiteral("Amt")).isNull())
            qrCshAll.cancel();
        else
            db::PostIfEditing(qrCshAll);
    }
    qrCshAll.close();
}

void CashBookArea::addEntry() {
    qrCshAll.insert();
}

bool CashBookArea::hasEntry() const {
    return qrCshAll.isActive() && !qrCshAll.isEmpty();
}

void CashBookArea::deleteEntry() {
    if (hasEntry()) qrCshAll.remove();
}

void CashBookArea::qrCshAllAfterInsert(db::Dataset& ds) {
    // Runs on every insert, so addEntry sets no defaults of its own.
    setNewMoneyEntryDefaults(ds);
}

void CashBookArea::qrCshAllBeforeOpen(db::Dataset&) {
    // Closing before opening means that each opening of the book starts the lookup over, even if
    // the lookup was still open.
    qrCshAll_Dvc.close();
    qrCshAll_Dvc.open();
}

void CashBookArea::qrCshAllAfterClose(db::Dataset&) {
    // Keeps the lookup open no longer than the book.
    qrCshAll_Dvc.close();
}

void CashBookArea::qrCshAllCalcFields(db::Dataset& ds) {
    // The order of a tied line is looked up only for the rows whose text is asked for.
    const QVariant dvc = ds.field("Dvc").value(), tmcMv = ds.field("TMCMv").value(),
                   dvcWrk = ds.field("DvcWrk").value();
    // A lookup is made only for a non-null material or work line; otherwise the order stays null.
    const QVariant tmcDvc =
        tmcMv.isNull() ? QVariant() : qrCshAll_Dvc.orderOfMaterialLine(tmcMv.toLongLong());
    const QVariant wrkDvc = dvcWrk.isNull() ? QVariant() : qrCshAll_Dvc.orderOfWorkLine(dvcWrk.toLongLong());
    // LinkKind receives which of the three ties are present. Its result is read below: 1 gives the
    // no-link text, 0 the bad-link text, 2 the entry's own order, 3 the material line's order, and
    // any other value the work line's order.
    const int kind = rules::LinkKind(!dvc.isNull(), !tmcDvc.isNull(), !wrkDvc.isNull());
    db::Field& lnk = ds.field("clcLnk");
    if (kind == 1) {
        lnk.setValue(rules::NoLinkText);
    } else if (kind == 0) {
        lnk.setValue(rules::BadLinkText);
    } else {
        const QVariant order = kind == 2 ? dvc : (kind == 3 ? tmcDvc : wrkDvc);
        // An order that is gone leaves the text empty.
        if (const LinkedOrders::Order* o = qrCshAll_Dvc.find(order.toLongLong()))
            lnk.setValue(rules::OrderLinkText(o->n, rules::displayDateTime(o->dt), kind));
    }
}

} // namespace data
