#pragma once

#include <QMainWindow>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
class TDBGrid;
class TOrvelDateEdit;

// The main window: the main tool bar and the three pages (order list, order details, cash book).
// The handlers of each page live in a file of their own.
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
    QWidget* pnlLstFltr;
    QCheckBox* cbLstFltrPrd;
    TOrvelDateEdit* deLstFltrPrdFDt;
    QLabel* Label7;
    TOrvelDateEdit* deLstFltrPrdLDt;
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
    TDBGrid* dbgLst;

    // The field of the text filter: 1 customer, 2 phone, 3 receipt number.
    int lbLstFltrTag() const { return m_lbLstFltrTag; }
    // The service chosen in the service filter (null when none).
    QVariant lcbLstFltrServKeyValue() const;
    void setLcbLstFltrServKeyValue(const QVariant& key);

    void FormCreate();
    void ApplyListFilter();
    void cbLstFltrChange();
    void lbLstFltrClick();
    void miLstFltrClick(QAction* item);
    void tbLstAddClick();
    void tbLstEdtClick();
    void tbLstDelClick();
    void dbgLstDblClick() { tbLstEdtClick(); }
    void btPrnClick();
    void btCfgClick();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A tool button with a picture of the shared image list and a hint, added to the bar.
    static QToolButton* addToolButton(QToolBar* bar, const char* name, int image, const QString& hint);
    void buildMainToolBar();
    void buildListPage();
    void buildListFilterBar();
    void fillServiceList();
    void edLstFltrKeyPress(int key);

    int m_lbLstFltrTag = 1;
};

// The one main window of the running program.
extern TfrmMain* frmMain;
