/*
 * Types text into an object by sending a synthetic key press and release for each character,
 * carrying the character as text with Qt::Key_unknown as the key code.
 */
#include "typing.h"

#include <QCoreApplication>
#include <QKeyEvent>

void typeText(QObject* target, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // sendEvent delivers the event at once, so all typing is done before typeText returns.
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
}
