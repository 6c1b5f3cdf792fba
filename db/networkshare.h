#pragma once

#include <QString>

namespace db {

// Whether a file system type (as the system names it: "ext4", "nfs4", "cifs", "fuse.sshfs", ...) is one
// reached over the network.
bool IsNetworkFileSystem(const QString& type);

// The type of the file system that holds a file.
QString FileSystemTypeOf(const QString& path);

// The warning for a database file on a network file system of the given type; empty when it is local.
QString NetworkShareWarning(const QString& databasePath, const QString& type);

} // namespace db
