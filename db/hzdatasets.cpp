#include "db/hzdatasets.h"

#include "core/dialogs.h"
#include "core/waitservice.h"
#include "db/rowusage.h"

namespace data {

void reportRefusedSave(const QString& datasetName, const QString& error) {
    // A progress window left up would hide the message.
    core::EndWait(false);
    ui::Dialogs::show(ui::Dialogs::Kind::Warning, QString(),
                      QStringLiteral("Не удалось сохранить изменения.\r") + datasetName +
                          QStringLiteral(": ") + error,
                      ui::Dialogs::Ok);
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

} // namespace data
