#pragma once

#include "dataset.h"

#include <vector>

namespace data {

// Keeps a dataset's handlers as they are now and puts them back when the scope ends, however it ends
// (an error included): the dataset-wide handlers and every field's change handler. Whoever replaces a
// handler for a while does it inside such a scope, so no handler is ever left pointing at code that
// has gone away.
class HandlerScope {
public:
    explicit HandlerScope(Dataset& dataset);
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    Dataset& m_dataset;
    std::vector<Dataset::Handler> m_handlers;
    std::vector<std::function<void(Field&)>> m_fieldHandlers;
};

} // namespace data
