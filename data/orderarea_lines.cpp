// The rules for adding, choosing and deleting the material and work lines of the current order, and which
// work's sketch the order shows.
#include "data/orderarea.h"

#include "db/nz.h"
#include "rules/datetimeformat.h"
#include "rules/grams.h"

namespace data {

Dataset& OrderArea::linesOf(Lines lines) {
    return lines == Lines::Materials ? static_cast<Dataset&>(qrDvc_TMCMv) : qrDvc_Wrk;
}

void OrderArea::addMaterialLine() {
    // Lines belong to an order: without one there is nothing to add to.
    if (!qrDvc_TMCMv.isActive() || m_orderList.qrLst.isEmpty()) throw AbortError();
    qrDvc_TMCMv.insert();
}

void OrderArea::addWorkLine() {
    if (!qrDvc_Wrk.isActive() || m_orderList.qrLst.isEmpty()) throw AbortError();
    qrDvc_Wrk.insert();
}

void OrderArea::editCurrentLine(Lines lines) {
    Dataset& ds = linesOf(lines);
    if (ds.isEmpty()) throw AbortError();
    if (!ds.isEditing()) ds.edit();
}

void OrderArea::cancelLineEdits(Lines lines) {
    CancelIfEditing(linesOf(lines));
}

void OrderArea::deleteCurrentLine(Lines lines) {
    Dataset& ds = linesOf(lines);
    if (ds.isEmpty()) throw AbortError();
    ds.remove();
}

void OrderArea::saveOrderForLines(Dataset& lines) {
    Dataset& qrLst = m_orderList.qrLst;
    const bool adding = lines.state() == DatasetState::Insert;
    const bool saving = qrLst.isEditing();
    PostIfEditing(qrLst);
    // A save the database refused has been told; the line has no order to belong to.
    if ((saving && qrLst.postRefused()) || qrLst.isEditing() || qrLst.isEmpty()) {
        CancelIfEditing(lines);
        throw AbortError();
    }
    // A new order's first save gives it its key, and its lines are read anew for that key: the line
    // being added is started again.
    if (adding && !lines.isEditing()) lines.insert();
}

void OrderArea::setLineMaterial(int material) {
    Dataset& mv = qrDvc_TMCMv;
    const Dataset& qrLst = m_orderList.qrLst;
    // The order is saved (and numbered) before its material rows refer to it.
    saveOrderForLines(mv);
    // One material document per order, made with its first line.
    Dataset& doc = qrDvc_TMCDoc;
    if (doc.isEmpty()) {
        doc.insert();
        doc.field(QStringLiteral("Dt")).setValue(todayDateTime());
        doc.field(QStringLiteral("N"))
            .setValue(QStringLiteral("S-") + NzStr(qrLst.field(QStringLiteral("N")).value()));
        doc.post();
    }
    if (!mv.isEditing()) mv.edit();
    mv.field(QStringLiteral("Loss"))
        .setValue(DefaultLossPercent(m_materials.MaterialClass(material),
                                     qrLst.field(QStringLiteral("luServLoss")).value()));
    mv.field(QStringLiteral("TMC")).setValue(material);
    mv.field(QStringLiteral("TMCDoc")).setValue(doc.field(QStringLiteral("TMCDocID")).value());
}

void OrderArea::setLineWork(int work) {
    Dataset& wrk = qrDvc_Wrk;
    QVariant price;
    if (const Row* row = m_works.findStoredRow(QStringLiteral("WrkID"), work))
        price = m_works.storedValue(*row, m_works.field(QStringLiteral("WrkPrc")));
    saveOrderForLines(wrk);
    if (!wrk.isEditing()) wrk.edit();
    // In this order: the work's change runs the sketch reactions with the line as it is.
    wrk.field(QStringLiteral("Wrk")).setValue(work);
    wrk.field(QStringLiteral("Prc")).setValue(QVariant::fromValue(NzCurr(price)));
    wrk.field(QStringLiteral("Qnt")).setValue(1.0);
    if (wrk.state() == DatasetState::Insert) {
        // A new line starts unmarked, without the marking's reaction: an override that does nothing
        // holds the flag's listeners back while the flag is set.
        Field& foto = wrk.field(QStringLiteral("Foto"));
        const core::Subscription quiet = foto.OnChange.override([](Field&) {});
        foto.setValue(false);
    }
}

QVariant OrderArea::sketchWork(bool currentLineOnly) const {
    const Dataset& wrk = qrDvc_Wrk;
    if (!wrk.isActive()) return QVariant();
    const Field& foto = wrk.field(QStringLiteral("Foto"));
    const Field& work = wrk.field(QStringLiteral("Wrk"));
    // A current line without a flag or a work yet (a line being added) shows nothing. A grid's filter
    // may leave no current line: the order's lines are searched all the same.
    if (!wrk.isEmpty() && (foto.isNull() || work.isNull())) return QVariant();
    if (currentLineOnly) return !wrk.isEmpty() && foto.asBoolean() ? work.value() : QVariant();
    // The first flagged line, found without moving (a line being edited stays so).
    for (const Row* row : wrk.rowsWithoutControlFilter())
        if (wrk.valueOf(*row, foto).toBool()) return wrk.valueOf(*row, work);
    return QVariant();
}

} // namespace data
