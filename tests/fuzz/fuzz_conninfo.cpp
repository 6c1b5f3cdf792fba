// Fuzz target: the file gmv.conn next to the program. Its text is joined into a connection string and
// checked as start-up checks it; a string that passes is written out with the program's time limits,
// and that must read again, without a password.
#include "db/connectionfile.h"
#include "db/dberror.h"
#include "db/serverconninfo.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        db::ConnectionStringFromText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QString options;
    try {
        options = db::serverConnectOptions(text);
    } catch (const core::DbError&) {
        return 0;
    }
    try {
        db::serverConnectOptions(options);
    } catch (const core::DbError&) {
        __builtin_trap(); // what the check wrote out, it must read again
    }
    return 0;
}
