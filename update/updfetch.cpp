#include "updfetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace update {

TThrLoadUpdDataFromSite::TThrLoadUpdDataFromSite(const QString& requestUrl, int timeoutMs, QObject* parent)
    : QThread(parent), m_url(requestUrl), m_timeoutMs(timeoutMs) {
    setStackSize(4 * 1024 * 1024);
}

void TThrLoadUpdDataFromSite::cancel() {
    m_cancelled = true;
    quit(); // a quit before the event loop runs makes it return at once
}

void TThrLoadUpdDataFromSite::run() {
    if (m_cancelled) return;
    // The manager and its reply live in this thread and end with it.
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(m_url, QUrl::TolerantMode)};
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = manager.get(request);
    connect(
        reply, &QNetworkReply::finished, reply, [this] { quit(); }, Qt::DirectConnection);
    exec();
    if (m_cancelled || !reply->isFinished()) {
        reply->abort();
        delete reply;
        return;
    }
    // An answer with an HTTP status counts as sent, an error page too: its body is read like any other.
    m_sent = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (m_sent) {
        m_reply = reply->readAll();
        m_parsed = ParseUpdReply(m_reply, &m_parsedReply);
    }
    delete reply;
}

} // namespace update
