// The receipt and the work order of the order chosen in the order list.
#include "reports/rdm.h"

#include "core/dialogs.h"
#include "data/dm.h"
#include "reports/printmode.h"
#include "reports/receipttemplate.h"

namespace reports {

namespace {

const char* const TooManyLines =
    "Слишком много позиций в материалах или работах. Печать квитанции невозможна.";

} // namespace

void TRDM::PrintRpt1() {
    printOrder(false);
}

void TRDM::PrintRpt5() {
    printOrder(true);
}

void TRDM::printOrder(bool workOrder) {
    ReceiptData& d = receipt;
    const QVariant order = m_dm.orderList.qrLst.isActive()
                               ? m_dm.orderList.qrLst.field(QStringLiteral("DvcID")).value()
                               : QVariant();
    if (workOrder) rpt5TotalMoney = rpt5OrderMoney = {};
    bool refused = false;
    {
        RunScope run(*this);
        run.open(d.qrRpt1_1);
        d.qrRpt1_2.setParam(QStringLiteral("pDvcID"), order);
        d.qrRpt1_3.setParam(QStringLiteral("pDvcID"), order);
        run.open(d.qrRpt1_2);
        run.open(d.qrRpt1_3);
        // The receipt's form has room for so many lines; the work order moves its works onto a new sheet.
        const bool exceeds = ExceedsReceiptForm(d.qrRpt1_2.recordCount(), d.qrRpt1_3.recordCount());
        if (workOrder) rpt5Overflow = exceeds;
        refused = exceeds && !workOrder;
        if (!refused) {
            d.qrRpt1_4.setParam(QStringLiteral("pDvcID"), order);
            run.open(d.qrRpt1_4);
            run.open(d.bdsRpt1_1);
            run.open(d.bdsRpt1_2);
            const MaterialInfo info{
                [this](int key) { return m_dm.materials.materialFullName(key); },
                [this](int key) { return rules::MaterialClassId(m_dm.materials.MaterialClass(key)); }};
            const ReceiptRows rows = BuildReceiptRows(d.materialLines(info), d.workLines(), workOrder);
            d.fillRowSets(rows);
            if (workOrder) {
                rpt5TotalMoney = rows.moneyTotal;
                d.qrRpt5_1.setParam(QStringLiteral("pDvcID"), order);
                run.open(d.qrRpt5_1);
                rpt5OrderMoney = d.orderMoney();
            }
            frDBDS.bind(d.bdsRpt1_1, {QStringLiteral("bdsRpt1")});
            frDBDS2.bind(d.bdsRpt1_2);

            // The blank alone shows no sketch; the work order follows the mode last chosen for the receipt.
            const PrintMode mode = conditions().printMode;
            const QImage sketch =
                mode == PrintMode::BlankOnly ? QImage() : LoadSketch(m_dm.DB, rows.sketchWorkKey);
            runReport(QString::fromLatin1(workOrder ? "mrp5.lrf" : "mrp1.lrf"),
                      [&](reports::engine::ReportTemplate& t) {
                          SetSketchPictures(t, sketch);
                          if (!workOrder) ApplyPrintMode(t, mode);
                      });
        }
    }
    // The queries are closed by now.
    if (refused) m_dialogs.information(QString::fromUtf8(TooManyLines));
}

} // namespace reports
