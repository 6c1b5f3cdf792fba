/*
 * Hands the text box's shortcut overrides, key presses, mouse presses and focus losses to
 * callbacks, each used only when set. A key or override that its callback claims is accepted and
 * stops there, while mouse presses and focus losses always reach QLineEdit as well.
 */
#include "editfordblookup.h"

#include <QKeyEvent>

namespace controls {

TEditForDBLookup::TEditForDBLookup(QWidget* parent) : QLineEdit(parent) {}

bool TEditForDBLookup::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && OnWantsKey &&
        OnWantsKey(static_cast<QKeyEvent*>(event))) {
        // Accepting ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
        // firing a shortcut.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void TEditForDBLookup::keyPressEvent(QKeyEvent* event) {
    if (OnKeyDown && OnKeyDown(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEditForDBLookup::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown) OnMouseDown(event);
    QLineEdit::mousePressEvent(event);
}

void TEditForDBLookup::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (OnExit) OnExit(event);
}

} // namespace controls
