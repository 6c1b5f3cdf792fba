#pragma once

#include <QString>
#include <functional>

namespace ui {

// The one way any part of the program asks the user something or tells him something. Code below the
// windows calls it too; the program installs a responder that shows real message boxes, tests install
// a scripted one.
class Dialogs {
public:
    enum class Kind { Warning, Error, Information, Confirmation };
    enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };
    using Buttons = int;

    struct Message {
        Kind kind;
        Buttons buttons;
        QString caption; // empty: the application title
        QString text;
    };

    using Responder = std::function<Button(const Message&)>;

    static Button show(Kind kind, const QString& caption, const QString& text, Buttons buttons = Ok);
    static Button show(const Message& message);
    static void warning(const QString& text) { show(Kind::Warning, QString(), text); }
    static void error(const QString& text) { show(Kind::Error, QString(), text); }
    static void information(const QString& text) { show(Kind::Information, QString(), text); }
    static bool confirm(const QString& text) {
        return show(Kind::Confirmation, QString(), text, Yes | No) == Yes;
    }

    // Installs a responder and returns the previous one.
    static Responder setResponder(Responder responder);

    // Title used when a message has no caption of its own.
    static QString applicationTitle();
    static void setApplicationTitle(const QString& title);
};

} // namespace ui
