// The reactions of the order's work lines (the one sketch mark of an order) and money entries (their link
// texts).
#include "data/orderarea.h"

#include "data/moneyentry.h"
#include "rules/datetimeformat.h"
#include "rules/grams.h"
#include "rules/links.h"
#include "rules/moneytext.h"

#include <QScopedValueRollback>

namespace data {

namespace {
// A field value as a link text shows it: numbers in general format, money as money is read everywhere.
QString plainValue(const QVariant& v) {
    if (v.isNull()) return QString();
    if (v.metaType() == QMetaType::fromType<Currency>()) return MoneyText(v.value<Currency>());
    if (v.metaType().id() == QMetaType::Double) return PlainNumberText(v.toDouble());
    return v.toString();
}
} // namespace

void OrderArea::qrDvc_WrkCalcFields(Dataset& ds) {
    ds.field("clcAmnt").setValue(
        QVariant::fromValue(AmountOf(ds.field("Prc").value(), ds.field("Qnt").value())));
}

void OrderArea::qrDvc_WrkFotoChange(Field& foto) {
    // The marks this reaction saves and clears itself come back here.
    if (m_inSketchMarkChange) return;
    Dataset& ds = *foto.dataset();
    if (ds.state() == DatasetState::Insert && ds.field("Wrk").isNull()) {
        CancelIfEditing(ds);
        return;
    }
    ControlsDisabled quiet(ds);
    const QScopedValueRollback<bool> reacting(m_inSketchMarkChange, true);
    if (ds.field("Dvc").isNull() || ds.field("Wrk").isNull() || foto.isNull()) foto.setValue(false);
    ds.post();
    if (foto.asBoolean()) {
        // Only one line of the order carries the sketch: clear the others, also those a grid's filter
        // hides at the moment.
        const ControlFilterLifted everyLine(ds);
        const Bookmark here = ds.bookmark();
        const int n = ds.recNo();
        ds.first();
        while (!ds.eof()) {
            if (foto.asBoolean() && ds.recNo() != n) {
                ds.edit();
                foto.setValue(false);
                ds.post();
            }
            if (ds.recNo() >= ds.recordCount() - 1) break;
            ds.next();
        }
        if (ds.bookmarkValid(here)) ds.gotoBookmark(here);
    }
    sketchChanged(true);
}

void OrderArea::qrDvc_WrkWrkChange(Field& f) {
    Dataset& ds = *f.dataset();
    if (ds.state() != DatasetState::Insert && ds.field("Foto").asBoolean()) sketchChanged(true);
}

void OrderArea::qrDvc_WrkAfterDelete(Dataset&) {
    sketchChanged(false);
}

void OrderArea::qrDvc_CshAfterInsert(Dataset& ds) {
    setNewMoneyEntryDefaults(ds);
}

void OrderArea::qrDvc_CshCalcFields(Dataset& ds) {
    const QVariant dvc = ds.field("Dvc").value(), tmcMv = ds.field("TMCMv").value(),
                   dvcWrk = ds.field("DvcWrk").value();
    const int kind = LinkKind(!dvc.isNull(), !tmcMv.isNull(), !dvcWrk.isNull());
    Field& lnk = ds.field("clcLnk");
    switch (kind) {
    case 2:
        lnk.setValue(ThisOrderText);
        break;
    case 3: {
        QString d;
        const int pos = qrDvc_TMCMv.isActive() ? qrDvc_TMCMv.findRow(QStringLiteral("TMCMvID"), tmcMv) : -1;
        if (pos >= 0) {
            auto text = [&](const char* name) { return qrDvc_TMCMv.valueAt(pos, qrDvc_TMCMv.field(name)); };
            const QString unit = text("clcUntNm").toString();
            d = MaterialLineDescription(text("clcFullTMCNm").toString(), plainValue(text("IQnt")), unit,
                                        plainValue(text("Qnt")));
        }
        lnk.setValue(ThisOrderMaterialPrefix + d);
        break;
    }
    case 4: {
        QString d;
        const int pos = qrDvc_Wrk.isActive() ? qrDvc_Wrk.findRow(QStringLiteral("DvcWrkID"), dvcWrk) : -1;
        if (pos >= 0) {
            auto value = [&](const char* name) { return qrDvc_Wrk.valueAt(pos, qrDvc_Wrk.field(name)); };
            d = WorkLineDescription(value("luWrk").toString(), plainValue(value("Qnt")),
                                    plainValue(value("Prc")));
        }
        lnk.setValue(ThisOrderWorkPrefix + d);
        break;
    }
    default:
        lnk.setValue(BadLinkText);
        break;
    }
}

} // namespace data
