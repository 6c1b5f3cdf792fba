/*
 * Loads and records the update answer kept in the first row of the DBInfo dataset. The answer is
 * unpadded when it is read and padded when it is written.
 */
#include "updstore.h"

#include "db/dataset.h"
#include "db/field.h"
#include "paddedanswer.h"
#include "updreply.h"

#include <QTimeZone>

namespace update {

bool LoadUpdInfo(db::Dataset& dbInfo, UpdInfo& info) {
    dbInfo.refresh();
    if (dbInfo.isEmpty()) return false;
    dbInfo.first();
    const QByteArray answer = UnpadAnswer(dbInfo.field(QStringLiteral("UChk")).value().toByteArray());
    const QDateTime stamp = dbInfo.field(QStringLiteral("UChkDt")).asDateTime();
    UpdReply reply;
    // Nothing in info changes until the stored answer has parsed.
    if (answer.isEmpty() || !ParseUpdReply(answer, &reply)) return false;
    info.FileID = reply.FileID;
    info.FileVer = reply.FileVer;
    info.ProgActVer = reply.ProgActVer;
    info.UpdPageURL = reply.UpdPageURL;
    // Stored times are wall-clock values; this one is UTC.
    info.LastCheck = stamp.isValid() ? QDateTime(stamp.date(), stamp.time(), Qt::UTC) : QDateTime();
    return true;
}

bool StoreUpdReply(db::Dataset& dbInfo, const QByteArray& answer, bool notNewer, const QDateTime& nowUtc) {
    if (!dbInfo.isActive() || dbInfo.isEmpty()) return false;
    dbInfo.first();
    dbInfo.edit();
    // With notNewer the stored answer is kept, and only the exchange time below changes.
    if (!notNewer) dbInfo.field(QStringLiteral("UChk")).setValue(PadAnswer(answer));
    const QDateTime utc = nowUtc.toUTC();
    dbInfo.field(QStringLiteral("UChkDt"))
        .setValue(QDateTime(utc.date(), QTime(utc.time().hour(), utc.time().minute(), utc.time().second()),
                            Qt::UTC));
    dbInfo.post();
    return !dbInfo.postRefused();
}

} // namespace update
