#pragma once

#include <functional>

class QWidget;

namespace core {

class Dialogs;

// How a control reaches the dialog service: every top-level window is given the service when it is made
// (the window's constructor takes it and calls giveDialogs on itself), and a widget finds it through its
// window, or through the windows it stands in (a popup list, a menu, a dialog with a parent).

// Gives `window` (a top-level window, or a widget a test shows on its own) the service; `dialogs` outlives
// the window.
void giveDialogs(QWidget& window, const Dialogs& dialogs);

// The service of the window `widget` stands in. A widget whose windows were given none is a fault of the
// program: it fails an assertion, and says so on the error stream, where the message then goes too
// (an unanswered service), never lost silently.
const Dialogs& dialogsOf(const QWidget* widget);

// core::reportErrors through the service of the window `from` stands in.
bool reportErrors(const QWidget* from, const std::function<void()>& work);

} // namespace core
