// The rules for adding material and work lines to the current order, and which work's sketch the order
// shows.
#include "data/dm.h"

#include "db/nz.h"
#include "rules/datetimeformat.h"
#include "rules/grams.h"

namespace data {

bool TDM::saveOrderForLines(Dataset& lines) {
    const bool adding = lines.state() == DatasetState::Insert;
    const bool saving = qrLst.isEditing();
    PostIfEditing(qrLst);
    // A save the database refused has been told; the line has no order to belong to.
    if ((saving && qrLst.postRefused()) || qrLst.isEditing() || qrLst.isEmpty()) {
        CancelIfEditing(lines);
        return false;
    }
    // A new order's first save gives it its key, and its lines are read anew for that key: the line
    // being added is started again.
    if (adding && !lines.isEditing()) lines.insert();
    return true;
}

bool TDM::setLineMaterial(int material) {
    Dataset& mv = qrDvc_TMCMv;
    // The order is saved (and numbered) before its material rows refer to it.
    if (!saveOrderForLines(mv)) return false;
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
        .setValue(
            DefaultLossPercent(MaterialClass(material), qrLst.field(QStringLiteral("luServLoss")).value()));
    mv.field(QStringLiteral("TMC")).setValue(material);
    mv.field(QStringLiteral("TMCDoc")).setValue(doc.field(QStringLiteral("TMCDocID")).value());
    return true;
}

bool TDM::setLineWork(int work) {
    Dataset& wrk = qrDvc_Wrk;
    QVariant price;
    if (const Row* row = books.tbWrk.findStoredRow(QStringLiteral("WrkID"), work))
        price = books.tbWrk.storedValue(*row, books.tbWrk.field(QStringLiteral("WrkPrc")));
    if (!saveOrderForLines(wrk)) return false;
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
    return true;
}

QVariant TDM::sketchWork(bool currentLineOnly) const {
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
