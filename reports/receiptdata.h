#pragma once

#include "db/memorydataset.h"
#include "db/query.h"
#include "reports/receiptrows.h"

#include <QImage>
#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace reports {

// What the receipt needs to know of a material beyond its line: its full name in the material tree and
// its class.
struct MaterialInfo {
    std::function<QString(int)> fullName;
    std::function<rules::MaterialClassId(int)> materialClass;
};

// The data of the receipt and the work order of one order: the read-only source queries (the order's key
// goes in as :pDvcID) and the two in-memory row sets the templates print.
class ReceiptData {
public:
    explicit ReceiptData(db::Connection* db);

    db::Query qrRpt1_1; // the workshop's own details
    db::Query qrRpt1_2; // the order's material lines with the money booked on each
    db::Query qrRpt1_3; // the order's work lines with the money booked on each
    db::Query qrRpt1_4; // the order with its service code
    db::Query qrRpt5_1; // the money booked on the order itself, not on one of its lines (work order)
    db::MemoryDataset bdsRpt1_1{QStringLiteral("bdsRpt1_1")}; // material rows
    db::MemoryDataset bdsRpt1_2{QStringLiteral("bdsRpt1_2")}; // work rows

    // The lines of the open line queries, in their order.
    std::vector<ReceiptMaterialLine> materialLines(const MaterialInfo& info);
    std::vector<ReceiptWorkLine> workLines();
    // Appends the rows to the open row sets and goes back to their first rows.
    void fillRowSets(const ReceiptRows& rows);
    // The money of the open qrRpt5_1 (0 when none).
    rules::Currency orderMoney();
};

// The sketch of a work as an image, read through the picture store (the folder of sketches next to a
// database file, or the server's table); a null image when the work has none or it cannot be read.
QImage LoadSketch(db::Connection& db, qint64 workKey);

} // namespace reports
