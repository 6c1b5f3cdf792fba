#pragma once

#include <QString>
#include <functional>

namespace core {

// The progress window's entry points for code that does not make it (the pages, the report data
// module). Start-up holds the one object and hands it to what needs it; the progress window installs its
// operations when it serves the waits, and until then every call does nothing.
struct WaitService {
    std::function<void(const QString&)> beginWait;
    std::function<void()> showWaitNow;
    std::function<void(bool nested)> endWait;
    std::function<void(const QString&)> setWaitText;
    // Who installed the operations; it takes them out again when it goes.
    const void* owner = nullptr;

    void BeginWait(const QString& text) const {
        if (beginWait) beginWait(text);
    }
    void ShowWaitNow() const {
        if (showWaitNow) showWaitNow();
    }
    void EndWait(bool nested) const {
        if (endWait) endWait(nested);
    }
    void SetWaitText(const QString& text) const {
        if (setWaitText) setWaitText(text);
    }
};

// A long operation behind the progress window: BeginWait and ShowWaitNow at the start, EndWait when the
// scope ends, also when the operation fails.
class WaitScope {
public:
    WaitScope(const WaitService& service, const QString& text) : m_service(service) {
        m_service.BeginWait(text);
        m_service.ShowWaitNow();
    }
    ~WaitScope() { m_service.EndWait(false); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    const WaitService& m_service;
};

} // namespace core
