/*
 * Builds the address of the update question: the script under the server's address with six
 * encoded values, p1 to p6, and the host facts sent among them, the platform and the identifier of
 * the root file system.
 */
#include "updquery.h"

#include <QSysInfo>
#include <QUrl>
#include <sys/statvfs.h>

namespace update {

QString UpdScriptUrl(const QString& serverUrl) {
    QString url = serverUrl.trimmed();
    if (!url.endsWith(QLatin1Char('/'))) url += QLatin1Char('/');
    return url + QStringLiteral("upd_chk.php");
}

QString EncodeQueryValue(const QString& value) {
    QString starred = value;
    // Example: "My Folder/a&b" becomes "My*Folder/a%26b".
    starred.replace(QLatin1Char(' '), QLatin1Char('*'));
    return QString::fromLatin1(QUrl::toPercentEncoding(starred, "*/"));
}

QString UpdRequestUrl(const QString& scriptUrl, const UpdQueryValues& v) {
    const QString values[] = {v.product, v.platform, v.volumeSerial, v.version, v.programFolder, v.md5};
    QString url = scriptUrl;
    // The first value opens the query with "?" and the five after it join with "&", giving
    // "...?p1=X&p2=Y...".
    for (int i = 0; i < 6; ++i)
        url += (i ? QStringLiteral("&p") : QStringLiteral("?p")) + QString::number(i + 1) + QLatin1Char('=') +
               EncodeQueryValue(values[i]);
    return url;
}

QString SystemVolumeSerial() {
    struct statvfs st {};
    quint32 id = 0;
    // Only the low 32 bits of the identifier are kept; 0x1a2b is shown as "00001A2B".
    if (::statvfs("/", &st) == 0) id = quint32(st.f_fsid);
    return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0')).toUpper();
}

QString PlatformName() {
    return QSysInfo::kernelType() + QLatin1Char('-') + QSysInfo::currentCpuArchitecture();
}

} // namespace update
