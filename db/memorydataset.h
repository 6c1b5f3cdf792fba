#pragma once

#include "db/dataset.h"

namespace db {

// A dataset held in memory only: its fields are declared by the owner, it opens empty, rows are
// appended and posted like any other, nothing is written anywhere, and closing it empties it.
class MemoryDataset : public Dataset {
public:
    explicit MemoryDataset(const QString& name) : Dataset(nullptr, name) {}

protected:
    void internalOpen() override {}
    void writeInsert(Row&) override {}
    void writeUpdate(Row&, const std::vector<QVariant>&) override {}
    void writeDelete(const Row&) override {}
};

} // namespace db
