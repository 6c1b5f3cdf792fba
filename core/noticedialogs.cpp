/*
 * Sends notices to dialog boxes. showNotice closes the wait window first, then shows a warning or
 * error box. showNoticesAsDialogs calls showNotice for each notice on notifier.told.
 */
#include "noticedialogs.h"

#include "dialogs.h"
#include "waitservice.h"

namespace core {

void showNotice(const Dialogs& dialogs, const Notice& notice, const WaitService* waits) {
    if (waits) waits->EndWait(false);
    dialogs.show(notice.kind == Notice::Kind::Warning ? Dialogs::Kind::Warning : Dialogs::Kind::Error,
                 QString(), notice.text, Dialogs::Ok);
}

Subscription showNoticesAsDialogs(Notifier& notifier, const Dialogs& dialogs, const WaitService* waits) {
    // The lambda holds `dialogs` by reference and `waits` as a pointer, so both must outlive the
    // subscription.
    return notifier.told.subscribe(
        [&dialogs, waits](const Notice& notice) { showNotice(dialogs, notice, waits); });
}

} // namespace core
