#pragma once

#include "db/connection.h"

#include <algorithm>

namespace db {

// While it lives, every statement on the connection may wait at least `ms` for the server's answer (0:
// without a limit); the limit before comes back at its end. For operations that read or write far more
// than a window does: reports, exports, schema upgrades, the demo data.
class LongerStatementLimit {
public:
    LongerStatementLimit(Connection& db, int ms) : m_db(db), m_before(db.options().statementLimitMs) {
        set(m_before == 0 || ms == 0 ? 0 : std::max(m_before, ms));
    }
    ~LongerStatementLimit() { set(m_before); }
    LongerStatementLimit(const LongerStatementLimit&) = delete;
    LongerStatementLimit& operator=(const LongerStatementLimit&) = delete;

private:
    void set(int ms) {
        ConnectionOptions options = m_db.options();
        options.statementLimitMs = ms;
        m_db.setOptions(options);
    }
    Connection& m_db;
    int m_before;
};

} // namespace db
