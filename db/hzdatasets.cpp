#include "db/hzdatasets.h"

#include "db/connection.h"
#include "db/rowusage.h"

namespace db {

void reportRefusedSave(const Dataset& dataset, const QString& error) {
    const QString text =
        QStringLiteral("Не удалось сохранить изменения.\r") + dataset.name() + QStringLiteral(": ") + error;
    if (Connection* db = dataset.connection())
        db->notifier().warning(text);
    else
        // A dataset without a connection has no notifier to tell: the refusal goes to the error stream.
        qWarning("%s", qPrintable(text));
}

QString refusedDeleteReason(Connection* db, const QString& table, const QVariant& key,
                            const QString& engineMessage) {
    if (!db) return engineMessage;
    try {
        const QString inUse = rowInUseMessage(rowUses(*db, table, key));
        if (!inUse.isEmpty()) return inUse;
    } catch (const DbError&) {
        // The database that refused the delete may not answer the count either.
    }
    return engineMessage;
}

} // namespace db
