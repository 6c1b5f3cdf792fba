#pragma once

#include "data/orderarea.h"

#include <QWidget>
#include <vector>

class QMenu;
class QToolBar;
class QToolButton;
namespace data {
class TDM;
}

namespace mainwindow {

class TMoneyGrid;
class TMoneyTotals;

// What an item of the add menu ties a new money entry to.
using MoneyLink = data::MoneyLink;

// The money tab ("Деньги", image 12) of the order details: the money entries of the data module's
// current order (qrLst), and an add menu that ties a new entry to the order itself, to one of its
// material lines or to one of its work lines. The menu mirrors the order's lines as they are when the
// tab is shown.
//
// The tab reacts to being shown and hidden by itself; a host that opens the order's line datasets
// only after its pages are shown calls tsDtlsMnyShow again to rebuild the menu from them. An entry being
// typed is saved when the user goes over to another tab of the order; when the host page itself is
// left (or its window closed), saving or dropping it and closing the entries are the host's.
class TMoneyTab : public QWidget {
    Q_OBJECT
public:
    explicit TMoneyTab(data::TDM& dm, QWidget* parent = nullptr);

    static constexpr int Image = 12;
    static QString caption() { return QStringLiteral("Деньги"); }
    // The Tag of the add menu's separators; an item's Tag is otherwise the index of its link.
    static constexpr int SeparatorTag = -2;

    QToolBar* tlbDtlsMny;
    QToolButton* btAddDtlsMny;
    QToolButton* btEdtDtlsMny;
    QToolButton* btDelDtlsMny;
    TMoneyGrid* dbgDtlsCsh;
    // The order's totals under the entries.
    TMoneyTotals* pnlMoneyTotals;
    QMenu* pmAddDtlsMny;
    // One link per linked item of the add menu, in the order of the items.
    std::vector<MoneyLink> MoneyLinks;

    // Saves the order and its pending lines, opens the order's money entries and builds the add menu.
    void tsDtlsMnyShow();
    // Empties the add menu and closes the money entries.
    void tsDtlsMnyHide();
    void btAddDtlsMnyClick();
    // An item of the add menu: a new entry tied as the item's link says, its amount ready for typing.
    void miAddDtlsMnyClick(QObject* sender);
    void btEdtDtlsMnyClick();
    void btDelDtlsMnyClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void clearAddMenu();
    void addLinkItem(const QString& caption, int image, quint8 kind, qint64 id);
    void addSeparator();
    void addMaterialItems();
    void addWorkItems();
    data::TDM& m_dm;
};

} // namespace mainwindow
