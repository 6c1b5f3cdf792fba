#pragma once

#include "db/dataset.h"

#include <QString>

namespace db {

// Conditions on the rows of a dataset, shared by the dataset's own filter text and the grids' quick and
// dialog filters, so that both read values and refuse bad input by the same rules.

enum class FilterOp {
    Equal,
    NotEqual,
    Greater,
    Less,
    GreaterOrEqual,
    LessOrEqual,
    Contains,
    NotContains,
    StartsWith,
    IsEmpty,
    NotEmpty,
};
inline constexpr int filterOpCount = int(FilterOp::NotEmpty) + 1;
bool filterOpNeedsValue(FilterOp op);

// Data fields and lookup fields over one data key can be read from a stored row, so filters can use them;
// calculated fields cannot.
bool fieldFilterable(const Field& field);
QVariant rowValue(const Dataset& dataset, const Row& row, const Field& field);

// Rows whose field meets the condition. The value is read in the field's type (decimal comma or point,
// dates dd.MM.yyyy); throws DbError when it is not a value of that type. Texts compare without regard to
// case; a date without a time compares by the day.
Dataset::FilterFn conditionPredicate(const Field& field, FilterOp op, const QString& value);
// Rows whose field's shown text contains the text, without regard to case.
Dataset::FilterFn containsPredicate(const Field& field, const QString& text);

// "Field=Value [AND Field=Value ...]": each value a quoted text ('it''s'), a number or null, compared
// as conditionPredicate's Equal (null: IsEmpty). Throws DbError naming the filter when a term has no
// "=", names no filterable field of the dataset, or holds a value the field cannot take. Empty text: no
// condition (nullptr).
Dataset::FilterFn parseFilterText(const Dataset& dataset, const QString& text);

enum class FindMatch { AnyPart, Beginning, Whole };
bool textMatches(const QString& text, const QString& pattern, FindMatch match, bool caseSensitive);

} // namespace db
