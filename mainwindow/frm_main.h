#pragma once

#include <QMainWindow>

class QLabel;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDBGrid;

// The main window: the main tool bar and the three pages (order list, order details, cash book).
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

    QTabWidget* pcMain;
    QWidget* tsLst;
    QWidget* tsDtls;
    QWidget* tsCsh;

    // List page.
    QToolBar* tlbLst;
    QToolButton* tbLstAdd;
    QToolButton* tbLstEdt;
    QToolButton* tbLstDel;
    TDBGrid* dbgLst;

    void FormCreate();
    void tbLstAddClick();
    void tbLstEdtClick();
    void tbLstDelClick();
    void dbgLstDblClick() { tbLstEdtClick(); }
    void btPrnClick();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMainToolBar();
    void buildListPage();
};

// The one main window of the running program.
extern TfrmMain* frmMain;
