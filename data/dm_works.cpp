// The cash book's reactions: a new entry's defaults and the link texts of the entries.
#include "data/dm.h"

#include "rules/datetimeformat.h"
#include "rules/links.h"

namespace data {

void TDM::qrCshAllAfterInsert(Dataset& ds) {
    order.qrDvc_CshAfterInsert(ds);
}

void TDM::qrCshAllBeforeOpen(Dataset&) {
    qrCshAll_Dvc.close();
    qrCshAll_Dvc.open();
}

void TDM::qrCshAllAfterClose(Dataset&) {
    qrCshAll_Dvc.close();
}

void TDM::qrCshAllCalcFields(Dataset& ds) {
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
