/*
 * Gives the fixed header names and the time-stamped file names of the orders and money CSV
 * exports; both headers hold the order columns, in different places.
 */
#include "rules/csvexportnames.h"

namespace rules {

const QStringList& CsvExportHeader(CsvExportKind kind) {
    // The spaces before the opening brackets differ between the names, as the workshops know them.
    static const QStringList orders{
        QStringLiteral("Дата квит."),
        QStringLiteral("№ квит."),
        QStringLiteral("Клиент"),
        QStringLiteral("Тел."),
        QStringLiteral("Услуга"),
        QStringLiteral("Примечание"),
        QStringLiteral("Стоимость работ"),
        QStringLiteral("Получено денег(работы)"),
        QStringLiteral("Выдано денег (работы)"),
        QStringLiteral("Получено денег(материалы)"),
        QStringLiteral("Выдано денег (материалы)"),
    };
    // The money export starts with the entry's date and its four money columns, then has the first
    // six order columns of the orders list, without the cost of works.
    static const QStringList money{
        QStringLiteral("Дата"),
        QStringLiteral("Получено денег(работы)"),
        QStringLiteral("Выдано денег (работы)"),
        QStringLiteral("Получено денег(материалы)"),
        QStringLiteral("Выдано денег (материалы)"),
        QStringLiteral("Дата квит."),
        QStringLiteral("№ квит."),
        QStringLiteral("Клиент"),
        QStringLiteral("Тел."),
        QStringLiteral("Услуга"),
        QStringLiteral("Примечание"),
    };
    // Any kind other than Orders gets the money header.
    return kind == CsvExportKind::Orders ? orders : money;
}

QString CsvExportFileName(CsvExportKind kind, const QDateTime& when) {
    // Only the prefix tells the two exports apart. The timestamp goes to the second, so two
    // exports of one kind made within the same second get the same name.
    const QString prefix =
        kind == CsvExportKind::Orders ? QStringLiteral("gv_rpt6_") : QStringLiteral("gv_rpt7_");
    return prefix + when.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")) + QStringLiteral(".csv");
}

} // namespace rules
