#pragma once

#include <QtGlobal>

namespace db {

// Counts the changes of stored values in the datasets that share it: those on one connection, or a
// dataset of its own without one. A calculated value may read other datasets, so it holds only while this
// count stands.
class DataGeneration {
public:
    quint64 value() const { return m_value; }
    void next() { ++m_value; }

private:
    quint64 m_value = 1;
};

} // namespace db
