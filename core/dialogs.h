#pragma once

#include <QString>
#include <functional>

namespace core {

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

    // A file to open or to save to, or a folder (Directory: `filter` is the folder shown first). The filter
    // is in Qt's form ("Файлы JPEG (*.jpg)"); a name typed without an extension gets `defaultSuffix` when
    // saving.
    enum class FileMode { Open, Save, Directory };
    struct FileRequest {
        FileMode mode;
        QString caption; // empty: the application title
        QString filter;
        QString defaultSuffix;
    };
    // The chosen file's path, or an empty text when the user cancelled.
    using FileResponder = std::function<QString(const FileRequest&)>;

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

    // Lets the user choose a file; empty when he cancelled (or when no file responder is installed).
    static QString chooseFile(const FileRequest& request);
    static QString openFileName(const QString& filter) {
        return chooseFile({FileMode::Open, {}, filter, {}});
    }
    static QString saveFileName(const QString& filter, const QString& defaultSuffix) {
        return chooseFile({FileMode::Save, {}, filter, defaultSuffix});
    }
    static FileResponder setFileResponder(FileResponder responder);

    // Title used when a message has no caption of its own.
    static QString applicationTitle();
    static void setApplicationTitle(const QString& title);
};

} // namespace core
