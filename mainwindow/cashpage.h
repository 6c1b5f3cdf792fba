#pragma once

#include "core/waitservice.h"

#include <QWidget>

class QToolBar;
class QToolButton;
namespace data {
class TDM;
}

namespace mainwindow {

class TMoneyGrid;

// The cash-book page of the main window ("Касса"): every money entry of every order, and the entries
// tied to nothing, newest first. The entries are read afresh each time the page is shown and let go
// when it is hidden; pending changes are saved by the grid (Enter, another row) or dropped with the
// page.
class TCashPage : public QWidget {
    Q_OBJECT
public:
    TCashPage(data::TDM& dm, const core::WaitService& waits, QWidget* parent = nullptr);

    QToolBar* tlbCshAll;
    QToolButton* btAddCshAll;
    QToolButton* btEdtCshAll;
    QToolButton* btDelCshAll;
    TMoneyGrid* dbgCshAll;

    void tsCshShow();
    void tsCshHide();
    void btAddCshAllClick();
    void btEdtCshAllClick();
    void btDelCshAllClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    data::TDM& m_dm;
    const core::WaitService& m_waits;
};

} // namespace mainwindow
