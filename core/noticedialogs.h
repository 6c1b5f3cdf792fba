#pragma once

#include "core/notifier.h"

namespace core {

struct WaitService;

// Shows the data layer's notices through the dialog service while the subscription lives: a warning or
// an error box with the notice's text, the progress window of `waits` (when given) closed first (it would
// hide the message). Start-up wires the data module's notifier this way; so do tests that answer the
// boxes.
[[nodiscard]] Subscription showNoticesAsDialogs(Notifier& notifier, const WaitService* waits = nullptr);

} // namespace core
