#pragma once

namespace db {
class Dataset;
} // namespace db

namespace data {

// The statements that store a money entry (table Csh), shared by the order's money entries and the
// cash book.
extern const char* const CshInsert;
extern const char* const CshModify;
extern const char* const CshDelete;

// A new money entry is dated now and tied to nothing.
void setNewMoneyEntryDefaults(db::Dataset& ds);

} // namespace data
