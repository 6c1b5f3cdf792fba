/*
 * Checks an issue date against a receipt date and builds the refusal message, with both dates as
 * dd.MM.yyyy, only when the issue date is earlier.
 */
#include "rules/orderdates.h"

namespace rules {

QString IssueDateBeforeReceiptMessage(const QDate& received, const QDate& issued) {
    if (!received.isValid() || !issued.isValid() || issued >= received) return QString();
    const QString format = QStringLiteral("dd.MM.yyyy");
    return QStringLiteral("Дата выдачи заказа %1 раньше даты его приема %2. Укажите дату выдачи не раньше "
                          "даты приема.")
        .arg(issued.toString(format), received.toString(format));
}

} // namespace rules
