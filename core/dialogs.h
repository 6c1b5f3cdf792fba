#pragma once

#include <QString>
#include <functional>

namespace core {

// The one way any part of the program asks the user something or tells him something. Start-up holds the
// one service of the running program, installs a responder that shows real message boxes and hands the
// service to what asks; tests install a scripted one. An object without a responder says the message on
// the error stream and takes the safe answer, and chooses no file.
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

    explicit Dialogs(QString applicationTitle = QStringLiteral("Gemvora"));
    // The callers hold references to the one service: it is never copied.
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

    Button show(Kind kind, const QString& caption, const QString& text, Buttons buttons = Ok) const;
    Button show(const Message& message) const;
    void warning(const QString& text) const { show(Kind::Warning, QString(), text); }
    void error(const QString& text) const { show(Kind::Error, QString(), text); }
    void information(const QString& text) const { show(Kind::Information, QString(), text); }
    bool confirm(const QString& text) const {
        return show(Kind::Confirmation, QString(), text, Yes | No) == Yes;
    }

    // Installs a responder and returns the previous one.
    Responder setResponder(Responder responder);

    // Lets the user choose a file; empty when he cancelled (or when no file responder is installed).
    QString chooseFile(const FileRequest& request) const;
    QString openFileName(const QString& filter) const { return chooseFile({FileMode::Open, {}, filter, {}}); }
    QString saveFileName(const QString& filter, const QString& defaultSuffix) const {
        return chooseFile({FileMode::Save, {}, filter, defaultSuffix});
    }
    // Installs a file responder and returns the previous one.
    FileResponder setFileResponder(FileResponder responder);

    // Title used when a message has no caption of its own.
    const QString& applicationTitle() const { return m_title; }
    void setApplicationTitle(const QString& title) { m_title = title; }

private:
    Responder m_responder;
    FileResponder m_fileResponder;
    QString m_title;
};

} // namespace core
