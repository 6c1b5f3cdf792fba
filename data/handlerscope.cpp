#include "handlerscope.h"

namespace data {

namespace {

// Every replaceable dataset-wide handler, in one list so that saving and restoring cannot miss one.
constexpr Dataset::Handler Dataset::*AllHandlers[] = {
    &Dataset::BeforeOpen,   &Dataset::AfterOpen,    &Dataset::BeforeClose,  &Dataset::AfterClose,
    &Dataset::BeforeInsert, &Dataset::AfterInsert,  &Dataset::BeforeEdit,   &Dataset::AfterEdit,
    &Dataset::BeforePost,   &Dataset::AfterPost,    &Dataset::BeforeCancel, &Dataset::AfterCancel,
    &Dataset::BeforeDelete, &Dataset::AfterDelete,  &Dataset::BeforeScroll, &Dataset::AfterScroll,
    &Dataset::OnNewRecord,  &Dataset::OnCalcFields,
};

} // namespace

HandlerScope::HandlerScope(Dataset& dataset) : m_dataset(dataset) {
    for (auto handler : AllHandlers)
        m_handlers.push_back(dataset.*handler);
    for (const auto& f : dataset.fields())
        m_fieldHandlers.push_back(f->OnChange);
}

HandlerScope::~HandlerScope() {
    int i = 0;
    for (auto handler : AllHandlers)
        m_dataset.*handler = std::move(m_handlers[size_t(i++)]);
    // Fields are only added to a closed dataset; those added meanwhile keep their own handlers.
    const auto& fields = m_dataset.fields();
    for (size_t f = 0; f < fields.size() && f < m_fieldHandlers.size(); ++f)
        fields[f]->OnChange = std::move(m_fieldHandlers[f]);
}

} // namespace data
