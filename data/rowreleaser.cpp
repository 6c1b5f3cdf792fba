/*
 * Frees large row vectors on a pool thread, batching every vector released in one event-loop turn
 * behind a single zero-delay timer. Small vectors, or any vector when no application object
 * exists, are freed at once.
 */
#include "rowreleaser.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

namespace data {

namespace {

constexpr size_t BigStore = 20000;

using Rows = std::vector<std::unique_ptr<Row>>;

std::vector<Rows>& pending() {
    static std::vector<Rows> p;
    return p;
}

bool& timerArmed() {
    static bool armed = false;
    return armed;
}

} // namespace

void releaseRows(Rows&& rows) {
    if (rows.size() < BigStore || !QCoreApplication::instance()) {
        rows.clear();
        return;
    }
    pending().push_back(std::move(rows));
    if (!timerArmed()) {
        timerArmed() = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            timerArmed() = false;
            flushReleasedRows();
        });
    }
}

void flushReleasedRows() {
    if (pending().empty()) return;
    // The batch moves to the heap so that the pool task owns and deletes it; pending() is cleared
    // afterwards so it is surely empty.
    auto* doomed = new std::vector<Rows>(std::move(pending()));
    pending().clear();
    QThreadPool::globalInstance()->start([doomed] { delete doomed; });
}

} // namespace data
