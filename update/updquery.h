#pragma once

#include <QString>

namespace update {

// The values the check sends to the server with its question.
struct UpdQueryValues {
    QString product;       // p1: the product name
    QString platform;      // p2: the kind of system the program runs on
    QString volumeSerial;  // p3: the system volume's identifier, 8 upper-case hexadecimal digits
    QString version;       // p4: the program's own version
    QString programFolder; // p5: the program's folder with its trailing separator
    QString md5;           // p6: MD5 of the program file, 32 lower-case hexadecimal digits
};

// The script's address under the server's address ("https://host/path/" → ".../upd_chk.php").
QString UpdScriptUrl(const QString& serverUrl);

// One query value as sent: every space first becomes "*" (the server reads it so), then every byte
// outside the unreserved characters, "*" and "/" is percent-encoded, so that "&", "#", "+" or
// Cyrillic letters in a folder name cannot break the request.
QString EncodeQueryValue(const QString& value);

// The request address: the script's address followed by "?p1=...&p2=...&...&p6=...".
QString UpdRequestUrl(const QString& scriptUrl, const UpdQueryValues& values);

// The identifier of the file system holding "/" as 8 upper-case hexadecimal digits ("00000000" when
// it cannot be read).
QString SystemVolumeSerial();

// The kind of system, for example "linux-x86_64".
QString PlatformName();

} // namespace update
