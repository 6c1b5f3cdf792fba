#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace updater {

class StagedFile;

// Ending of the backup name of a replaced receipt template ("mrp1" + this).
inline constexpr const char* TemplateBackupEnding = "-old-190926.lrf";

// What the wizard does once a run has ended.
enum class RunEnd {
    Updated,      // everything is in place: the wizard says so and ends
    BackToFolder, // another folder, or another try, may go through
    OnlyClosing,  // this update does not apply to the program or database found: only closing is left
};

struct RunResult {
    RunEnd end = RunEnd::BackToFolder;
    QString warning; // shown to the user before the wizard acts on `end`; empty for none
};

// What the updater brings: the new program file, the new receipt template and the program's version.
struct Payload {
    QByteArray program;
    QByteArray receiptTemplate;
    QString version;
};

// One run of the update in the program folder the user named: checks the installed version and the
// database, stages the two new files, brings the database up to date and renames the files into place.
// run() is meant for a worker thread: it shows no window, reports each log line through its signals
// (which reach the wizard queued, as they come) and returns what the user is to be told. The database
// connection is made, used and closed inside run(), so it never leaves the thread that runs it.
class UpdateRun : public QObject {
    Q_OBJECT
public:
    // `afterTempWritten` (may be empty) is called in the running thread with a new file's temporary copy
    // once it is written, before it is checked.
    UpdateRun(QString folderText, Payload payload, std::function<void(const QString&)> afterTempWritten);

    // The whole run. Nothing is changed before the database step: both new files are staged first. An
    // exception no step expects ends the run as a failure to go back from; the staged files are removed.
    RunResult run();

signals:
    // A new line of the log.
    void logLine(const QString& text);
    // The step of the last line went well (the line gets " - OK").
    void stepDone();

private:
    RunResult runSteps();
    // The steps, in their order; each logs itself and on failure fills m_failure and returns false.
    bool openDatabase(const QString& folder, db::Connection& db, QString* name);
    bool stageFile(StagedFile& file, const QByteArray& content, const QString& target, bool executable);
    bool upgradeDatabase(db::Connection& db, const QString& name);
    bool placeFiles(StagedFile& program, StagedFile& receiptTemplate, const QString& folder);
    bool fail(RunEnd end, const QString& warning);

    QString m_folderText;
    Payload m_payload;
    std::function<void(const QString&)> m_afterTempWritten;
    RunResult m_failure;
};

} // namespace updater
