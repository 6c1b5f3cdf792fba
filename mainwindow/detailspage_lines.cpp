// The material and work lines of the order on the details page: adding, choosing the material or work in
// the tree reference book, editing and deleting.
#include "detailspage.h"

#include "linesgrid.h"
#include "referencebooks.h"

#include "core/dialogs.h"
#include "db/nz.h"

namespace {

// Puts the grid's editor on a column of the current line, with the focus in it. The grid is focused
// first: focusing it after the editor would take the focus from the editor, which closes it.
void editColumn(TLinesGrid* grid, int column) {
    grid->setSelectedColumn(column);
    grid->setFocus();
    grid->setEditorMode(true);
    if (QWidget* editor = grid->editor()) editor->setFocus();
}

} // namespace

void TDetailsPage::deleteLine(data::Dataset& lines) {
    if (lines.isEmpty()) return;
    if (ui::Dialogs::confirm(QStringLiteral("Удалить строку?"))) lines.remove();
}

// ---------------------------------------------------------------- materials

void TDetailsPage::btAddTMCClick() {
    data::TDM& dm = m_dm;
    // Lines belong to an order: without one there is nothing to add to.
    if (!dm.qrDvc_TMCMv.isActive() || dm.qrLst.isEmpty()) return;
    dm.qrDvc_TMCMv.insert();
    dbgTMCEditButtonClick();
}

void TDetailsPage::btEdtTMCClick() {
    data::Dataset& mv = m_dm.qrDvc_TMCMv;
    if (mv.isEmpty()) return;
    if (!mv.isEditing()) mv.edit();
    editColumn(dbgTMC, 1);
}

void TDetailsPage::btDelTMCClick() {
    deleteLine(m_dm.qrDvc_TMCMv);
}

void TDetailsPage::dbgTMCEditButtonClick() {
    data::TDM& dm = m_dm;
    data::Dataset& mv = dm.qrDvc_TMCMv;
    if (mv.isEmpty()) return;
    const int current = data::NzInt(mv.field(QStringLiteral("TMC")).value());
    const int chosen = m_books.showTreeBook(BookId::Materials, current);
    if (chosen <= 0) {
        data::CancelIfEditing(mv);
        return;
    }
    // The order is saved (and numbered) before its material rows refer to it.
    commitHeaderEdits();
    if (!dm.setLineMaterial(chosen)) return;
    editColumn(dbgTMC, 2);
}

// ---------------------------------------------------------------- works

void TDetailsPage::btAddTMCWrkClick() {
    data::TDM& dm = m_dm;
    if (!dm.qrDvc_Wrk.isActive() || dm.qrLst.isEmpty()) return;
    dm.qrDvc_Wrk.insert();
    dbgWrkEditButtonClick();
}

void TDetailsPage::btEdtTMCWrkClick() {
    data::Dataset& wrk = m_dm.qrDvc_Wrk;
    if (wrk.isEmpty()) return;
    if (!wrk.isEditing()) wrk.edit();
    editColumn(dbgWrk, 1);
}

void TDetailsPage::btDelTMCWrkClick() {
    deleteLine(m_dm.qrDvc_Wrk);
}

void TDetailsPage::dbgWrkEditButtonClick() {
    data::TDM& dm = m_dm;
    data::Dataset& wrk = dm.qrDvc_Wrk;
    if (wrk.isEmpty()) return;
    const int current = data::NzInt(wrk.field(QStringLiteral("Wrk")).value());
    const int chosen = m_books.showTreeBook(BookId::Works, current);
    if (chosen <= 0) {
        data::CancelIfEditing(wrk);
        return;
    }
    commitHeaderEdits();
    if (!dm.setLineWork(chosen)) return;
    editColumn(dbgWrk, 2);
}
