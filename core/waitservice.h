#pragma once

#include <QString>
#include <functional>

namespace core {

// Entry points of the progress window for code that cannot see windows (the data module). The progress
// window installs its operations when it is created; until then every call does nothing.
struct WaitService {
    std::function<void(const QString&)> beginWait;
    std::function<void()> showWaitNow;
    std::function<void(bool nested)> endWait;
    std::function<void(const QString&)> setWaitText;
    // Who installed the operations; it takes them out again when it goes.
    const void* owner = nullptr;

    static WaitService& instance();
};

inline void BeginWait(const QString& text) {
    if (WaitService::instance().beginWait) WaitService::instance().beginWait(text);
}
inline void ShowWaitNow() {
    if (WaitService::instance().showWaitNow) WaitService::instance().showWaitNow();
}
inline void EndWait(bool nested) {
    if (WaitService::instance().endWait) WaitService::instance().endWait(nested);
}
inline void SetWaitText(const QString& text) {
    if (WaitService::instance().setWaitText) WaitService::instance().setWaitText(text);
}

// A long operation behind the progress window: BeginWait and ShowWaitNow at the start, EndWait when the
// scope ends, also when the operation fails.
class WaitScope {
public:
    explicit WaitScope(const QString& text) {
        BeginWait(text);
        ShowWaitNow();
    }
    ~WaitScope() { EndWait(false); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

} // namespace core
