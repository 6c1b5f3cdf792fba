#pragma once

#include "core/event.h"
#include "core/waitservice.h"

#include <QMainWindow>
#include <vector>

class QAction;
class QDialog;
class QLabel;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
namespace settings {
class TfrmCfg;
} // namespace settings
namespace books {
class TfrmHdBk;
class TfrmTreeHB;
} // namespace books
namespace core {
class Dialogs;
} // namespace core
namespace data {
class TDM;
}

namespace mainwindow {

class TCashPage;
class TDetailsPage;
class TListPage;
class TReferenceBooks;

// The main window: the main tool bar and the three pages (order list, order details, cash book). Each
// page is a class of its own, owned by the page control. It owns the windows it opens (the two
// reference-book windows and the settings window) and hands every page and window the data module and
// what else it needs when it makes them.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // `waits`: the progress window's service, handed to the pages; `dialogs`: the dialog service, given to
    // this window (its pages and controls find it through it) and to the windows it opens. Both outlive
    // the window.
    TfrmMain(data::TDM& dm, const core::WaitService& waits, const core::Dialogs& dialogs,
             QWidget* parent = nullptr);
    // Leaves the list's and the tab widget's signals before the pages go: a page that saves as it is
    // taken down must not call back into a window that is no longer whole.
    ~TfrmMain() override;

    // The windows it opens, its children.
    books::TfrmHdBk* frmHdBk;
    books::TfrmTreeHB* frmTreeHB;
    settings::TfrmCfg* frmCfg;

    // Main tool bar.
    QToolBar* tlbMain;
    QToolButton* tbHB;
    QToolButton* btPrn;
    QToolButton* btAppInfo;
    QToolButton* btCfg;
    QLabel* imgUpdAvl;
    QAction* imgUpdAvlAction; // shows and hides imgUpdAvl in the tool bar
    // The reference-book menu of tbHB (pmHB) and its handlers.
    TReferenceBooks* referenceBooks;

    QTabWidget* pcMain;
    TListPage* tsLst;
    TDetailsPage* tsDtls;
    TCashPage* tsCsh;

    void FormCreate();
    void btPrnClick();
    // The print dialog the print command shows (set by start-up once both exist).
    void setPrintDialog(QDialog* dialog) { m_printDialog = dialog; }
    void btCfgClick();
    // Shows or hides the tool bar's icon that announces an available update.
    void setUpdateAvailable(bool available);
    bool updateIconShown() const;

signals:
    void closed();
    // The "about" tool button was pressed.
    void aboutRequested();
    // The update icon was clicked: the update page is to be opened.
    void updatePageRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMainToolBar();
    // Enables the details page's tab only while the list has an order to show.
    void followListOrders();
    QDialog* m_printDialog = nullptr;

    data::TDM& m_dm;
    std::vector<core::Subscription> m_listOrders; // to the list's changes, for followListOrders
};

} // namespace mainwindow
