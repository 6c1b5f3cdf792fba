/*
 * Each converter returns its type's empty value for a null, and otherwise normalises the value
 * through Field as that field type, so all four share Field's conversion rules.
 */
#include "db/nz.h"

#include "db/field.h"

namespace db {

QString NzStr(const QVariant& v) {
    if (v.isNull()) return QString();
    return Field::plainText(FieldType::Text, v);
}

qint32 NzInt(const QVariant& v) {
    return v.isNull() ? 0 : Field::normalize(FieldType::Integer, v).toInt();
}

rules::Currency NzCurr(const QVariant& v) {
    return v.isNull() ? rules::Currency() : Field::normalize(FieldType::Currency, v).value<rules::Currency>();
}

double NzFloat(const QVariant& v) {
    return v.isNull() ? 0.0 : Field::normalize(FieldType::Float, v).toDouble();
}

} // namespace db
