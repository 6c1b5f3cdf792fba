#pragma once

#include "rowsource.h"

namespace db {
class Dataset;
}

namespace reports::engine {

// A dataset of the program as the rows of a template: its visible rows in their order, its data,
// calculated and lookup fields by name. Walking it moves the dataset's current row, as the program's
// master/detail links expect (a detail query follows its master).
class DatasetRowSource : public RowSource {
public:
    explicit DatasetRowSource(db::Dataset& dataset) : m_dataset(dataset) {}

    void first() override;
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    QVariant value(const QString& field) const override;

private:
    db::Dataset& m_dataset;
};

} // namespace reports::engine
