/*
 * Builds a test data module and keeps its database's notices shown as message boxes on a dialog
 * service while the subscription in m_notices lives.
 */
#include "noticeddm.h"

#include "core/noticedialogs.h"

// m_own is declared before m_notices, so the TestDialogs already exists when the subscription is
// made over it.
NoticedDM::NoticedDM(const QString& dbPath, data::DatabaseKind kind)
    : TDM(dbPath, kind), m_own(std::make_unique<TestDialogs>()),
      m_notices(core::showNoticesAsDialogs(DB.notifier(), *m_own)) {}

NoticedDM::NoticedDM(const core::Dialogs& dialogs, const QString& dbPath, data::DatabaseKind kind)
    : TDM(dbPath, kind), m_notices(core::showNoticesAsDialogs(DB.notifier(), dialogs)) {}
