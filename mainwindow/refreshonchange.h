#pragma once

#include "db/datasource.h"

#include <QTimer>
#include <vector>

namespace mainwindow {

// Starts PENDING (a zero-interval single-shot timer) on every change of SOURCE's rows, values or state,
// so that a summary of the rows is worked out once after a burst of changes, not once per change. The
// subscriptions go into LISTENING, which must end before PENDING does.
inline void refreshOnChange(db::DataSource& source, QTimer& pending,
                            std::vector<core::Subscription>& listening) {
    auto later = [&pending] { pending.start(); };
    listening.push_back(source.fieldChanged.subscribe([later](db::Field*) { later(); }));
    for (core::Event<>* event : {&source.recordChanged, &source.datasetChanged, &source.stateChanged})
        listening.push_back(event->subscribe(later));
    for (core::Event<int>* event : {&source.rowInserted, &source.rowRemoved})
        listening.push_back(event->subscribe([later](int) { later(); }));
}

} // namespace mainwindow
