#include "dialogs.h"

#include <QtGlobal>

namespace core {

namespace {

Dialogs::Responder& responder() {
    static Dialogs::Responder r;
    return r;
}

Dialogs::FileResponder& fileResponder() {
    static Dialogs::FileResponder r;
    return r;
}

QString& title() {
    static QString t = QStringLiteral("Gemvora");
    return t;
}

} // namespace

Dialogs::Button Dialogs::show(Kind kind, const QString& caption, const QString& text, Buttons buttons) {
    return show(Message{kind, buttons, caption, text});
}

Dialogs::Button Dialogs::show(const Message& message) {
    Message m = message;
    if (m.caption.isEmpty()) m.caption = title();
    if (responder()) return responder()(m);
    // No responder installed (a tool without windows): say it on the error stream, take the safe answer.
    qWarning("%s: %s", qPrintable(m.caption), qPrintable(m.text));
    if (m.buttons & No) return No;
    if (m.buttons & Cancel) return Cancel;
    return Ok;
}

Dialogs::Responder Dialogs::setResponder(Responder r) {
    Responder previous = std::move(responder());
    responder() = std::move(r);
    return previous;
}

QString Dialogs::chooseFile(const FileRequest& request) {
    FileRequest r = request;
    if (r.caption.isEmpty()) r.caption = title();
    if (fileResponder()) return fileResponder()(r);
    qWarning("%s: no file dialog (%s)", qPrintable(r.caption), qPrintable(r.filter));
    return QString();
}

Dialogs::FileResponder Dialogs::setFileResponder(FileResponder r) {
    FileResponder previous = std::move(fileResponder());
    fileResponder() = std::move(r);
    return previous;
}

QString Dialogs::applicationTitle() {
    return title();
}

void Dialogs::setApplicationTitle(const QString& t) {
    title() = t;
}

} // namespace core
