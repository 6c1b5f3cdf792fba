#pragma once

#include <QString>
#include <optional>

namespace db {

// Which file a path names: its device and inode. A file put in place of another under the same name (a
// copy moved over it, say) has another identity, though the name is the same.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file the path names now; nothing when no file is there.
std::optional<FileIdentity> fileIdentity(const QString& path);

} // namespace db
