// The material and work lines of the order on the details page: adding, choosing the material or work in
// the tree reference book, editing and deleting.
#include "detailspage.h"

#include "linesgrid.h"
#include "referencebooks.h"

#include "core/dialogs.h"
#include "core/windowdialogs.h"
#include "db/nz.h"

namespace {

// Puts the grid's editor on a column of the current line, with the focus in it. The grid is focused
// first: focusing it after the editor would take the focus from the editor, which closes it.
void editColumn(mainwindow::TLinesGrid* grid, int column) {
    grid->setSelectedColumn(column);
    grid->setFocus();
    grid->setEditorMode(true);
    if (QWidget* editor = grid->editor()) editor->setFocus();
}

} // namespace

namespace mainwindow {

void TDetailsPage::deleteLine(data::OrderArea::Lines lines) {
    const bool works = lines == data::OrderArea::Lines::Works;
    if ((works ? m_dm.order.qrDvc_Wrk : m_dm.order.qrDvc_TMCMv).isEmpty()) return;
    if (core::dialogsOf(this).confirm(QStringLiteral("Удалить строку?"))) m_dm.order.deleteCurrentLine(lines);
}

// ---------------------------------------------------------------- materials

void TDetailsPage::btAddTMCClick() {
    m_dm.order.addMaterialLine();
    dbgTMCEditButtonClick();
}

void TDetailsPage::btEdtTMCClick() {
    m_dm.order.editCurrentLine(data::OrderArea::Lines::Materials);
    editColumn(dbgTMC, 1);
}

void TDetailsPage::btDelTMCClick() {
    deleteLine(data::OrderArea::Lines::Materials);
}

void TDetailsPage::dbgTMCEditButtonClick() {
    data::OrderArea& order = m_dm.order;
    const db::Dataset& mv = order.qrDvc_TMCMv;
    if (mv.isEmpty()) return;
    const int current = db::NzInt(mv.field(QStringLiteral("TMC")).value());
    const int chosen = m_books.showTreeBook(BookId::Materials, current);
    if (chosen <= 0) {
        order.cancelLineEdits(data::OrderArea::Lines::Materials);
        return;
    }
    // The order is saved (and numbered) before its material rows refer to it.
    commitHeaderEdits();
    order.setLineMaterial(chosen);
    editColumn(dbgTMC, 2);
}

// ---------------------------------------------------------------- works

void TDetailsPage::btAddTMCWrkClick() {
    m_dm.order.addWorkLine();
    dbgWrkEditButtonClick();
}

void TDetailsPage::btEdtTMCWrkClick() {
    m_dm.order.editCurrentLine(data::OrderArea::Lines::Works);
    editColumn(dbgWrk, 1);
}

void TDetailsPage::btDelTMCWrkClick() {
    deleteLine(data::OrderArea::Lines::Works);
}

void TDetailsPage::dbgWrkEditButtonClick() {
    data::OrderArea& order = m_dm.order;
    const db::Dataset& wrk = order.qrDvc_Wrk;
    if (wrk.isEmpty()) return;
    const int current = db::NzInt(wrk.field(QStringLiteral("Wrk")).value());
    const int chosen = m_books.showTreeBook(BookId::Works, current);
    if (chosen <= 0) {
        order.cancelLineEdits(data::OrderArea::Lines::Works);
        return;
    }
    commitHeaderEdits();
    order.setLineWork(chosen);
    editColumn(dbgWrk, 2);
}

} // namespace mainwindow
