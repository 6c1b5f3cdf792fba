// The reactions of the order's material lines: grams from quantities, the grams in the article from those
// written off, and the calculated names, units, loss and remainder.
#include "data/orderarea.h"

#include "db/connection.h"
#include "rules/grams.h"

#include <stdexcept>

namespace data {

void OrderArea::qrDvc_TMCMvIQntChange(db::Field& f) {
    db::Dataset& ds = *f.dataset();
    if (!ds.isEditing()) return;
    const double g = m_materials.ConvertToGrams(ds.field("TMC").value(), f.value(), false, true, false).grams;
    if (g >= 0) ds.field("IBQnt").setValue(g);
    if (ds.field("Qnt").asCurrency().isZero()) ds.field("Qnt").setValue(f.value());
}

void OrderArea::qrDvc_TMCMvQntChange(db::Field& f) {
    db::Dataset& ds = *f.dataset();
    if (!ds.isEditing()) return;
    const double g = m_materials.ConvertToGrams(ds.field("TMC").value(), f.value(), false, true, false).grams;
    if (g >= 0) ds.field("BQnt").setValue(g);
}

void OrderArea::qrDvc_TMCMvBQntChange(db::Field& f) {
    db::Dataset& ds = *f.dataset();
    if (!ds.isEditing()) return;
    try {
        ds.field("InArt").setValue(rules::InArtFromWrittenOff(f.value(), ds.field("Loss").value()));
    } catch (const std::domain_error& e) {
        // The typed grams stay; the user is told why the grams in the article were not derived.
        if (db::Connection* db = ds.connection()) db->notifier().error(QString::fromUtf8(e.what()));
    }
}

void OrderArea::qrDvc_TMCMvIBQntChange(db::Field&) {
    // A typed weight received stays as typed.
}

void OrderArea::qrDvc_TMCMvCalcFields(db::Dataset& ds) {
    const QVariant qnt = ds.field("Qnt").value();
    ds.field("clcAmnt").setValue(QVariant::fromValue(rules::AmountOf(qnt, ds.field("PrcOut").value())));
    const QVariant tmc = ds.field("TMC").value();
    ds.field("clcFullTMCNm").setValue(m_materials.materialFullName(tmc));
    m_materials.FillConversionFields(tmc, qnt, &ds.field("clcUntNm"), nullptr, nullptr,
                                     &ds.field("clcBUntNm"));
    const QVariant inArt = ds.field("InArt").value();
    const double loss = rules::LossGrams(inArt, ds.field("Loss").value());
    ds.field("clcLoss").setValue(loss);
    ds.field("clcRmd").setValue(rules::Remainder(ds.field("BQnt").value(), inArt, loss));
}

} // namespace data
