#pragma once

#include "rules/currency.h"

#include <QString>
#include <QVariant>

namespace db {

// Null-safe conversions of field values: a null gives the empty text, 0, 0 and 0.0.
QString NzStr(const QVariant& v);
qint32 NzInt(const QVariant& v);
rules::Currency NzCurr(const QVariant& v);
double NzFloat(const QVariant& v);

} // namespace db
