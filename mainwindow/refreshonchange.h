#pragma once

#include "db/datasource.h"

#include <QTimer>

// Starts PENDING (a zero-interval single-shot timer) on every change of SOURCE's rows, values or state,
// so that a summary of the rows is worked out once after a burst of changes, not once per change.
inline void refreshOnChange(data::DataSource& source, QTimer& pending, QObject* context) {
    using data::DataSource;
    auto later = [&pending] { pending.start(); };
    QObject::connect(&source, &DataSource::fieldChanged, context, later);
    for (auto signal : {&DataSource::recordChanged, &DataSource::datasetChanged, &DataSource::stateChanged})
        QObject::connect(&source, signal, context, later);
    for (auto signal : {&DataSource::rowInserted, &DataSource::rowRemoved})
        QObject::connect(&source, signal, context, later);
}
