#pragma once

#include <QString>

namespace data {

// The connection string of a "gmv.conn" file: its lines joined by blanks, empty lines and those starting
// with "#" left out. Throws DbError when the file cannot be read.
QString ReadConnectionFile(const QString& path);

} // namespace data
