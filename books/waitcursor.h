#pragma once

#include <QGuiApplication>

namespace books {

// The hourglass over the whole screen while a short operation runs (reading the folder tree, filtering
// the grid), put back however the operation ends.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace books
