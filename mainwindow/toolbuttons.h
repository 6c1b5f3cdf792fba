#pragma once

#include <QString>
#include <functional>

class QToolBar;
class QToolButton;

// A tool button with a picture of the shared image list and a hint, added to the bar; its object name
// is the component's name.
QToolButton* addToolButton(QToolBar* bar, const char* name, int image, const QString& hint);

// Runs the handler when the button is clicked; an error it meets is shown, never thrown past the click.
void onClick(QToolButton* button, std::function<void()> handler);
