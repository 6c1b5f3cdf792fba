#pragma once

#include "core/event.h"
#include "rules/ordertotals.h"

#include <QTimer>
#include <QWidget>
#include <vector>

class QLabel;
namespace db {
class DataSource;
} // namespace db

namespace data {
class TDM;
} // namespace data

namespace mainwindow {

// The order's money at a glance, under its money entries: what its works and its materials come to,
// what has been paid on it, and what remains to be paid (or was paid over). Follows the work lines, the
// material lines and the money entries of the data module's current order as they change.
class TMoneyTotals : public QWidget {
    Q_OBJECT
public:
    explicit TMoneyTotals(data::TDM& dm, QWidget* parent = nullptr);

    const rules::OrderTotals& totals() const { return m_totals; }
    // Computes the sums now instead of with the next turn of the event loop.
    void refresh();

    QLabel* lbWorksTotal;
    QLabel* lbMaterialsTotal;
    QLabel* lbPaid;
    QLabel* lbDueCaption;
    QLabel* lbDue;

private:
    data::TDM& m_dm;
    QTimer m_pending;
    std::vector<core::Subscription> m_listening; // to the lines' changes, ending before m_pending
    rules::OrderTotals m_totals;
};

} // namespace mainwindow
