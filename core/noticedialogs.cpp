#include "noticedialogs.h"

#include "dialogs.h"
#include "waitservice.h"

namespace core {

Subscription showNoticesAsDialogs(Notifier& notifier, const WaitService* waits) {
    return notifier.told.subscribe([waits](const Notice& notice) {
        if (waits) waits->EndWait(false);
        ui::Dialogs::show(notice.kind == Notice::Kind::Warning ? ui::Dialogs::Kind::Warning
                                                               : ui::Dialogs::Kind::Error,
                          QString(), notice.text, ui::Dialogs::Ok);
    });
}

} // namespace core
