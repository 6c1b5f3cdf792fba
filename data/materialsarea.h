#pragma once

#include "data/materialcache.h"
#include "db/hzdatasets.h"

#include <QString>
#include <QVariant>

namespace data {

// Outputs of ConvertToGrams; each is filled only when asked for.
struct GramsConversion {
    QString unitName;
    QString gramsText;
    double grams = 0.0;
    QString baseUnitName;
};

// Materials and grams: a material's full name and class from the materials tree, its quantity in grams,
// and the three root folders (metals, stones, articles) every database carries. It reads the materials
// and units books it is given; the names and classes are cached until those books change.
class MaterialsArea {
public:
    MaterialsArea(db::THZTable& tbTMC, db::THZTable& tbUnt);

    GramsConversion ConvertToGrams(const QVariant& materialKey, const QVariant& quantity,
                                   bool wantUnit = true, bool wantGrams = true, bool wantBaseUnit = true);
    // Fills those of the fields given that fit the value (a text field for a text, a number field for
    // the grams); the others are passed over.
    void FillConversionFields(const QVariant& materialKey, const QVariant& quantity, db::Field* unitName,
                              db::Field* gramsText, db::Field* grams, db::Field* baseUnitName);
    // Class 1..3 of a material from its folders (0: none).
    int MaterialClass(const QVariant& materialKey);
    QString materialFullName(const QVariant& materialKey);

    // Adds the root folders of the three classes that the materials book lacks (the book is open).
    void EnsureMaterialClasses();

private:
    db::THZTable& tbTMC;
    MaterialCache m_cache;
};

} // namespace data
