#include "updatecheck.h"

#include "db/connection.h"
#include "db/dataset.h"

#include "updfetch.h"
#include "updquery.h"
#include "updstore.h"
#include "versionnumber.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace update {

TUpdateCheck::TUpdateCheck(db::Dataset& dbInfo, const UpdateCheckSettings& settings,
                           const QString& programFile, Clock nowUtc, QObject* parent)
    : QObject(parent), m_dbInfo(dbInfo), m_settings(settings), m_programFile(programFile),
      m_now(std::move(nowUtc)) {
    ProgramVersion = QString::fromLatin1(NoVersion);
    updInfo.UpdPageURL = QString::fromLatin1(SiteUrl);
}

TUpdateCheck::~TUpdateCheck() {
    for (TThrLoadUpdDataFromSite* worker : m_workers)
        worker->cancel();
    for (TThrLoadUpdDataFromSite* worker : m_workers) {
        worker->wait();
        delete worker;
    }
}

bool TUpdateCheck::updateAvailable() const {
    return VersionToNumber(ProgramVersion) < VersionToNumber(updInfo.ProgActVer);
}

bool TUpdateCheck::LoadUpdInfo() {
    // A stored answer that cannot be read (a server that is gone) leaves the info as it is.
    try {
        return update::LoadUpdInfo(m_dbInfo, updInfo);
    } catch (const std::exception&) {
        return false;
    }
}

void TUpdateCheck::setStatus(Status status) {
    m_status = status;
    emit stateChanged(status);
}

QString TUpdateCheck::requestUrl() {
    // The program file does not change while it runs: its digest is taken once.
    if (m_md5.isEmpty()) {
        QFile f(m_programFile);
        QCryptographicHash md5(QCryptographicHash::Md5);
        if (f.open(QIODevice::ReadOnly) && md5.addData(&f)) m_md5 = QString::fromLatin1(md5.result().toHex());
    }
    UpdQueryValues v;
    v.product = QStringLiteral("Gemvora");
    v.platform = PlatformName();
    v.volumeSerial = SystemVolumeSerial();
    v.version = ProgramVersion;
    v.programFolder = QFileInfo(m_programFile).absolutePath() + QLatin1Char('/');
    v.md5 = m_md5;
    return UpdRequestUrl(UpdScriptUrl(m_settings.serverUrl), v);
}

void TUpdateCheck::StartUpdCheck(bool query) {
    setStatus(Checking);
    if (!query || !m_settings.networkCheck) {
        endCheck();
        return;
    }
    m_lastRequestUrl = requestUrl();
    auto* worker = new TThrLoadUpdDataFromSite(m_lastRequestUrl, m_settings.timeoutMs);
    m_workers << worker;
    connect(worker, &QThread::finished, this, [this, worker] { workerFinished(worker); });
    worker->start();
}

void TUpdateCheck::workerFinished(TThrLoadUpdDataFromSite* worker) {
    m_workers.removeOne(worker);
    worker->wait();
    const bool sent = worker->sent();
    // An answer that is not a complete one is a failed check: it is never stored.
    const bool parsed = worker->parsed() && worker->parsedReply().usable;
    const QByteArray reply = worker->reply();
    const qint64 fileId = worker->parsedReply().FileID;
    delete worker;
    if (!sent) {
        // No answer at all: the state in memory stays as it is.
        setStatus(Done);
        return;
    }
    // The check runs in the background: a save the dataset refuses (and takes back) goes to the error
    // stream instead of a message box nobody asked for; any other error of the step ends only the step.
    if (parsed) {
        core::Subscription quiet;
        if (db::Connection* db = m_dbInfo.connection())
            quiet = db->notifier().told.override(
                [](const core::Notice& n) { qWarning("update check: %s", qPrintable(n.text)); });
        try {
            StoreUpdReply(m_dbInfo, reply, fileId <= updInfo.FileID, m_now());
        } catch (const std::exception&) {
        }
    }
    endCheck();
}

void TUpdateCheck::endCheck() {
    // Whatever the exchange gave, the outcome is whether a stored answer can be loaded.
    setStatus(LoadUpdInfo() ? Done : Failed);
}

} // namespace update
