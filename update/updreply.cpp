/*
 * Handles the server's answer, a zlib stream of INI text. InflateZlib unpacks it under a size
 * limit, and ParseUpdReply reads section "Data" and decides whether the answer is usable.
 * DeflateZlib and MakeUpdAnswer build the same form, so an answer made here reads back through
 * ParseUpdReply.
 */
#include "updreply.h"

#include "core/settingsstore.h"
#include "versionnumber.h"

#include <zlib.h>

namespace update {

bool InflateZlib(const QByteArray& stream, QByteArray* out, qsizetype limit) {
    // Cleared first, so a failed inflate leaves out empty; the result is copied into it only at
    // the end.
    out->clear();
    if (stream.isEmpty()) return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = uInt(stream.size());
    QByteArray result;
    char chunk[16 * 1024];
    int rc = Z_OK;
    // Works in 16 KiB chunks; any code other than Z_OK or Z_STREAM_END ends the loop as a failure.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        result.append(chunk, qsizetype(sizeof chunk - z.avail_out));
        // Checked after each chunk, so anything over the limit fails: with 64 KiB, 65536 bytes
        // pass and 65537 do not.
        if (result.size() > limit) {
            rc = Z_MEM_ERROR;
            break;
        }
        // No progress with input left means the stream is cut short.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return false;
    *out = result;
    return true;
}

QByteArray DeflateZlib(const QByteArray& data) {
    // compressBound gives the largest size the output can have; compress2 then sets size to the
    // real length, and out is cut to it.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

bool ParseUpdReply(const QByteArray& stream, UpdReply* reply) {
    QByteArray text;
    if (!InflateZlib(stream, &text)) return false;
    core::SettingsStore ini;
    ini.loadIniText(QString::fromUtf8(text));
    const QString section = QStringLiteral("Data");
    const QString none = QStringLiteral("----");
    reply->FileVer = ini.readString(section, QStringLiteral("FileVer"), none);
    reply->ProgActVer = ini.readString(section, QStringLiteral("ProgActVer"), none);
    reply->UpdPageURL = ini.readString(section, QStringLiteral("UpdPageURL"), none);
    bool ok = false;
    const qint64 id = ini.readString(section, QStringLiteral("FileID"), QStringLiteral("0")).toLongLong(&ok);
    reply->FileID = ok ? id : 0;
    // hasKey is needed because a missing FileID parses as the default "0"; a ProgActVer of "----"
    // gives 0, so the answer is unusable.
    reply->usable =
        ok && ini.hasKey(section, QStringLiteral("FileID")) && VersionToNumber(reply->ProgActVer) > 0;
    return true;
}

QByteArray MakeUpdAnswer(const QString& version, const QString& pageUrl, qint64 fileId) {
    core::SettingsStore ini;
    const QString section = QStringLiteral("Data");
    ini.writeString(section, QStringLiteral("FileVer"), version);
    ini.writeString(section, QStringLiteral("ProgActVer"), version);
    ini.writeString(section, QStringLiteral("UpdPageURL"), pageUrl);
    ini.writeString(section, QStringLiteral("FileID"), QString::number(fileId));
    return DeflateZlib(ini.toIniText().toUtf8());
}

} // namespace update
