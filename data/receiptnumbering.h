#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace data {

// What the order list needs of the receipt numbering to number the orders it stores.
class ReceiptNumbering {
public:
    virtual ~ReceiptNumbering() = default;
    // The next automatic number, drawn while a new order is being stored: an error of the database
    // passes on (and refuses the store), and the reasons no number could be drawn are added to
    // `reasons`, to be told once the save is over (no message box waits while the database is locked).
    virtual std::optional<QString> drawNumberDeferringReasons(QStringList& reasons) = 0;
    // The next automatic number, or nothing when none can be drawn (the user has been told).
    virtual std::optional<QString> NextDocNumber() = 0;
    // Tells the user a reason why an order got no number.
    virtual void tellNoNumber(const QString& reason) = 0;
};

} // namespace data
