#include "windowdialogs.h"

#include "dialogs.h"
#include "reporterrors.h"

#include <QVariant>
#include <QWidget>

namespace core {

namespace {

// The service a window was given is a property of the window: unlike a child object it stays while the
// window's children are taken down, whose handlers may still show a message.
constexpr char Property[] = "gmvDialogService";

const Dialogs* givenTo(const QWidget* window) {
    const QVariant given = window->property(Property);
    return given.isValid() ? reinterpret_cast<const Dialogs*>(given.value<quintptr>()) : nullptr;
}

} // namespace

void giveDialogs(QWidget& window, const Dialogs& dialogs) {
    window.setProperty(Property, QVariant::fromValue(reinterpret_cast<quintptr>(&dialogs)));
}

const Dialogs& dialogsOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        w = w->window();
        if (const Dialogs* dialogs = givenTo(w)) return *dialogs;
    }
    qCritical("No dialog service for the widget %s (%s): its window was given none.",
              widget ? widget->metaObject()->className() : "null",
              widget ? qPrintable(widget->objectName()) : "");
    Q_ASSERT_X(false, "core::dialogsOf", "a window without the dialog service");
    // Without a responder the message is said on the error stream, with the safe answer. Nothing can
    // install one on this object.
    static const Dialogs unanswered;
    return unanswered;
}

bool reportErrors(const QWidget* from, const std::function<void()>& work) {
    return reportErrors(dialogsOf(from), work);
}

} // namespace core
