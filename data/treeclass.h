#pragma once

#include "data/treebook.h"

namespace db {
class Dataset;
} // namespace db

namespace data {

// Gives the current row of a tree book, when it is a folder that is not special (its class is not below
// 0), the absolute value of the nearest class above it (null when there is none) and saves it. Nothing is
// saved when the folder has it already, or for a book without classes, an element or a row being edited.
void inheritFolderClass(db::Dataset& ds, const TreeBook& book);

} // namespace data
