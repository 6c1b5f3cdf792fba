#pragma once

#include <QByteArray>
#include <QString>

namespace update {

// The most an answer may inflate to; a larger one is refused (a "zlib bomb").
inline constexpr qsizetype MaxInflatedAnswer = 64 * 1024;

// Inflates a zlib stream (RFC 1950, with its header). False for anything that is not one complete stream
// or that would inflate to more than `limit` bytes.
bool InflateZlib(const QByteArray& stream, QByteArray* out, qsizetype limit = MaxInflatedAnswer);
// Compresses into a zlib stream.
QByteArray DeflateZlib(const QByteArray& data);

// What the program reads of the server's answer: the keys of its INI section "Data".
struct UpdReply {
    qint64 FileID = 0;
    QString UpdPageURL;
    QString ProgActVer;
    QString FileVer;
    // The answer is one the check may store: it has the section "Data" with a numeric FileID and a
    // ProgActVer of four numbers. One that is not is read with the defaults, but never stored.
    bool usable = false;
};

// Reads an answer (a zlib stream of INI text). False when it does not inflate; otherwise the keys of
// section "Data" with their defaults ("----" for the texts; 0 for a FileID that is missing or not a
// number).
bool ParseUpdReply(const QByteArray& stream, UpdReply* reply);

// The answer a server gives for a version, its update page and its identifier: the INI text of section
// "Data", compressed.
QByteArray MakeUpdAnswer(const QString& version, const QString& pageUrl, qint64 fileId);

} // namespace update
