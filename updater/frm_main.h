#pragma once

#include <QByteArray>
#include <QWidget>
#include <functional>

namespace data {
class Connection;
}

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace updater {

class StagedFile;

// The stages this updater runs.
inline constexpr bool UpdateProgramFile = true;
inline constexpr bool UpdateDatabase = true;
inline constexpr bool UpdateTemplates = true;
// Ending of the backup name of a replaced receipt template ("mrp1" + this).
inline constexpr const char* TemplateBackupEnding = "-old-190926.lrf";

// The updater's wizard: what the update brings, where the program is, and the log of the update run.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);

    QTabWidget* pcMain;
    QWidget* ts1;
    QLabel* Label3;
    QPlainTextEdit* mNews;
    QWidget* ts2;
    QLabel* Label1;
    QLineEdit* deDir;
    QToolButton* deDirButton;
    QLabel* Label2;
    QWidget* ts3;
    QPlainTextEdit* mUpdLog;
    QWidget* Panel1;
    QPushButton* btNext;
    // Shown when a refusal leaves nothing else to do (a program or database this update does not apply
    // to): closes the wizard.
    QPushButton* btClose;

    void btNextClick();
    void Log_Msg(const QString& text);
    void Log_OK();
    void ProcessUpdate();

    // The version of the program this updater carries.
    QString carriedVersion() const { return m_carriedVersion; }

    // Called with a new file's temporary copy once it is written, before it is checked; the files are
    // put in place only after both are checked and the database is brought up to date.
    std::function<void(const QString&)> afterTempWritten;

signals:
    // The update went through; the updater ends.
    void updated();

private:
    void FormCreate();
    void deDirChoose();
    // Back to the folder page for another try.
    void backToFolder();
    // The update does not apply here: the log page stays, "Далее >>" stays off, and closing is offered.
    void refuseFinally();
    // The steps of the update, in their order; each logs itself and on failure tells the user and returns
    // false. Nothing is changed before upgradeDatabase: both new files are staged first.
    bool openDatabase(const QString& folder, data::Connection& db, QString* name);
    bool stageFile(StagedFile& file, const QByteArray& content, const QString& target, bool program);
    bool upgradeDatabase(data::Connection& db, const QString& name);
    bool placeFiles(StagedFile& program, StagedFile& templ, const QString& folder);

    QByteArray m_program;
    QByteArray m_template;
    QString m_carriedVersion;
};

} // namespace updater
