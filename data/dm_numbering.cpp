#include "dm.h"

#include "receiptnumber.h"
#include "settings/settingsstore.h"

#include <QDate>
#include <limits>

namespace data {

// Takes the counter value for the next automatic number and advances it in one statement, so that two
// workstations drawing at the same moment never get the same value. When the database refuses, the
// user is told and the value read last is used without advancing the counter.
qint64 TDM::drawCounter(qint64 fallback) {
    try {
        const QVariant id = tbCfg.isEmpty() ? QVariant() : tbCfg.field("CfgID").value();
        const QVariant drawn = DB.scalar(
            QStringLiteral("UPDATE Cfg SET DocCntr = COALESCE(DocCntr, 1) + 1 "
                           "WHERE CfgID = :id AND COALESCE(DocCntr, 1) < :limit RETURNING DocCntr - 1"),
            {{QStringLiteral("id"), id}, {QStringLiteral("limit"), std::numeric_limits<qint32>::max()}});
        if (drawn.isNull())
            throw DbError(tbCfg.isEmpty() ? QStringLiteral("Нет строки настроек.")
                                          : QStringLiteral("Счётчик номеров квитанций достиг предела."));
        tbCfg.refresh();
        return drawn.toLongLong();
    } catch (const DbError& e) {
        reportRefusedSave(tbCfg.name(), e.message());
        return fallback;
    }
}

QString TDM::NextDocNumber() {
    LoadSettings(true);
    const QString format = settings::settingsStore().readString(
        QStringLiteral("AutoNum"), QStringLiteral("Fmt"), QStringLiteral("[YY]-[N]"));
    const int digits =
        settings::settingsStore().readInteger(QStringLiteral("AutoNum"), QStringLiteral("NumCharCnt"), 4);
    const QVariant stored = tbCfg.isEmpty() ? QVariant() : tbCfg.field("DocCntr").value();
    const qint64 counter = drawCounter(stored.isNull() ? 1 : stored.toLongLong());
    return FormatReceiptNumber(format, digits, counter, QDate::currentDate().year());
}

void TDM::qrLstAfterPost(Dataset& ds) {
    const QVariant n = ds.field("N").value();
    if (!n.isNull() && !n.toString().isEmpty()) return;
    // The nested save must not number the row again.
    const Dataset::Handler saved = ds.AfterPost;
    ds.AfterPost = nullptr;
    try {
        ds.edit();
        ds.field("N").setValue(NextDocNumber());
        ds.post();
    } catch (...) {
        ds.AfterPost = saved;
        throw;
    }
    ds.AfterPost = saved;
}

} // namespace data
