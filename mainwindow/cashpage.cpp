#include "cashpage.h"

#include "controls/formhelpers.h"
#include "moneygrid.h"

#include "core/reporterrors.h"
#include "core/waitservice.h"
#include "data/dm.h"

#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TCashPage::TCashPage(data::TDM& dm, QWidget* parent) : QWidget(parent), m_dm(dm) {
    setObjectName(QStringLiteral("tsCsh"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tlbCshAll = new QToolBar(this);
    tlbCshAll->setObjectName(QStringLiteral("tlbCshAll"));
    tlbCshAll->setIconSize(QSize(16, 16));
    btAddCshAll = addToolButton(tlbCshAll, "btAddCshAll", 2, QString());
    btEdtCshAll = addToolButton(tlbCshAll, "btEdtCshAll", 3, QString());
    btDelCshAll = addToolButton(tlbCshAll, "btDelCshAll", 4, QString());
    onClick(btAddCshAll, [this] { btAddCshAllClick(); });
    onClick(btEdtCshAll, [this] { btEdtCshAllClick(); });
    onClick(btDelCshAll, [this] { btDelCshAllClick(); });
    layout->addWidget(tlbCshAll);

    // The cash book keeps the grid's own insertion: an entry can be added from the keyboard too.
    dbgCshAll = new TMoneyGrid(&m_dm.dsCshAll, true, this);
    dbgCshAll->setObjectName(QStringLiteral("dbgCshAll"));
    layout->addWidget(dbgCshAll);
}

// Only showing and hiding by the program counts: a minimised and restored window keeps its entries.
void TCashPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) core::reportErrors([this] { tsCshShow(); });
}

void TCashPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) core::reportErrors([this] { tsCshHide(); });
}

void TCashPage::tsCshShow() {
    core::WaitScope wait(QStringLiteral("Обработка...."));
    m_dm.qrCshAll.open();
}

void TCashPage::tsCshHide() {
    // An entry being typed is saved when the user leaves the book, as going to another row saves it; a new
    // entry nobody gave an amount is dropped (every new entry carries a date, so it is never empty).
    data::Dataset& all = m_dm.qrCshAll;
    if (all.isActive()) {
        all.updateRecord();
        if (all.state() == data::DatasetState::Insert && all.field(QStringLiteral("Amt")).isNull())
            all.cancel();
        else
            data::PostIfEditing(all);
    }
    all.close();
}

void TCashPage::btAddCshAllClick() {
    // The new entry is dated now and tied to nothing (the dataset's own defaults).
    m_dm.qrCshAll.insert();
    btEdtCshAllClick();
}

void TCashPage::btEdtCshAllClick() {
    dbgCshAll->EditAmount();
}

void TCashPage::btDelCshAllClick() {
    dbgCshAll->DeleteEntry();
}
