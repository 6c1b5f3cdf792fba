#pragma once

#include "core/windowdialogs.h"

#include <QString>
#include <functional>

class QAbstractButton;
class QIcon;
class QPushButton;
class QToolBar;
class QToolButton;
class QWidget;

// Small helpers the windows build their forms with.

namespace controls {

// A tool button with a picture and a hint, added to the bar; its object name is the component's name.
QToolButton* addToolButton(QToolBar* bar, const char* name, const QIcon& icon, const QString& hint);
// The same with picture `image` of the shared image list.
QToolButton* addToolButton(QToolBar* bar, const char* name, int image, const QString& hint);

// A button of a dialog's button panel: 75 × 30, never the default button (Enter belongs to the grid).
QPushButton* addDialogButton(QWidget* parent, const char* name, const QString& caption);

// Runs the handler when the button is clicked; an error it meets is shown (through the dialog service of
// the button's window), never thrown past the click.
void onClick(QAbstractButton* button, std::function<void()> handler);

// A handler for connect() that runs its work behind the error boundary, shown through the dialog service
// of the window `from` stands in.
template <class F> auto guarded(const QWidget* from, F work) {
    return [from, work] { core::reportErrors(from, work); };
}

} // namespace controls
