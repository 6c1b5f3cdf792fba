#pragma once

#include "updinfo.h"
#include "updsettings.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>

namespace db {
class Dataset;
}

namespace update {

class TThrLoadUpdDataFromSite;

// The update check of the running program: the update info, the program's own version and the checks.
// Everything here runs on the GUI thread; only the HTTP exchange and the reading of the answer run in a
// worker thread per check. Checks still running when the object goes are cancelled and waited for.
class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    enum Status { Checking = 0, Done = 1, Failed = 2 };
    using Clock = std::function<QDateTime()>; // the current time, UTC

    // dbInfo: the data module's query over the DBInfo row; programFile: the running program's file (its
    // folder and digest are sent with the question).
    TUpdateCheck(db::Dataset& dbInfo, const UpdateCheckSettings& settings, const QString& programFile,
                 Clock nowUtc, QObject* parent = nullptr);
    ~TUpdateCheck() override;

    UpdInfo updInfo;
    QString ProgramVersion;

    // Starts a check: with `query`, the server is asked (unless the stored settings turned that off);
    // without, the stored answer is only reloaded. The status goes to Checking and, when the check ends,
    // to Done or Failed; each change is announced.
    void StartUpdCheck(bool query);
    // Loads the stored answer into updInfo; false when there is none.
    bool LoadUpdInfo();

    Status status() const { return m_status; }
    // The newest version is greater than the program's own.
    bool updateAvailable() const;
    const UpdateCheckSettings& settings() const { return m_settings; }
    QDateTime nowUtc() const { return m_now(); }
    // Workers still running.
    int runningChecks() const { return int(m_workers.size()); }
    // The address of the last question sent (empty before the first).
    const QString& lastRequestUrl() const { return m_lastRequestUrl; }

signals:
    void stateChanged(int status);

private:
    void setStatus(Status status);
    QString requestUrl();
    void workerFinished(TThrLoadUpdDataFromSite* worker);
    void endCheck();

    db::Dataset& m_dbInfo;
    UpdateCheckSettings m_settings;
    QString m_programFile;
    QString m_md5;
    Clock m_now;
    Status m_status = Done;
    QList<TThrLoadUpdDataFromSite*> m_workers;
    QString m_lastRequestUrl;
};

} // namespace update
