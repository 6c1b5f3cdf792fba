#pragma once

#include "db/dataset.h"

#include <QString>

// How the lookup edit finds the typed text in the table it looks up: letters compare without regard to
// case (Cyrillic included), at the start of a value or anywhere in it.
namespace controls::lookupsearch {

// Only text fields are searched.
bool isTextField(const db::Field& field);

struct Match {
    int row = -1;       // position in the rows the dataset shows; -1: none
    bool exact = false; // the whole value equals the text
};

// The first row shown whose value of the text field holds the text (at its start when fromBegin); no
// match for a field that is not a text field. Does not move the dataset.
Match findText(const db::Dataset& dataset, const db::Field& field, const QString& text, bool fromBegin);

// A row filter: rows that `previous` (when set) lets through and whose value of the field is not null
// and holds the text (at its start when fromBegin); an empty text keeps every row `previous` keeps.
db::Dataset::FilterFn textFilter(db::Dataset::FilterFn previous, const db::Field& field, const QString& text,
                                 bool fromBegin);

} // namespace controls::lookupsearch
