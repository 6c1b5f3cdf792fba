#pragma once

#include <exception>
#include <functional>

namespace core {

class Dialogs;

// The boundary between an event handler and the work it starts. Runs the work; a refusal (UserError) is
// shown through `dialogs` as a warning, a database error (or any other error) in one error box with its
// own message, a silent abort is dropped. Nothing thrown by the work leaves this call. Returns true when
// the work ran to its end.
bool reportErrors(const Dialogs& dialogs, const std::function<void()>& work);

// Shows an error that was caught elsewhere, as reportErrors would.
void showError(const Dialogs& dialogs, const std::exception& error);

} // namespace core
