#pragma once

#include "core/waitservice.h"
#include "data/dm.h"

#include <QWidget>
#include <array>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
namespace controls {
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
} // namespace controls
namespace controls {
class TOrvelCustomDBLookupEdit;
class TOrvelDBDateEdit;
class TOrvelDBLookupEdit;
} // namespace controls

namespace mainwindow {

class TLinesGrid;
class TMoneyTab;
class TReferenceBooks;
class TSketchImage;

// The order details page of the main window ("Подробно"): the current order of the data module's list
// (qrLst) with its header (dates, receipt number, service), the customer, the item and notes, and below
// them the order's material lines, work lines and money entries on three tabs, with the sketch of a
// marked work beside them. The lines are edited in place; materials and works are chosen in the tree
// reference-book window. OK saves the order and its lines, Cancel drops what is pending; leaving the page
// for another one saves as OK does.
//
// The customer texts are held by the three lookup edits while the page is shown and reach the order when
// it is saved.
class TDetailsPage : public QWidget {
    Q_OBJECT
public:
    // The page of the main window's page control, on the data module's current order; materials, works
    // and customers are chosen in the books opened through `books`.
    TDetailsPage(QTabWidget* pcMain, data::TDM& dm, const core::WaitService& waits, TReferenceBooks& books,
                 QWidget* parent = nullptr);
    ~TDetailsPage() override;

    // --- the header, scrolled sideways when the window is narrower than it
    QScrollArea* scbDtlsInfo;
    QWidget* pnlDtlsInfo;
    QGroupBox* gbDocDtls;
    QLabel* lbDocDt;
    controls::TOrvelDBDateEdit* dbeDocDt;
    QLabel* lbDocN;
    controls::TDBEdit* dbeDocN;
    QLabel* lbDocDt1;
    controls::TOrvelDBDateEdit* dbeOutDt;
    QLabel* lbServ;
    controls::TDBLookupComboBox* lcbServ;
    QGroupBox* gbClnt;
    QToolButton* btClntFromHB;
    QToolButton* btClntToHB;
    controls::TOrvelDBLookupEdit* dbleClntNm;
    controls::TOrvelDBLookupEdit* dbleClntAdr;
    controls::TOrvelDBLookupEdit* dbleClntTel;
    QGroupBox* gbInfo;
    controls::TDBLookupComboBox* lcbDocSts;
    controls::TDBLookupComboBox* lcbBrnd;
    controls::TDBLookupComboBox* lcbTp;
    controls::TDBEdit* dbeDvcNm;
    QGroupBox* gbNts;
    controls::TDBMemo* dbmNts;

    // --- the tabs and the sketch
    QWidget* pnlDtlsPC;
    QSplitter* splitter;
    QTabWidget* pcDtls;
    QWidget* tsDtlsTMC;
    QToolBar* tlbTMC;
    QToolButton* btAddTMC;
    QToolButton* btEdtTMC;
    QToolButton* btDelTMC;
    TLinesGrid* dbgTMC;
    QWidget* tsWrkTMC;
    QToolBar* tlbWrk;
    QToolButton* btAddTMCWrk;
    QToolButton* btEdtTMCWrk;
    QToolButton* btDelTMCWrk;
    TLinesGrid* dbgWrk;
    TMoneyTab* tsDtlsMny;
    QFrame* pnlSkth;
    QLabel* lbSkth;
    TSketchImage* imgSkth;

    // --- the buttons
    QWidget* pnlDtlsBtns;
    QPushButton* btDtlsOK;
    QPushButton* btDtlsCancel;

    // Whether leaving the page saves the order: set when the page is shown and by OK, cleared by
    // Cancel.
    bool SaveDetailsOnHide = false;

    // The page's part of the main window's creation: the materials tab comes first.
    void FormCreate();

    void tsDtlsShow();
    void tsDtlsHide();
    // OK; without a sender (the print command, leaving the page) it saves and stays.
    void btDtlsOKClick(QObject* sender);
    void btDtlsCancelClick();
    void SaveDetails();
    void CancelDetails();

    // --- the customer
    void SetClientEditEvents(bool attached);
    void dbleClntChange(QObject* sender);
    void btClntFromHBClick();
    void btClntToHBClick();

    // --- the lines
    void btAddTMCClick();
    void btEdtTMCClick();
    void btDelTMCClick();
    void dbgTMCEditButtonClick();
    void btAddTMCWrkClick();
    void btEdtTMCWrkClick();
    void btDelTMCWrkClick();
    void dbgWrkEditButtonClick();

    // Shows a work's sketch: with currentOnly, the current work line's when it is marked; otherwise the
    // first marked line's.
    void ShowSketch(bool CurrentOnly);

signals:
    // The page asks to be left for the order list (OK, Cancel).
    void listRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildHeader();
    QGroupBox* buildDocGroup();
    QGroupBox* buildClientGroup();
    QGroupBox* buildInfoGroup();
    QGroupBox* buildNotesGroup();
    void buildTabs();
    QWidget* buildMaterialsTab();
    QWidget* buildWorksTab();
    void buildSketchPanel();
    void buildButtons();

    // The three customer edits, with the order's field each copies to and from.
    struct ClientEdit {
        controls::TOrvelDBLookupEdit* edit;
        const char* field;
    };
    std::array<ClientEdit, 3> clientEdits() const;
    // Puts the order's customer texts into the edits (with their change events detached by the caller).
    void showClientTexts();
    // Typed values of the header's bound controls still waiting to be written into the order.
    void commitHeaderEdits();
    void dropHeaderEdits();
    // Whether the customer texts belong to the order being saved: the page is shown, or being left.
    bool clientTextsCurrent() const;
    void deleteLine(data::OrderArea::Lines lines);
    // Where typing goes when the page opens: a new order's customer name, else the first field.
    void focusFirstField();
    // Refuses an issue date earlier than the order's receipt date, with a message naming both.
    void acceptIssueDate(QDate& date, bool& accept);
    // Puts the customer book on the row of the customer the edits show, when the book has it.
    void locateShownCustomer();
    void loadSketch(const QVariant& work);

    QTabWidget* m_pcMain;
    data::TDM& m_dm;
    const core::WaitService& m_waits;
    TReferenceBooks& m_books;
    bool m_leaving = false;
    // The order the page was last shown for: the grids' filters on its lines stay while it is shown again.
    QVariant m_linesFilterOrder;
    // The order's customer texts as the page put them into the edits, and as the edits show them. A text
    // the user leaves as shown is not written back while the order still holds that text: an edit may
    // hold a stored text only in part (a line edit takes 32 767 characters), and opening and confirming
    // an order must not change what is stored.
    struct ClientText {
        QString stored;
        QString shown;
    };
    std::array<ClientText, 3> m_clientTexts;
    bool clientTextUntouched(size_t i, const QString& stored) const;
    // Set while a chosen customer fills the other customer edits.
    bool m_fillingClient = false;
    std::vector<core::Subscription> m_clientEditSubscriptions;
    std::vector<core::Subscription> m_subscriptions; // the page's listeners on its own controls
};

} // namespace mainwindow
