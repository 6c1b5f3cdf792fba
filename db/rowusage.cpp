#include "db/rowusage.h"

#include "db/connection.h"
#include "db/schema.h"
#include "db/sqldialect.h"

#include <QStringList>

namespace db {

namespace {

// What a row of a referring table is, in the prepositional case ("используется в ..."): one and many.
struct Noun {
    const char* table;
    const char* one;
    const char* many;
};

constexpr Noun Nouns[] = {
    {"Dvc", "заказе", "заказах"},
    {"TMC", "материале", "материалах"},
    {"TMCMv", "строке материалов заказов", "строках материалов заказов"},
    {"DvcWrk", "строке работ заказов", "строках работ заказов"},
};

// "в 1 заказе", "в 21 заказе", "в 3 заказах", "в 11 заказах": the prepositional case has one form for
// the numbers ending in 1 (but not 11) and one for all others.
QString counted(const RowUse& use) {
    const char* one = nullptr;
    const char* many = nullptr;
    for (const Noun& n : Nouns)
        if (use.table == QLatin1String(n.table)) {
            one = n.one;
            many = n.many;
        }
    if (!one) return QStringLiteral("%1 строках таблицы %2").arg(use.count).arg(use.table);
    const bool single = use.count % 10 == 1 && use.count % 100 != 11;
    return QStringLiteral("%1 %2").arg(use.count).arg(QString::fromUtf8(single ? one : many));
}

} // namespace

std::vector<RowUse> rowUses(Connection& db, const QString& table, const QVariant& key) {
    std::vector<RowUse> uses;
    if (table.isEmpty() || key.isNull()) return uses;
    const SqlDialect& sql = db.dialect();
    for (const ForeignKey& fk : db::schema::foreignKeys()) {
        if (fk.cascade || fk.refTable.compare(table, Qt::CaseInsensitive) != 0) continue;
        // The names come from the program's own schema; the key is a bound value.
        const qint64 count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :k")
                                           .arg(sql.identifier(fk.table), sql.identifier(fk.column)),
                                       {{QStringLiteral("k"), key}})
                                 .toLongLong();
        if (count > 0) uses.push_back({fk.table, count});
    }
    return uses;
}

QString rowInUseMessage(const std::vector<RowUse>& uses) {
    if (uses.empty()) return QString();
    QStringList parts;
    for (const RowUse& use : uses)
        parts << counted(use);
    const QString where = parts.size() == 1 ? parts.front()
                                            : parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) +
                                                  QStringLiteral(" и ") + parts.back();
    return QStringLiteral("Запись используется в %1, поэтому удалить её нельзя.").arg(where);
}

} // namespace db
