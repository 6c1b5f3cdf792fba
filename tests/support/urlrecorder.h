#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Receives the addresses the program asks the desktop to open (QDesktopServices::setUrlHandler with the
// slot "openUrl"), so a test reads them instead of a browser opening.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void openUrl(const QUrl& url) { opened << url; }
};
