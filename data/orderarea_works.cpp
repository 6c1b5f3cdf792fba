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
    // A null value gives an empty text rather than any text QVariant would make of it.
    if (v.isNull()) return QString();
    // A Currency value is told apart by its exact meta type, and it is written by MoneyText.
    if (v.metaType() == QMetaType::fromType<rules::Currency>())
        return rules::MoneyText(v.value<rules::Currency>());
    // Other values, such as integers and strings, fall through to toString.
    if (v.metaType().id() == QMetaType::Double) return rules::PlainNumberText(v.toDouble());
    return v.toString();
}
} // namespace

void OrderArea::qrDvc_WrkCalcFields(db::Dataset& ds) {
    // The line amount derives from price and quantity through AmountOf.
    ds.field("clcAmnt").setValue(
        QVariant::fromValue(rules::AmountOf(ds.field("Prc").value(), ds.field("Qnt").value())));
}

void OrderArea::qrDvc_WrkFotoChange(db::Field& foto) {
    // The marks this reaction saves and clears itself come back here.
    if (m_inSketchMarkChange) return;
    db::Dataset& ds = *foto.dataset();
    // A new line with no work yet has nothing to mark: its edit is dropped, and no sketch change
    // is announced.
    if (ds.state() == db::DatasetState::Insert && ds.field("Wrk").isNull()) {
        db::CancelIfEditing(ds);
        return;
    }
    // The grids do not follow the moves of the scan below.
    db::ControlsDisabled quiet(ds);
    // The flag is restored even when a post throws.
    const QScopedValueRollback<bool> reacting(m_inSketchMarkChange, true);
    // A line without an order, a work or a flag value is stored as unmarked.
    if (ds.field("Dvc").isNull() || ds.field("Wrk").isNull() || foto.isNull()) foto.setValue(false);
    // The marked line is saved before the scan moves off it.
    ds.post();
    if (foto.asBoolean()) {
        // Only one line of the order carries the sketch: clear the others, also those a grid's filter
        // hides at the moment.
        const db::ControlFilterLifted everyLine(ds);
        const db::Bookmark here = ds.bookmark();
        const int n = ds.recNo();
        ds.first();
        while (!ds.eof()) {
            // Every marked line other than the one just saved is cleared and posted in turn.
            if (foto.asBoolean() && ds.recNo() != n) {
                ds.edit();
                foto.setValue(false);
                ds.post();
            }
            if (ds.recNo() >= ds.recordCount() - 1) break;
            ds.next();
        }
        // The scan ends back on the marked line whenever its bookmark still holds.
        if (ds.bookmarkValid(here)) ds.gotoBookmark(here);
    }
    // The announcement is sent whether the line was marked or unmarked.
    sketchChanged(true);
}

void OrderArea::qrDvc_WrkWrkChange(db::Field& f) {
    db::Dataset& ds = *f.dataset();
    // A new line is skipped: setLineWork sets its work before the flag is set.
    if (ds.state() != db::DatasetState::Insert && ds.field("Foto").asBoolean()) sketchChanged(true);
}

void OrderArea::qrDvc_WrkAfterDelete(db::Dataset&) {
    // The deleted line may have carried the mark, so the whole order is searched again.
    sketchChanged(false);
}

void OrderArea::qrDvc_CshAfterInsert(db::Dataset& ds) {
    setNewMoneyEntryDefaults(ds);
}

void OrderArea::qrDvc_CshCalcFields(db::Dataset& ds) {
    const QVariant dvc = ds.field("Dvc").value(), tmcMv = ds.field("TMCMv").value(),
                   dvcWrk = ds.field("DvcWrk").value();
    // The link kind is chosen from which of the three link fields are non-null.
    const int kind = rules::LinkKind(!dvc.isNull(), !tmcMv.isNull(), !dvcWrk.isNull());
    db::Field& lnk = ds.field("clcLnk");
    switch (kind) {
    case 2:
        lnk.setValue(rules::ThisOrderText);
        break;
    case 3: {
        QString d;
        // The line is found by key without moving the lines' cursor. When the lines are closed or
        // the row is missing, pos is -1 and only the prefix is shown.
        const int pos = qrDvc_TMCMv.isActive() ? qrDvc_TMCMv.findRow(QStringLiteral("TMCMvID"), tmcMv) : -1;
        if (pos >= 0) {
            auto text = [&](const char* name) { return qrDvc_TMCMv.valueAt(pos, qrDvc_TMCMv.field(name)); };
            const QString unit = text("clcUntNm").toString();
            d = rules::MaterialLineDescription(text("clcFullTMCNm").toString(), plainValue(text("IQnt")),
                                               unit, plainValue(text("Qnt")));
        }
        lnk.setValue(rules::ThisOrderMaterialPrefix + d);
        break;
    }
    case 4: {
        QString d;
        const int pos = qrDvc_Wrk.isActive() ? qrDvc_Wrk.findRow(QStringLiteral("DvcWrkID"), dvcWrk) : -1;
        if (pos >= 0) {
            auto value = [&](const char* name) { return qrDvc_Wrk.valueAt(pos, qrDvc_Wrk.field(name)); };
            d = rules::WorkLineDescription(value("luWrk").toString(), plainValue(value("Qnt")),
                                           plainValue(value("Prc")));
        }
        lnk.setValue(rules::ThisOrderWorkPrefix + d);
        break;
    }
    default:
        // Any other combination of link fields gets BadLinkText.
        lnk.setValue(rules::BadLinkText);
        break;
    }
}

} // namespace data
