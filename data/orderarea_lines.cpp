// The rules for adding, choosing and deleting the material and work lines of the current order, and which
// work's sketch the order shows.
#include "data/orderarea.h"

#include "db/nz.h"
#include "rules/datetimeformat.h"
#include "rules/grams.h"

namespace data {

db::Dataset& OrderArea::linesOf(Lines lines) {
    return lines == Lines::Materials ? static_cast<db::Dataset&>(qrDvc_TMCMv) : qrDvc_Wrk;
}

void OrderArea::addMaterialLine() {
    // Lines belong to an order: without one there is nothing to add to.
    if (!qrDvc_TMCMv.isActive() || m_orderList.qrLst.isEmpty()) throw core::AbortError();
    qrDvc_TMCMv.insert();
}

void OrderArea::addWorkLine() {
    if (!qrDvc_Wrk.isActive() || m_orderList.qrLst.isEmpty()) throw core::AbortError();
    qrDvc_Wrk.insert();
}

void OrderArea::editCurrentLine(Lines lines) {
    db::Dataset& ds = linesOf(lines);
    if (ds.isEmpty()) throw core::AbortError();
    if (!ds.isEditing()) ds.edit();
}

void OrderArea::cancelLineEdits(Lines lines) {
    db::CancelIfEditing(linesOf(lines));
}

void OrderArea::deleteCurrentLine(Lines lines) {
    db::Dataset& ds = linesOf(lines);
    if (ds.isEmpty()) throw core::AbortError();
    ds.remove();
}

void OrderArea::saveOrderForLines(db::Dataset& lines) {
    db::Dataset& qrLst = m_orderList.qrLst;
    const bool adding = lines.state() == db::DatasetState::Insert;
    const bool saving = qrLst.isEditing();
    db::PostIfEditing(qrLst);
    // A save the database refused has been told; the line has no order to belong to.
    if ((saving && qrLst.postRefused()) || qrLst.isEditing() || qrLst.isEmpty()) {
        db::CancelIfEditing(lines);
        throw core::AbortError();
    }
    // A new order's first save gives it its key, and its lines are read anew for that key: the line
    // being added is started again.
    if (adding && !lines.isEditing()) lines.insert();
}

void OrderArea::setLineMaterial(int material) {
    db::Dataset& mv = qrDvc_TMCMv;
    const db::Dataset& qrLst = m_orderList.qrLst;
    // The order is saved (and numbered) before its material rows refer to it.
    saveOrderForLines(mv);
    // One material document per order, made with its first line.
    db::Dataset& doc = qrDvc_TMCDoc;
    if (doc.isEmpty()) {
        doc.insert();
        doc.field(QStringLiteral("Dt")).setValue(rules::todayDateTime());
        doc.field(QStringLiteral("N"))
            .setValue(QStringLiteral("S-") + db::NzStr(qrLst.field(QStringLiteral("N")).value()));
        doc.post();
    }
    if (!mv.isEditing()) mv.edit();
    mv.field(QStringLiteral("Loss"))
        .setValue(rules::DefaultLossPercent(m_materials.MaterialClass(material),
                                            qrLst.field(QStringLiteral("luServLoss")).value()));
    mv.field(QStringLiteral("TMC")).setValue(material);
    mv.field(QStringLiteral("TMCDoc")).setValue(doc.field(QStringLiteral("TMCDocID")).value());
}

void OrderArea::setLineWork(int work) {
    db::Dataset& wrk = qrDvc_Wrk;
    QVariant price;
    if (const db::Row* row = m_works.findStoredRow(QStringLiteral("WrkID"), work))
        price = m_works.storedValue(*row, m_works.field(QStringLiteral("WrkPrc")));
    saveOrderForLines(wrk);
    if (!wrk.isEditing()) wrk.edit();
    // In this order: the work's change runs the sketch reactions with the line as it is.
    wrk.field(QStringLiteral("Wrk")).setValue(work);
    wrk.field(QStringLiteral("Prc")).setValue(QVariant::fromValue(db::NzCurr(price)));
    wrk.field(QStringLiteral("Qnt")).setValue(1.0);
    if (wrk.state() == db::DatasetState::Insert) {
        // A new line starts unmarked, without the marking's reaction: an override that does nothing
        // holds the flag's listeners back while the flag is set.
        db::Field& foto = wrk.field(QStringLiteral("Foto"));
        const core::Subscription quiet = foto.OnChange.override([](db::Field&) {});
        foto.setValue(false);
    }
}

QVariant OrderArea::sketchWork(bool currentLineOnly) const {
    const db::Dataset& wrk = qrDvc_Wrk;
    if (!wrk.isActive()) return QVariant();
    const db::Field& foto = wrk.field(QStringLiteral("Foto"));
    const db::Field& work = wrk.field(QStringLiteral("Wrk"));
    // A current line without a flag or a work yet (a line being added) shows nothing. A grid's filter
    // may leave no current line: the order's lines are searched all the same.
    if (!wrk.isEmpty() && (foto.isNull() || work.isNull())) return QVariant();
    if (currentLineOnly) return !wrk.isEmpty() && foto.asBoolean() ? work.value() : QVariant();
    // The first flagged line, found without moving (a line being edited stays so).
    for (const db::Row* row : wrk.rowsWithoutControlFilter())
        if (wrk.valueOf(*row, foto).toBool()) return wrk.valueOf(*row, work);
    return QVariant();
}

} // namespace data
