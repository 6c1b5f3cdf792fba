#include "db/hzdatasets.h"

#include "core/dialogs.h"
#include "core/waitservice.h"

namespace data {

void reportRefusedSave(const QString& datasetName, const QString& error) {
    // A progress window left up would hide the message.
    core::EndWait(false);
    ui::Dialogs::show(ui::Dialogs::Kind::Warning, QString(),
                      QStringLiteral("Не удалось сохранить изменения.\r") + datasetName +
                          QStringLiteral(": ") + error,
                      ui::Dialogs::Ok);
}

} // namespace data
