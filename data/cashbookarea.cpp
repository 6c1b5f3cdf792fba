#include "data/cashbookarea.h"

#include "data/columns.h"
#include "data/moneyentry.h"
#include "rules/datetimeformat.h"
#include "rules/links.h"

namespace data {

CashBookArea::CashBookArea(Connection& db)
    : qrCshAll(&db, QStringLiteral("qrCshAll"), QStringLiteral("SELECT Csh.* FROM Csh ORDER BY Csh.Dt DESC")),
      qrCshAll_Dvc(&db), dsCshAll(&qrCshAll) {
    qrCshAll.setUpdateTable(QString(), "CshID");
    qrCshAll.setUpdateStatements(CshInsert, CshModify, CshDelete);
    addColumns(qrCshAll, "Csh", {"CshID", "Dvc", "Dt", "Amt", "Nts", "_Dt", "_Usr", "TMCMv", "DvcWrk"});
    qrCshAll.addField("clcLnk", FieldType::Text, FieldKind::Calculated);
    qrCshAll.setSortFields({{QStringLiteral("Dt"), true}});

    auto keep = [this](core::Subscription s) { m_subscriptions.push_back(std::move(s)); };
    keep(qrCshAll.AfterInsert.subscribe([this](Dataset& d) { qrCshAllAfterInsert(d); }));
    keep(qrCshAll.OnCalcFields.subscribe([this](Dataset& d) { qrCshAllCalcFields(d); }));
    keep(qrCshAll.BeforeOpen.subscribe([this](Dataset& d) { qrCshAllBeforeOpen(d); }));
    keep(qrCshAll.AfterClose.subscribe([this](Dataset& d) { qrCshAllAfterClose(d); }));
}

void CashBookArea::openBook() {
    qrCshAll.open();
}

void CashBookArea::closeBook() {
    // Every new entry carries a date, so it is never empty: one without an amount counts as untyped.
    if (qrCshAll.isActive()) {
        qrCshAll.updateRecord();
        if (qrCshAll.state() == DatasetState::Insert && qrCshAll.field(QStringLiteral("Amt")).isNull())
            qrCshAll.cancel();
        else
            PostIfEditing(qrCshAll);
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

void CashBookArea::qrCshAllAfterInsert(Dataset& ds) {
    setNewMoneyEntryDefaults(ds);
}

void CashBookArea::qrCshAllBeforeOpen(Dataset&) {
    qrCshAll_Dvc.close();
    qrCshAll_Dvc.open();
}

void CashBookArea::qrCshAllAfterClose(Dataset&) {
    qrCshAll_Dvc.close();
}

void CashBookArea::qrCshAllCalcFields(Dataset& ds) {
    // The order of a tied line is looked up only for the rows whose text is asked for.
    const QVariant dvc = ds.field("Dvc").value(), tmcMv = ds.field("TMCMv").value(),
                   dvcWrk = ds.field("DvcWrk").value();
    const QVariant tmcDvc =
        tmcMv.isNull() ? QVariant() : qrCshAll_Dvc.orderOfMaterialLine(tmcMv.toLongLong());
    const QVariant wrkDvc = dvcWrk.isNull() ? QVariant() : qrCshAll_Dvc.orderOfWorkLine(dvcWrk.toLongLong());
    const int kind = LinkKind(!dvc.isNull(), !tmcDvc.isNull(), !wrkDvc.isNull());
    Field& lnk = ds.field("clcLnk");
    if (kind == 1) {
        lnk.setValue(NoLinkText);
    } else if (kind == 0) {
        lnk.setValue(BadLinkText);
    } else {
        const QVariant order = kind == 2 ? dvc : (kind == 3 ? tmcDvc : wrkDvc);
        // An order that is gone leaves the text empty.
        if (const LinkedOrders::Order* o = qrCshAll_Dvc.find(order.toLongLong()))
            lnk.setValue(OrderLinkText(o->n, displayDateTime(o->dt), kind));
    }
}

} // namespace data
