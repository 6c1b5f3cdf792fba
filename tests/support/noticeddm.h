#pragma once

#include "core/notifier.h"
#include "data/dm.h"
#include "scripteddialogs.h"

#include <memory>

// A data module whose notices (a refused save, a refused database) show as message boxes for its whole
// life, as start-up wires the program's: through the dialog service it is given, or through a TestDialogs
// of its own (dialogs(): a test answers on it with a ScriptedDialogs over it).
class NoticedDM : public data::TDM {
public:
    explicit NoticedDM(const QString& dbPath, data::DatabaseKind kind = data::DatabaseKind::File);
    NoticedDM(const core::Dialogs& dialogs, const QString& dbPath,
              data::DatabaseKind kind = data::DatabaseKind::File);

    // Its own service (made without one); only then.
    core::Dialogs& dialogs() {
        Q_ASSERT(m_own);
        return *m_own;
    }

private:
    std::unique_ptr<TestDialogs> m_own;
    core::Subscription m_notices;
};
