#include "noticedialogs.h"

#include "dialogs.h"
#include "waitservice.h"

namespace core {

Subscription showNoticesAsDialogs(Notifier& notifier, const WaitService* waits) {
    return notifier.told.subscribe([waits](const Notice& notice) {
        if (waits) waits->EndWait(false);
        core::Dialogs::show(notice.kind == Notice::Kind::Warning ? core::Dialogs::Kind::Warning
                                                                 : core::Dialogs::Kind::Error,
                            QString(), notice.text, core::Dialogs::Ok);
    });
}

} // namespace core
