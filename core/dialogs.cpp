/*
 * Passes messages and file requests to the installed responders, after filling an empty caption
 * with the application title. Without a responder a message is written to qWarning, and the answer
 * is the most cautious button offered: No, then Cancel, otherwise Ok. A file request without a
 * responder returns an empty path. The setters return the replaced responder, so the caller can
 * put it back.
 */
#include "dialogs.h"

#include <QtGlobal>

namespace core {

Dialogs::Dialogs(QString applicationTitle) : m_title(std::move(applicationTitle)) {}

Dialogs::Button Dialogs::show(Kind kind, const QString& caption, const QString& text, Buttons buttons) const {
    return show(Message{kind, buttons, caption, text});
}

Dialogs::Button Dialogs::show(const Message& message) const {
    // The message is copied so the caption can be filled in without changing the caller's message.
    Message m = message;
    if (m.caption.isEmpty()) m.caption = m_title;
    if (m_responder) return m_responder(m);
    // No responder installed (a tool without windows): say it on the error stream, take the safe answer.
    qWarning("%s: %s", qPrintable(m.caption), qPrintable(m.text));
    if (m.buttons & No) return No;
    if (m.buttons & Cancel) return Cancel;
    return Ok;
}

Dialogs::Responder Dialogs::setResponder(Responder r) {
    Responder previous = std::move(m_responder);
    m_responder = std::move(r);
    return previous;
}

QString Dialogs::chooseFile(const FileRequest& request) const {
    FileRequest r = request;
    if (r.caption.isEmpty()) r.caption = m_title;
    if (m_fileResponder) return m_fileResponder(r);
    qWarning("%s: no file dialog (%s)", qPrintable(r.caption), qPrintable(r.filter));
    return QString();
}

Dialogs::FileResponder Dialogs::setFileResponder(FileResponder r) {
    FileResponder previous = std::move(m_fileResponder);
    m_fileResponder = std::move(r);
    return previous;
}

} // namespace core
