#pragma once

#include "core/notifier.h"

namespace core {

class Dialogs;
struct WaitService;

// Shows one notice of the data layer through `dialogs`: a warning or an error box with the notice's
// text, the progress window of `waits` (when given) closed first (it would hide the message).
void showNotice(const Dialogs& dialogs, const Notice& notice, const WaitService* waits = nullptr);

// Shows the notifier's notices that way while the subscription lives (`dialogs` and `waits` outlive it).
// Start-up wires the data module's notifier this way; so do tests that answer the boxes.
[[nodiscard]] Subscription showNoticesAsDialogs(Notifier& notifier, const Dialogs& dialogs,
                                                const WaitService* waits = nullptr);

} // namespace core
