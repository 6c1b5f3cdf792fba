#pragma once

#include "core/waitservice.h"

#include <QVariant>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
namespace controls {
class TDBGrid;
class TOrvelDateEdit;
} // namespace controls
namespace data {
class TDM;
}

namespace mainwindow {

class TActiveFilterLine;

// The order list page of the main window ("Список"): its tool bar, the filter bar and the grid of
// orders over the data module's list.
class TListPage : public QWidget {
    Q_OBJECT
public:
    TListPage(data::TDM& dm, const core::WaitService& waits, QWidget* parent = nullptr);

    QToolBar* tlbLst;
    QToolButton* tbLstAdd;
    QToolButton* tbLstEdt;
    QToolButton* tbLstDel;
    QWidget* pnlLstFltr;
    QCheckBox* cbLstFltrPrd;
    controls::TOrvelDateEdit* deLstFltrPrdFDt;
    QLabel* Label7;
    controls::TOrvelDateEdit* deLstFltrPrdLDt;
    QLabel* Label6;
    QCheckBox* cbLstFltr;
    QLabel* lbLstFltr;
    QLabel* lbLstFltrSpr;
    QLineEdit* edLstFltr;
    QLabel* Label5;
    QCheckBox* cbLstFltrServ;
    QComboBox* lcbLstFltrServ;
    QMenu* pmLstFltr;
    QAction* miLstFltrClnt;
    QAction* miLstFltrTel;
    QAction* miLstFltrDocN;
    // Names the filters switched on while the filter bar is out of sight.
    TActiveFilterLine* lbLstFltrOn;
    controls::TDBGrid* dbgLst;

    // The field of the text filter: 1 customer, 2 phone, 3 receipt number.
    int lbLstFltrTag() const { return m_lbLstFltrTag; }
    // The service chosen in the service filter (null when none).
    QVariant lcbLstFltrServKeyValue() const;
    void setLcbLstFltrServKeyValue(const QVariant& key);

    // The page's part of the main window's creation: the period and the first service.
    void FormCreate();
    void ApplyListFilter();
    void cbLstFltrChange();
    void lbLstFltrClick();
    void miLstFltrClick(QAction* item);
    void tbLstAddClick();
    void tbLstEdtClick();
    void tbLstDelClick();
    void dbgLstDblClick() { tbLstEdtClick(); }

signals:
    // The current order is to be shown on the details page.
    void editRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildListFilterBar();
    void fillServiceList();
    void edLstFltrKeyPress(int key);
    // The filters switched on, as the active filter line names them.
    QStringList activeFilters() const;

    int m_lbLstFltrTag = 1;
    data::TDM& m_dm;
    const core::WaitService& m_waits;
};

} // namespace mainwindow
