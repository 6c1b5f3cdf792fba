#include "lookupsearch.h"

#include "db/rowfilter.h"

namespace lookupsearch {

bool isTextField(const data::Field& field) {
    return field.type() == data::FieldType::Text || field.type() == data::FieldType::Memo;
}

Match findText(const data::Dataset& dataset, const data::Field& field, const QString& text, bool fromBegin) {
    Match m;
    if (!isTextField(field) || !dataset.isActive()) return m;
    const data::FindMatch how = fromBegin ? data::FindMatch::Beginning : data::FindMatch::AnyPart;
    const int rows = dataset.recordCount();
    for (int i = 0; i < rows; ++i) {
        const QString value = dataset.valueAt(i, field).toString();
        if (data::textMatches(value, text, how, false)) {
            m.row = i;
            m.exact = data::textMatches(value, text, data::FindMatch::Whole, false);
            break;
        }
    }
    return m;
}

data::Dataset::FilterFn textFilter(data::Dataset::FilterFn previous, const data::Field& field,
                                   const QString& text, bool fromBegin) {
    const data::FindMatch how = fromBegin ? data::FindMatch::Beginning : data::FindMatch::AnyPart;
    const bool asText = isTextField(field);
    return [previous = std::move(previous), f = &field, text, how, asText](const data::Dataset& ds,
                                                                           const data::Row& row) {
        if (previous && !previous(ds, row)) return false;
        if (text.isEmpty()) return true;
        const QVariant value = data::rowValue(ds, row, *f);
        if (value.isNull()) return false;
        return data::textMatches(asText ? value.toString() : f->formatValue(value), text, how, false);
    };
}

} // namespace lookupsearch
