#pragma once

#include <QByteArray>
#include <QString>

namespace db {

// The connection string of a "gmv.conn" file: its lines joined by blanks, empty lines and those starting
// with "#" left out. Throws DbError when the file cannot be read.
QString ReadConnectionFile(const QString& path);
// The same from the file's bytes (UTF-8).
QString ConnectionStringFromText(const QByteArray& text);

} // namespace db
