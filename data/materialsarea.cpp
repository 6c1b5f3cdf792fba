/*
 * Ties the materials book to a MaterialCache built over it and the units book. Class, full name
 * and the grams conversion are read through the cache, while EnsureMaterialClasses writes to the
 * book itself. FillConversionFields works out which outputs are wanted from the fields it is
 * handed, then passes them to ConvertToGrams.
 */
#include "data/materialsarea.h"

#include "db/schema.h"
#include "rules/grams.h"

namespace data {

namespace {
// A null key reads as 0 and a null quantity as 0.0, so both reach the cache and the grams rules as
// ordinary numbers.
int keyOf(const QVariant& v) {
    return v.isNull() ? 0 : v.toInt();
}
double numberOf(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}
bool isTextField(const db::Field* f) {
    return f && (f->type() == db::FieldType::Text || f->type() == db::FieldType::Memo);
}
bool isNumberField(const db::Field* f) {
    return f && (f->type() == db::FieldType::Float || f->type() == db::FieldType::Currency ||
                 f->type() == db::FieldType::Integer);
}
} // namespace

MaterialsArea::MaterialsArea(db::THZTable& materials, db::THZTable& units)
    : tbTMC(materials), m_cache(materials, units) {}

int MaterialsArea::MaterialClass(const QVariant& key) {
    return m_cache.materialClass(keyOf(key));
}

QString MaterialsArea::materialFullName(const QVariant& key) {
    return m_cache.fullName(keyOf(key));
}

GramsConversion MaterialsArea::ConvertToGrams(const QVariant& materialKey, const QVariant& quantity,
                                              bool wantUnit, bool wantGrams, bool wantBaseUnit) {
    GramsConversion out;
    const int key = keyOf(materialKey);
    // An unknown material gets "?" in every text output and zero grams, whatever was asked for.
    if (!m_cache.exists(key)) {
        out.unitName = out.gramsText = out.baseUnitName = QStringLiteral("?");
        out.grams = 0.0;
        return out;
    }
    if (wantBaseUnit) out.baseUnitName = QStringLiteral("грамм");
    if (wantUnit) out.unitName = m_cache.unitName(key);
    if (wantGrams) {
        out.grams =
            rules::ConvertQuantityToGrams(m_cache.materialClass(key), m_cache.ratio(key), numberOf(quantity));
        out.gramsText = rules::GramsText(out.grams);
    }
    return out;
}

void MaterialsArea::FillConversionFields(const QVariant& materialKey, const QVariant& quantity,
                                         db::Field* unitName, db::Field* gramsText, db::Field* grams,
                                         db::Field* baseUnitName) {
    if (!isTextField(unitName)) unitName = nullptr;
    if (!isTextField(gramsText)) gramsText = nullptr;
    if (!isNumberField(grams)) grams = nullptr;
    if (!isTextField(baseUnitName)) baseUnitName = nullptr;
    // Grams are computed when either the text field or the numeric field is usable. A field of the
    // wrong type counts as not given and is left untouched.
    const GramsConversion c = ConvertToGrams(materialKey, quantity, unitName != nullptr, gramsText || grams,
                                             baseUnitName != nullptr);
    if (unitName) unitName->setValue(c.unitName);
    if (gramsText) gramsText->setValue(c.gramsText);
    if (grams) grams->setValue(c.grams);
    if (baseUnitName) baseUnitName->setValue(c.baseUnitName);
}

void MaterialsArea::EnsureMaterialClasses() {
    const db::Field& isFld = tbTMC.field("IsFld");
    const db::Field& clsId = tbTMC.field("ClsID");
    // Each ClsID of -3, -2 and -1 is looked for among folder rows (IsFld 1). A missing one gets a
    // new root folder with UpID 0, which MaterialCache turns into class 3, 2 or 1 by taking the
    // absolute value.
    for (int n = -3; n <= -1; ++n) {
        bool found = false;
        for (int i = 0; i < tbTMC.recordCount() && !found; ++i)
            found = tbTMC.valueAt(i, isFld).toInt() == 1 && !tbTMC.valueAt(i, clsId).isNull() &&
                    tbTMC.valueAt(i, clsId).toInt() == n;
        if (found) continue;
        tbTMC.append();
        tbTMC.field("ClsID").setValue(n);
        tbTMC.field("IsFld").setValue(1);
        tbTMC.field("TMCNm").setValue(db::schema::rootMaterialFolderName(n));
        tbTMC.field("UpID").setValue(0);
        tbTMC.post();
    }
}

} // namespace data
