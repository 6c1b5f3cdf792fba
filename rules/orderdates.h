#pragma once

#include <QDate>
#include <QString>

namespace rules {

// The message that refuses an order's issue date earlier than its receipt date, naming both dates; an
// empty text when the issue date may stand (not earlier, or either date empty).
QString IssueDateBeforeReceiptMessage(const QDate& received, const QDate& issued);

} // namespace rules
