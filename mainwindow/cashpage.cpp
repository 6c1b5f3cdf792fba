/*
 * Builds the cash page as a tool bar with add, edit and delete buttons over a TMoneyGrid on the
 * data module's cash-book dataset. Showing the page from the program opens the book under a wait
 * message, and hiding it closes the book; both calls run inside core::reportErrors. Add creates an
 * entry and then runs the edit handler, so the amount editor opens straight away. Delete asks
 * first, and asks nothing when the book has no entry.
 */
#include "cashpage.h"

#include "controls/formhelpers.h"
#include "moneygrid.h"

#include "core/dialogs.h"
#include "core/waitservice.h"
#include "core/windowdialogs.h"
#include "data/dm.h"

#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mainwindow {

// The page keeps references to the data module and the wait service, so both must outlive it.
TCashPage::TCashPage(data::TDM& dm, const core::WaitService& waits, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_waits(waits) {
    setObjectName(QStringLiteral("tsCsh"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tlbCshAll = new QToolBar(this);
    tlbCshAll->setObjectName(QStringLiteral("tlbCshAll"));
    tlbCshAll->setIconSize(QSize(16, 16));
    btAddCshAll = controls::addToolButton(tlbCshAll, "btAddCshAll", 2, QString());
    btEdtCshAll = controls::addToolButton(tlbCshAll, "btEdtCshAll", 3, QString());
    btDelCshAll = controls::addToolButton(tlbCshAll, "btDelCshAll", 4, QString());
    controls::onClick(btAddCshAll, [this] { btAddCshAllClick(); });
    controls::onClick(btEdtCshAll, [this] { btEdtCshAllClick(); });
    controls::onClick(btDelCshAll, [this] { btDelCshAllClick(); });
    layout->addWidget(tlbCshAll);

    // The cash book keeps the grid's own insertion: an entry can be added from the keyboard too.
    dbgCshAll = new TMoneyGrid(&m_dm.cashBook.dsCshAll, true, this);
    dbgCshAll->setObjectName(QStringLiteral("dbgCshAll"));
    layout->addWidget(dbgCshAll);
}

// Only showing and hiding by the program counts: a minimised and restored window keeps its entries.
void TCashPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) core::reportErrors(this, [this] { tsCshShow(); });
}

void TCashPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) core::reportErrors(this, [this] { tsCshHide(); });
}

void TCashPage::tsCshShow() {
    // The scope lives until the method returns, so the message covers the whole of openBook.
    core::WaitScope wait(m_waits, QStringLiteral("Обработка...."));
    m_dm.cashBook.openBook();
}

void TCashPage::tsCshHide() {
    m_dm.cashBook.closeBook();
}

void TCashPage::btAddCshAllClick() {
    m_dm.cashBook.addEntry();
    // Reuses the edit button's handler, so the new entry's amount can be typed at once.
    btEdtCshAllClick();
}

void TCashPage::btEdtCshAllClick() {
    dbgCshAll->EditAmount();
}

void TCashPage::btDelCshAllClick() {
    // With no entry there is no question and no delete; a declined question also leaves the entry.
    if (!m_dm.cashBook.hasEntry()) return;
    if (core::dialogsOf(this).confirm(QStringLiteral("Удалить строку?"))) m_dm.cashBook.deleteEntry();
}

} // namespace mainwindow
