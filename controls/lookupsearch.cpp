/*
 * Searches a dataset for typed text. findText scans the shown rows for the first hit and reports
 * whether it is exact. textFilter wraps an existing row filter with a text condition. Both compare
 * without regard to case.
 */
#include "lookupsearch.h"

#include "db/rowfilter.h"

namespace controls::lookupsearch {

bool isTextField(const db::Field& field) {
    return field.type() == db::FieldType::Text || field.type() == db::FieldType::Memo;
}

Match findText(const db::Dataset& dataset, const db::Field& field, const QString& text, bool fromBegin) {
    Match m;
    if (!isTextField(field) || !dataset.isActive()) return m;
    const db::FindMatch how = fromBegin ? db::FindMatch::Beginning : db::FindMatch::AnyPart;
    const int rows = dataset.recordCount();
    for (int i = 0; i < rows; ++i) {
        const QString value = dataset.valueAt(i, field).toString();
        if (db::textMatches(value, text, how, false)) {
            m.row = i;
            // Exactness is judged only for the first row that matches. With text "ab" and rows
            // "abc", "ab", row 0 is returned with exact false.
            m.exact = db::textMatches(value, text, db::FindMatch::Whole, false);
            break;
        }
    }
    return m;
}

db::Dataset::FilterFn textFilter(db::Dataset::FilterFn previous, const db::Field& field, const QString& text,
                                 bool fromBegin) {
    const db::FindMatch how = fromBegin ? db::FindMatch::Beginning : db::FindMatch::AnyPart;
    const bool asText = isTextField(field);
    // The field is held by pointer, so it must outlive the returned filter. The previous filter is
    // moved in and runs first.
    return [previous = std::move(previous), f = &field, text, how, asText](const db::Dataset& ds,
                                                                           const db::Row& row) {
        if (previous && !previous(ds, row)) return false;
        if (text.isEmpty()) return true;
        const QVariant value = db::rowValue(ds, row, *f);
        if (value.isNull()) return false;
        // A field that is not a text field is matched against its formatted text rather than its
        // raw value.
        return db::textMatches(asText ? value.toString() : f->formatValue(value), text, how, false);
    };
}

} // namespace controls::lookupsearch
