#pragma once

#include <QMainWindow>

class QLabel;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
class TCashPage;
class TDetailsPage;
class TListPage;
class TReferenceBooks;

// The main window: the main tool bar and the three pages (order list, order details, cash book). Each
// page is a class of its own, owned by the page control.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);

    // Main tool bar.
    QToolBar* tlbMain;
    QToolButton* tbHB;
    QToolButton* btPrn;
    QToolButton* btAppInfo;
    QToolButton* btCfg;
    QLabel* imgUpdAvl;
    // The reference-book menu of tbHB (pmHB) and its handlers.
    TReferenceBooks* referenceBooks;

    QTabWidget* pcMain;
    TListPage* tsLst;
    TDetailsPage* tsDtls;
    TCashPage* tsCsh;

    void FormCreate();
    void btPrnClick();
    void btCfgClick();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMainToolBar();
};

// The one main window of the running program.
extern TfrmMain* frmMain;
