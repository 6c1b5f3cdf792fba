#pragma once

#include "updreply.h"

#include <QByteArray>
#include <QThread>
#include <atomic>

namespace update {

// The worker of one check: asks the update server and reads its answer, nothing else. It touches no
// database, window or state of the program; whoever started it reads the outcome when `finished` has
// come (on the GUI thread).
class TThrLoadUpdDataFromSite : public QThread {
    Q_OBJECT
public:
    TThrLoadUpdDataFromSite(const QString& requestUrl, int timeoutMs, QObject* parent = nullptr);

    // Ends the exchange as soon as possible (from any thread); the outcome is then "not sent".
    void cancel();

    // The outcome, valid once the thread has finished.
    bool sent() const { return m_sent; } // an HTTP answer came, of whatever status
    const QByteArray& reply() const { return m_reply; }
    bool parsed() const { return m_parsed; } // the answer inflated and was read
    const UpdReply& parsedReply() const { return m_parsedReply; }
    const QString& requestUrl() const { return m_url; }

protected:
    void run() override;

private:
    QString m_url;
    int m_timeoutMs;
    std::atomic<bool> m_cancelled{false};
    bool m_sent = false;
    QByteArray m_reply;
    bool m_parsed = false;
    UpdReply m_parsedReply;
};

} // namespace update
