#pragma once

#include <QDateTime>
#include <QString>

namespace update {

// What the program knows about the newest version: the stored answer of the update server.
struct UpdInfo {
    qint64 FileID = 0;   // identifier of the stored answer; a newer answer has a greater number
    QString FileVer;     // kept, not used for any decision
    QString ProgActVer;  // the newest program version, four dot-separated numbers
    QString UpdPageURL;  // the page to open for the update (the site's address until an answer is loaded)
    QDateTime LastCheck; // UTC time of the last exchange with the server; invalid = never
};

} // namespace update
