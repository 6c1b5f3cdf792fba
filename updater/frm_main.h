#pragma once

#include "updater/updaterun.h"

#include <QByteArray>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QThread;
class QToolButton;

namespace core {
class Dialogs;
} // namespace core

namespace updater {

// The updater's wizard: what the update brings, where the program is, and the log of the update run.
// The run itself (an UpdateRun) works in a thread of its own, so the window keeps answering; its log lines
// appear as they come. While it works "Далее >>" is off and the window refuses to close.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // `dialogs`: what asks and tells the user (it outlives the window).
    explicit TfrmMain(const core::Dialogs& dialogs, QWidget* parent = nullptr);
    // Waits for a run still working.
    ~TfrmMain() override;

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
    // Starts the run in the folder named on the folder page and returns; the run's end is shown when it
    // comes.
    void ProcessUpdate();
    // Whether a run is working.
    bool isRunning() const { return m_worker != nullptr; }

    // The version of the program this updater carries.
    QString carriedVersion() const { return m_payload.version; }

    // Called, in the run's thread, with a new file's temporary copy once it is written, before it is
    // checked; the files are put in place only after both are checked and the database is brought up to
    // date.
    std::function<void(const QString&)> afterTempWritten;

signals:
    // The update went through; the updater ends.
    void updated();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const core::Dialogs& m_dialogs;
    void FormCreate();
    void deDirChoose();
    // Back to the folder page for another try.
    void backToFolder();
    // The update does not apply here: the log page stays, "Далее >>" stays off, and closing is offered.
    void refuseFinally();
    // The run's thread has ended: tells the user and leads on.
    void runEnded(RunResult result);

    Payload m_payload;
    std::unique_ptr<UpdateRun> m_run;
    std::unique_ptr<QThread> m_worker; // set while the run works
};

} // namespace updater
