#pragma once

#include "core/event.h"

#include <QString>
#include <exception>
#include <optional>

namespace core {

// Something the layers below the windows have to tell the user without stopping what they do: a save the
// dataset refused and took back, a value a rule could not take.
struct Notice {
    enum class Kind { Warning, Error };
    Kind kind;
    QString text;
};

// Where the data layer sends its notices. It shows nothing itself: start-up subscribes the dialog service
// (core/noticedialogs.h), a test subscribes its own listener or the same. A notice nobody listens to goes
// to the error stream, as a message box does in a tool without windows. A part of the program that must
// not bother the user (a check running in the background) holds an override on `told` while it works.
class Notifier {
public:
    Event<const Notice&> told;

    void tell(const Notice& notice) const;
    void warning(const QString& text) const { tell({Notice::Kind::Warning, text}); }
    void error(const QString& text) const { tell({Notice::Kind::Error, text}); }
    // An error caught below the windows, told as the error boundary shows it: a refusal (UserError) as a
    // warning, any other error with its message; a silent abort (AbortError) is not told.
    void failure(const std::exception& error) const;
    // What failure() tells of an error; nothing for a silent abort.
    static std::optional<Notice> noticeOf(const std::exception& error);
};

} // namespace core
