#include "rules/typeddate.h"

#include <QStringList>

namespace data {

QDate ParseTypedDate(const QString& text) {
    const QStringList parts = text.split(u'.');
    if (parts.size() != 3) return QDate();
    const QString day = parts[0].trimmed();
    const QString month = parts[1].trimmed();
    const QString year = parts[2].trimmed();
    if (day.isEmpty() || month.isEmpty() || year.size() != 4) return QDate();
    bool okDay = false, okMonth = false, okYear = false;
    const QDate date(year.toInt(&okYear), month.toInt(&okMonth), day.toInt(&okDay));
    return okDay && okMonth && okYear ? date : QDate();
}

} // namespace data
