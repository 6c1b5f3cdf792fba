// The material and work lines of the order on the details page: adding, choosing the material or work in
// the tree reference book, editing and deleting.
#include "detailspage.h"

#include "linesgrid.h"
#include "referencebooks.h"

#include "core/dialogs.h"
#include "rules/datetimeformat.h"
#include "db/nz.h"
#include "db/treeutils.h"

#include <algorithm>
#include <cstdlib>

namespace {

const TreeBook& bookOf(const char* item) {
    const auto& books = treeBooks();
    return *std::find_if(books.begin(), books.end(),
                         [item](const TreeBook& b) { return qstrcmp(b.item, item) == 0; });
}

// The loss of a metal line when the order's service names none.
constexpr double DefaultMetalLoss = 7.0;
constexpr int MetalClass = 3;

// Puts the grid's editor on a column of the current line, with the focus in it. The grid is focused
// first: focusing it after the editor would take the focus from the editor, which closes it.
void editColumn(TLinesGrid* grid, int column) {
    grid->setSelectedColumn(column);
    grid->setFocus();
    grid->setEditorMode(true);
    if (QWidget* editor = grid->editor()) editor->setFocus();
}

} // namespace

bool TDetailsPage::saveOrderFirst(data::Dataset& lines) {
    data::Dataset& lst = data::DM->qrLst;
    const bool adding = lines.state() == data::DatasetState::Insert;
    commitHeaderEdits();
    const bool saving = lst.isEditing();
    data::PostIfEditing(lst);
    // A save the database refused has been told; the line has no order to belong to.
    if ((saving && lst.postRefused()) || lst.isEditing() || lst.isEmpty()) {
        data::CancelIfEditing(lines);
        return false;
    }
    // A new order's first save gives it its key, and its lines are read anew for that key: the line
    // being added is started again.
    if (adding && !lines.isEditing()) lines.insert();
    return true;
}

void TDetailsPage::deleteLine(data::Dataset& lines) {
    if (lines.isEmpty()) return;
    if (ui::Dialogs::confirm(QStringLiteral("Удалить строку?"))) lines.remove();
}

// ---------------------------------------------------------------- materials

void TDetailsPage::btAddTMCClick() {
    data::TDM& dm = *data::DM;
    // Lines belong to an order: without one there is nothing to add to.
    if (!dm.qrDvc_TMCMv.isActive() || dm.qrLst.isEmpty()) return;
    dm.qrDvc_TMCMv.insert();
    dbgTMCEditButtonClick();
}

void TDetailsPage::btEdtTMCClick() {
    data::Dataset& mv = data::DM->qrDvc_TMCMv;
    if (mv.isEmpty()) return;
    if (!mv.isEditing()) mv.edit();
    editColumn(dbgTMC, 1);
}

void TDetailsPage::btDelTMCClick() {
    deleteLine(data::DM->qrDvc_TMCMv);
}

void TDetailsPage::dbgTMCEditButtonClick() {
    data::TDM& dm = *data::DM;
    data::Dataset& mv = dm.qrDvc_TMCMv;
    if (mv.isEmpty()) return;
    const int current = data::NzInt(mv.field(QStringLiteral("TMC")).value());
    const int chosen = showTreeBook(bookOf("miMat"), current);
    if (chosen <= 0) {
        data::CancelIfEditing(mv);
        return;
    }
    // The order is saved (and numbered) before its material rows refer to it.
    if (!saveOrderFirst(mv)) return;
    const int cls = std::abs(data::NzInt(data::TreeAncestorValue(
        chosen, dm.tbTMC, QStringLiteral("ClsID"), QStringLiteral("TMCID"), QStringLiteral("UpID"))));
    data::Dataset& doc = dm.qrDvc_TMCDoc;
    if (doc.isEmpty()) {
        doc.insert();
        doc.field(QStringLiteral("Dt")).setValue(data::todayDateTime());
        doc.field(QStringLiteral("N"))
            .setValue(QStringLiteral("S-") + data::NzStr(dm.qrLst.field(QStringLiteral("N")).value()));
        doc.post();
    }
    if (!mv.isEditing()) mv.edit();
    double loss = 0.0;
    if (cls == MetalClass) {
        const QVariant serviceLoss = dm.qrLst.field(QStringLiteral("luServLoss")).value();
        loss = serviceLoss.isNull() ? DefaultMetalLoss : serviceLoss.toDouble();
    }
    mv.field(QStringLiteral("Loss")).setValue(loss);
    mv.field(QStringLiteral("TMC")).setValue(chosen);
    mv.field(QStringLiteral("TMCDoc")).setValue(doc.field(QStringLiteral("TMCDocID")).value());
    editColumn(dbgTMC, 2);
}

// ---------------------------------------------------------------- works

void TDetailsPage::btAddTMCWrkClick() {
    data::TDM& dm = *data::DM;
    if (!dm.qrDvc_Wrk.isActive() || dm.qrLst.isEmpty()) return;
    dm.qrDvc_Wrk.insert();
    dbgWrkEditButtonClick();
}

void TDetailsPage::btEdtTMCWrkClick() {
    data::Dataset& wrk = data::DM->qrDvc_Wrk;
    if (wrk.isEmpty()) return;
    if (!wrk.isEditing()) wrk.edit();
    editColumn(dbgWrk, 1);
}

void TDetailsPage::btDelTMCWrkClick() {
    deleteLine(data::DM->qrDvc_Wrk);
}

void TDetailsPage::dbgWrkEditButtonClick() {
    data::TDM& dm = *data::DM;
    data::Dataset& wrk = dm.qrDvc_Wrk;
    if (wrk.isEmpty()) return;
    const int current = data::NzInt(wrk.field(QStringLiteral("Wrk")).value());
    const int chosen = showTreeBook(bookOf("miWrk"), current);
    if (chosen <= 0) {
        data::CancelIfEditing(wrk);
        return;
    }
    // The tree window leaves the works on the chosen one.
    const data::Currency price = data::NzCurr(dm.tbWrk.field(QStringLiteral("WrkPrc")).value());
    if (!saveOrderFirst(wrk)) return;
    if (!wrk.isEditing()) wrk.edit();
    wrk.field(QStringLiteral("Wrk")).setValue(chosen);
    wrk.field(QStringLiteral("Prc")).setValue(QVariant::fromValue(price));
    wrk.field(QStringLiteral("Qnt")).setValue(1.0);
    if (wrk.state() == data::DatasetState::Insert) {
        // A new line starts unmarked, without the marking's reaction: an override that does nothing holds
        // the mark's listeners back while the mark is set.
        data::Field& foto = wrk.field(QStringLiteral("Foto"));
        const core::Subscription quiet = foto.OnChange.override([](data::Field&) {});
        foto.setValue(false);
    }
    editColumn(dbgWrk, 2);
}
