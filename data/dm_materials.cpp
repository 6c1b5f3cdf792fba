/*
 * Material handlers of TDM that look a material up by integer key and convert quantities to grams
 * for dataset fields. ConvertToGrams computes only the parts it is asked for, and
 * FillConversionFields asks only for the parts whose target field exists and has a fitting type.
 * While a qrDvc_TMCMv row is being edited, its change handlers pass values on from one field to
 * the next. A change to IQnt sets IBQnt, and also Qnt when Qnt is zero. Qnt sets BQnt, and BQnt
 * sets InArt.
 */
#include "data/dm.h"

#include "core/dialogs.h"
#include "rules/grams.h"

#include <stdexcept>

namespace data {

namespace {
// A null key or quantity counts as zero.
int keyOf(const QVariant& v) {
    return v.isNull() ? 0 : v.toInt();
}
double numberOf(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}
bool isTextField(const Field* f) {
    return f && (f->type() == FieldType::Text || f->type() == FieldType::Memo);
}
bool isNumberField(const Field* f) {
    return f && (f->type() == FieldType::Float || f->type() == FieldType::Currency ||
                 f->type() == FieldType::Integer);
}
} // namespace

int TDM::MaterialClass(const QVariant& key) {
    return m_materials.materialClass(keyOf(key));
}

QString TDM::materialFullName(const QVariant& key) {
    return m_materials.fullName(keyOf(key));
}

GramsConversion TDM::ConvertToGrams(const QVariant& materialKey, const QVariant& quantity, bool wantUnit,
                                    bool wantGrams, bool wantBaseUnit) {
    GramsConversion out;
    const int key = keyOf(materialKey);
    // An unknown material, a null key included, fills all three texts with "?" and grams with 0,
    // whatever was asked for.
    if (!m_materials.exists(key)) {
        out.unitName = out.gramsText = out.baseUnitName = QStringLiteral("?");
        out.grams = 0.0;
        return out;
    }
    if (wantBaseUnit) out.baseUnitName = QStringLiteral("грамм");
    if (wantUnit) out.unitName = m_materials.unitName(key);
    if (wantGrams) {
        out.grams = ConvertQuantityToGrams(m_materials.materialClass(key), m_materials.ratio(key),
                                           numberOf(quantity));
        out.gramsText = GramsText(out.grams);
    }
    return out;
}

void TDM::FillConversionFields(const QVariant& materialKey, const QVariant& quantity, Field* unitName,
                               Field* gramsText, Field* grams, Field* baseUnitName) {
    // A target that is missing or of the wrong type is dropped, so its part is neither computed
    // nor written. Grams are computed when either the text or the number is wanted.
    if (!isTextField(unitName)) unitName = nullptr;
    if (!isTextField(gramsText)) gramsText = nullptr;
    if (!isNumberField(grams)) grams = nullptr;
    if (!isTextField(baseUnitName)) baseUnitName = nullptr;
    const GramsConversion c = ConvertToGrams(materialKey, quantity, unitName != nullptr, gramsText || grams,
                                             baseUnitName != nullptr);
    if (unitName) unitName->setValue(c.unitName);
    if (gramsText) gramsText->setValue(c.gramsText);
    if (grams) grams->setValue(c.grams);
    if (baseUnitName) baseUnitName->setValue(c.baseUnitName);
}

void TDM::qrDvc_TMCMvIQntChange(Field& f) {
    Dataset& ds = *f.dataset();
    if (!ds.isEditing()) return;
    const double g = ConvertToGrams(ds.field("TMC").value(), f.value(), false, true, false).grams;
    // A negative gram count is not written, so IBQnt keeps its value. A zero Qnt is filled with
    // the same quantity.
    if (g >= 0) ds.field("IBQnt").setValue(g);
    if (ds.field("Qnt").asCurrency().isZero()) ds.field("Qnt").setValue(f.value());
}

void TDM::qrDvc_TMCMvQntChange(Field& f) {
    Dataset& ds = *f.dataset();
    if (!ds.isEditing()) return;
    const double g = ConvertToGrams(ds.field("TMC").value(), f.value(), false, true, false).grams;
    if (g >= 0) ds.field("BQnt").setValue(g);
}

void TDM::qrDvc_TMCMvBQntChange(Field& f) {
    Dataset& ds = *f.dataset();
    if (!ds.isEditing()) return;
    // A domain_error from the calculation is shown to the user, and InArt keeps its previous
    // value.
    try {
        ds.field("InArt").setValue(InArtFromWrittenOff(f.value(), ds.field("Loss").value()));
    } catch (const std::domain_error& e) {
        ui::Dialogs::error(QString::fromUtf8(e.what()));
    }
}

void TDM::qrDvc_TMCMvIBQntChange(Field&) {
    // A typed weight received stays as typed.
}

// Fills the computed fields of a row. The amount comes from Qnt and PrcOut; the unit names are
// filled with no gram parts. Loss comes from InArt and Loss, and the remainder from BQnt, InArt
// and that loss.
void TDM::qrDvc_TMCMvCalcFields(Dataset& ds) {
    const QVariant qnt = ds.field("Qnt").value();
    ds.field("clcAmnt").setValue(QVariant::fromValue(AmountOf(qnt, ds.field("PrcOut").value())));
    const QVariant tmc = ds.field("TMC").value();
    ds.field("clcFullTMCNm").setValue(materialFullName(tmc));
    FillConversionFields(tmc, qnt, &ds.field("clcUntNm"), nullptr, nullptr, &ds.field("clcBUntNm"));
    const QVariant inArt = ds.field("InArt").value();
    const double loss = LossGrams(inArt, ds.field("Loss").value());
    ds.field("clcLoss").setValue(loss);
    ds.field("clcRmd").setValue(Remainder(ds.field("BQnt").value(), inArt, loss));
}

} // namespace data
