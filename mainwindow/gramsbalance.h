#pragma once

#include "core/event.h"
#include "rules/gramsbalance.h"

#include <QLabel>
#include <QTimer>
#include <vector>

namespace db {
class DataSource;
class Dataset;
struct Row;
} // namespace db

namespace mainwindow {

class TLinesGrid;

// The order's balance in grams under its material lines: what was received, what was written off (in
// the article, remainders, losses) and, when they differ, by how much and on how many lines. It also
// marks the grams cells of each line whose grams do not add up in the lines' grid, with the difference
// as their tooltip. Follows the lines as they are typed, added, deleted and re-read.
class TGramsBalance : public QLabel {
    Q_OBJECT
public:
    TGramsBalance(db::DataSource& lines, TLinesGrid* grid, QWidget* parent = nullptr);

    // The sums shown (all zero while the lines are closed).
    const rules::GramsBalance& balance() const { return m_balance; }
    // Computes the sums now instead of with the next turn of the event loop.
    void refresh();

private:
    rules::LineGrams lineOf(const db::Dataset& lines, const db::Row& row) const;
    QString cellMark(int row, const QString& fieldName) const;

    db::DataSource& m_lines;
    TLinesGrid* m_grid;
    QTimer m_pending;
    std::vector<core::Subscription> m_listening; // to the lines' changes, ending before m_pending
    rules::GramsBalance m_balance;
};

} // namespace mainwindow
