#pragma once

#include <QString>

namespace db {

// The time limits a server connection gets when its connection string does not set its own: start-up
// gives up on a server that does not answer, and a statement on a connection whose network went away
// fails instead of waiting for the operating system to give up (minutes).
struct ServerTimeLimits {
    int connectSeconds = 10;
    // Keepalive probes start after this many seconds of silence, one every interval; the connection is
    // dead after `keepaliveCount` unanswered ones.
    int keepaliveIdleSeconds = 5;
    int keepaliveIntervalSeconds = 3;
    int keepaliveCount = 3;
    // Data sent and not acknowledged for this long breaks the connection (the save message then comes
    // within 15 s: the system notices a little after the limit).
    int userTimeoutMs = 14000;
};

// A libpq connection string (key=value pairs or a postgresql:// URI) read as libpq reads it, checked
// and written out again as key='value' pairs with the program's time limits added where the string sets
// none. A password under any spelling libpq takes (password=, a URI's user:password@, ?password=) is
// refused: libpq's password file or service file supplies it. Throws DbError with libpq's message for a
// string it cannot read.
QString serverConnectOptions(const QString& connectionString, const ServerTimeLimits& limits = {});

} // namespace db
