// The order details page in the main window, driven through its real widgets on a real database: the
// whole road of a new order as the receptionist goes it, and the rules of its lines, its customer edits,
// its sketch and its leaving.
#include "app/frm_wait.h"
#include "books/frm_hdbk.h"
#include "books/frm_treehb.h"
#include "books/treefolderview.h"
#include "books/treehbgrid.h"
#include "controls/dbedit.h"
#include "controls/dblookupcombobox.h"
#include "controls/dbmemo.h"
#include "controls/editfordblookup.h"
#include "controls/orveldbdateedit.h"
#include "controls/orveldbgrid.h"
#include "controls/orveldblookupedit.h"
#include "controls/popupform.h"
#include "controls/popupgrid.h"
#include "data/dm.h"
#include "db/picturestore.h"
#include "mainwindow/cashpage.h"
#include "mainwindow/detailspage.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/gramsbalance.h"
#include "mainwindow/linesgrid.h"
#include "mainwindow/listpage.h"
#include "mainwindow/moneygrid.h"
#include "mainwindow/moneytab.h"
#include "mainwindow/moneytotals.h"
#include "mainwindow/sketchimage.h"
#include "mainwindowfixture.h"
#include "typing.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>
#include <functional>

using namespace data;
using namespace books;
using namespace controls;
using namespace db;
using namespace mainwindow;

namespace {

// Runs the action once the modal window is up (it is opened by code still running), and closes the
// window when the action left it open (a failed check included), so that no test ever hangs on it.
void whenShown(QDialog* window, std::function<void()> action) {
    // The timer is a child of the window, so it goes away with it. Polling every 10 ms lets the
    // action start only once the window is really visible, which happens inside the modal event
    // loop that the opening code runs. The timer still fires there.
    auto* poll = new QTimer(window);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, window, [poll, window, action] {
        if (!window->isVisible()) return;
        // The timer is stopped before the action runs, so a later timeout cannot start the action
        // a second time while it is still clicking through the window. deleteLater defers the
        // delete to the event loop because the timer is the sender of the running slot.
        poll->stop();
        poll->deleteLater();
        action();
        // A failed QCOMPARE or QVERIFY inside the action only returns from the lambda and leaves
        // the window up. Rejecting it ends its modal loop, so the code that opened it carries on
        // and the failure is reported instead of the run hanging.
        if (window->isVisible()) window->reject();
    });
    poll->start();
}

// Clicks the centre of the page's tab on the bar, so the tab widget changes page through the same
// mouse path a user takes. The page then runs its own leaving and entering steps, which
// setCurrentWidget alone would not prove.
void clickTab(QTabWidget* tabs, QWidget* page) {
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                      tabs->tabBar()->tabRect(tabs->indexOf(page)).center());
}

// The sketch checks test the centre pixel (20, 15) only as strongly red (above 200), not as an
// exact colour, because the picture is stored as lossy JPEG.
QImage redSketch() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

// Materials: the root folders ДМ (1), ДК (2), Изделия (3), the folder Золото (4, class 3) under ДМ with
// Золото 585 (10, ratio 0.585, грамм); Бриллиант (11, ratio 0.2, карат) in ДК; Кольцо (12, шт) in
// Изделия. Works Пайка (1, 150) and Гравировка (2, 1500, with a sketch). Services Ремонт (1, no loss) and
// Изготовление (2, loss 5). Customers Иванов Пётр (11) and Петрова Анна (12). Orders 19-0001 (1, of
// Петрова Анна, no service) and 19-0002 (2, of Сидоров).
class TestDetailsPage : public QObject {
    Q_OBJECT
private slots:
    // init builds a fresh database and main window before each test function and each data row,
    // and cleanup tears them down. No test therefore sees rows or widget state left by another.
    void init();
    void cleanup();

    void receptionistTakesInAnOrder();
    void lineDiscardedWhenNothingChosen_data();
    void lineDiscardedWhenNothingChosen();
    void lossByMaterialClass_data();
    void lossByMaterialClass();
    void newOrderGetsItsDocumentWithTheFirstMaterialLine();
    void editButtonChoosesTheMaterialAgain();
    void noLineForAnOrderThatCannotBeSaved();
    void customerFromBook_data();
    void customerFromBook();
    void choosingACustomerFillsOnlyEmptyFields();
    void customerToBook();
    void cancelRestoresTheStoredTexts();
    void sketchFollowsTheMarkedLine();
    void gridFilterStaysWithItsOrder();
    void leavingByAnotherPageKeepsTheTypedCustomer();
    void issueDateCanBeEntered();
    void issueDateRefusals_data();
    void issueDateRefusals();
    void typingGoesToTheFirstField();
    void customerBookOpensAtTheOrdersCustomer();
    void notesWrapTheirLines();
    void materialTypingReachesTheLine_data();
    void materialTypingReachesTheLine();
    void workTypingReachesTheLine_data();
    void workTypingReachesTheLine();
    void openingAndConfirmingKeepsLongTexts_data();
    void openingAndConfirmingKeepsLongTexts();
    void moneyReadsAsMoney();
    void negativeAmountsRefused_data();
    void negativeAmountsRefused();
    void gramsThatDoNotAddUpAreMarked();
    void moneyTotalsFollowTheOrder();

private:
    // stored runs one scalar SQL query on the raw connection, so checks read what reached the
    // database rather than what the widgets show.
    TDetailsPage* page() const { return m_fx->main()->tsDtls; }
    QVariant stored(const QString& sql) { return m_fx->db().raw().scalar(sql); }
    void activate();
    void editOrder(int key);
    void addOrder();
    // Arms the choice of a row in the tree book (0: Cancel) for the next time it opens.
    void chooseInTree(const QString& table, int key);
    void chooseCustomerInBook(const QString& name);
    void pickCustomer(TOrvelDBLookupEdit* edit, const QString& typed);
    void typeInLine(TLinesGrid* grid, const QString& text);
    void addMoney(const QString& item, const QString& amount);
    // The commands that save a line or move away from it, for a table of cases.
    static void lineCommands();
    // Types into a cell of the current line and leaves its editor open, then runs the command; when
    // the order's page is still shown afterwards it is confirmed with OK.
    void typeThenRun(TLinesGrid* grid, int column, const QString& text, const QString& command,
                     const QString& table, int otherRow, QWidget* otherTab);

    // Owns the database and the main window; it is replaced in every init.
    std::unique_ptr<MainWindowFixture> m_fx;
    // Watch the models of the materials and works grids through each test; any breach of the
    // item-model contract fails the test through QtTest.
    std::unique_ptr<QAbstractItemModelTester> m_materialsTester;
    std::unique_ptr<QAbstractItemModelTester> m_worksTester;
};

void TestDetailsPage::init() {
    m_fx = std::make_unique<MainWindowFixture>();
    Connection& raw = m_fx->db().raw();
    // Units by key: materials below refer to 1 (грамм), 2 (карат) and 3 (шт) through their Unt
    // column.
    raw.exec("INSERT INTO Unt (UntID, UntNm) VALUES (1, 'грамм'), (2, 'карат'), (3, 'шт')");
    // The root folders ДМ (1), ДК (2) and Изделия (3) come with a new database.
    raw.exec("INSERT INTO TMC (TMCID, TMCNm, UpID, IsFld, ClsID, Unt, Ratio) VALUES "
             "(4, 'Золото', 1, 1, 3, NULL, NULL), (10, 'Золото 585', 4, 0, NULL, 1, 0.585), "
             "(11, 'Бриллиант', 2, 0, NULL, 2, 0.2), (12, 'Кольцо', 3, 0, NULL, 3, NULL)");
    // Book prices are in whole units here (150 and 1500), while order lines and cash rows hold
    // ten-thousandths. For example, 150 becomes 1500000 in DvcWrk.Prc.
    raw.exec("INSERT INTO Wrk (WrkID, WrkNm, WrkPrc, UpID, IsFld) VALUES (1, 'Пайка', 150, 0, 0), "
             "(2, 'Гравировка', 1500, 0, 0)");
    // Service 1 has no loss of its own (NULL) and service 2 has a loss of 5. lossByMaterialClass
    // turns on exactly this difference.
    raw.exec("INSERT INTO ServTp (ServTpID, Nm, Code, Loss) VALUES (1, 'Ремонт', 'Р', NULL), "
             "(2, 'Изготовление', 'И', 5)");
    // Name, address and phone are the three texts the lookup edits search by. pickCustomer finds
    // these rows by typing the start of any of them.
    raw.exec("INSERT INTO Clnt (ClntID, Nm, Adr, Tel, slf) VALUES "
             "(11, 'Иванов Пётр', 'Тверь, ул. Советская, д. 1', '+7 916 111-11-11', 0), "
             "(12, 'Петрова Анна', 'Торжок, ул. Ленина, д. 5', '+7 903 222-22-22', 0)");
    // Order 1 carries every customer field and a device name, while order 2 has only a name. Tests
    // can thus tell filled fields from empty ones. Order 1 was taken in on 13.09.2019, the date
    // issueDateRefusals compares issue dates with.
    raw.exec("INSERT INTO Dvc (DvcID, N, Dt, LSts, ClntNm, ClntAdr, ClntTel, DvcNm) VALUES "
             "(1, '19-0001', '2019-09-13T00:00:00', 1, 'Петрова Анна', 'Торжок, ул. Ленина, д. 5', "
             "'+7 903 222-22-22', 'Кольцо'), (2, '19-0002', '2019-09-14T00:00:00', 1, 'Сидоров', NULL, NULL, "
             "NULL)");
    // The sketches: files beside the database, or the server's picture table.
    if (!m_fx->db().isServer()) QDir(m_fx->db().dir()).mkpath(QStringLiteral("WrkImg"));
    // Only work 2 (Гравировка) gets a sketch. It is written as JPEG bytes through the picture
    // store for WrkImg, whatever storage the database uses, so work 1 has none.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(redSketch().save(&buffer, "JPG"));
    PictureStore::ofBook(raw, QStringLiteral("WrkImg"))->write(2, jpeg);
    // Seeding ends before the main window is opened, so everything the window loads at start is
    // already stored.
    m_fx->db().closeRaw();

    // A failing QVERIFY here fails the current test function. The lambda hands the new main window
    // a wait window serving the fixture's waits; activate later takes the focus back from that
    // window.
    QVERIFY(m_fx->open([this](TfrmMain* main) { (new TfrmWait(main))->serveWaits(m_fx->waits()); }, true));
    const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
    // The testers are attached only after opening, because the page and its grids exist only then.
    // From here on they check every insert, removal and reset the tests cause in the two line
    // models.
    m_materialsTester = std::make_unique<QAbstractItemModelTester>(page()->dbgTMC->model(), mode);
    m_worksTester = std::make_unique<QAbstractItemModelTester>(page()->dbgWrk->model(), mode);
}

void TestDetailsPage::cleanup() {
    // The testers are reset first, while the models they watch still exist. The window closes
    // next, and the fixture with its database goes last.
    m_materialsTester.reset();
    m_worksTester.reset();
    m_fx->closeWindow();
    m_fx.reset();
}

// The main window active again after the progress window or a book window was shown.
void TestDetailsPage::activate() {
    QTest::qWait(20); // the platform's pending activations first
    // Window activation is asynchronous. Waiting for it makes later key clicks reach the main
    // window rather than a book or wait window that has just closed.
    m_fx->main()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_fx->main()));
}

void TestDetailsPage::editOrder(int key) {
    // locate moves the list's current row to the order, and the edit button opens that current
    // row. A missing key fails here instead of silently opening another order.
    QVERIFY(m_fx->dm().orderList.qrLst.locate("DvcID", key));
    QTest::mouseClick(m_fx->main()->tsLst->tbLstEdt, Qt::LeftButton);
    QCOMPARE(m_fx->main()->pcMain->currentWidget(), page());
    activate();
}

void TestDetailsPage::addOrder() {
    // The add button opens the page on an order that exists only as an inserted row of the list
    // dataset (Insert state). It is not yet stored, and has no key or number until it is saved.
    QTest::mouseClick(m_fx->main()->tsLst->tbLstAdd, Qt::LeftButton);
    QCOMPARE(m_fx->main()->pcMain->currentWidget(), page());
    QCOMPARE(m_fx->dm().orderList.qrLst.state(), DatasetState::Insert);
    activate();
}

void TestDetailsPage::chooseInTree(const QString& table, int key) {
    // The main window keeps a single tree book window. Arming it here, before the click that opens
    // it, is enough; the action then runs inside the modal loop that click starts.
    TfrmTreeHB* frmTreeHB = m_fx->main()->frmTreeHB;
    whenShown(frmTreeHB, [this, frmTreeHB, table, key] {
        if (key == 0) {
            QTest::mouseClick(frmTreeHB->btCancel, Qt::LeftButton);
            return;
        }
        // The item's folder (its UpID) is made current first, so that the grid lists the item. For
        // example, Золото 585 (10) lies in folder 4 (Золото) and Бриллиант (11) in folder 2 (ДК).
        // A folder without a node is skipped.
        const int folder =
            stored(QStringLiteral("SELECT UpID FROM %1 WHERE %1ID = %2").arg(table).arg(key)).toInt();
        if (QTreeWidgetItem* node = frmTreeHB->nodeOf(folder)) frmTreeHB->tv->setCurrentItem(node);
        // The table name builds the column names, for example TMCNm or WrkNm. The row whose column
        // 2 shows that name is clicked; when no row matches, OK takes whatever row is current.
        const QString name =
            stored(QStringLiteral("SELECT %1Nm FROM %1 WHERE %1ID = %2").arg(table).arg(key)).toString();
        QAbstractItemView* grid = frmTreeHB->dbg;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 2).data().toString() == name)
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(grid->model()->index(r, 2)).center());
        QTest::mouseClick(frmTreeHB->btOk, Qt::LeftButton);
    });
}

void TestDetailsPage::chooseCustomerInBook(const QString& name) {
    // The customer book window is reused the same way as the tree book. The title check fails the
    // test if that window opens as any other book.
    TfrmHdBk* frmHdBk = m_fx->main()->frmHdBk;
    whenShown(frmHdBk, [frmHdBk, name] {
        QCOMPARE(frmHdBk->windowTitle(), QStringLiteral("Справочник: <Клиенты>"));
        if (name.isEmpty()) {
            QTest::mouseClick(frmHdBk->btCancel, Qt::LeftButton);
            return;
        }
        // The customer is found by the name in grid column 0 and clicked before OK. An empty name
        // cancels the book instead, as customerFromBook's last row needs.
        QAbstractItemView* grid = frmHdBk->dbg;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString() == name)
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(grid->model()->index(r, 0)).center());
        QTest::mouseClick(frmHdBk->btOk, Qt::LeftButton);
    });
}

// Types the start of a customer's name (or address, phone) and takes the row the list found.
void TestDetailsPage::pickCustomer(TOrvelDBLookupEdit* edit, const QString& typed) {
    // The edit is focused as by the keyboard, and its text is selected so typing replaces whatever
    // the field held rather than appending to it.
    edit->setFocus(Qt::TabFocusReason);
    edit->edit()->selectAll();
    typeText(edit->edit(), typed);
    // The list searches on a timer after typing stops. Once the timer is idle (3 s at most), the
    // popup must show the matches, and Return on its grid takes the current match and closes the
    // popup.
    QVERIFY(QTest::qWaitFor([edit] { return !edit->searchTimer()->isActive(); }, 3000));
    QVERIFY(edit->popupVisible());
    QTest::keyClick(edit->popUpForm()->grid(), Qt::Key_Return);
    QVERIFY(!edit->popupVisible());
}

// Types into the open cell editor and saves the line with Enter.
void TestDetailsPage::typeInLine(TLinesGrid* grid, const QString& text) {
    // Precondition: the editor is open, as the add button leaves it on the new line's quantity
    // column. Return commits the text and saves the line; the dataset reaches Browse a moment
    // later, hence QTRY.
    QVERIFY(grid->editorMode());
    QTest::keyClicks(grid->editor(), text);
    QTest::keyClick(grid->editor(), Qt::Key_Return);
    QTRY_COMPARE(grid->dataSet()->state(), DatasetState::Browse);
}

void TestDetailsPage::addMoney(const QString& item, const QString& amount) {
    // The add menu of the money tab lists the order's work and material lines by their texts.
    // Choosing one inserts a cash row tied to that line, and the amount is typed into the editor
    // the insert opens.
    TMoneyTab* tab = page()->tsDtlsMny;
    QTest::mouseClick(tab->btAddDtlsMny, Qt::LeftButton);
    QTRY_VERIFY(tab->pmAddDtlsMny->isVisible());
    QAction* chosen = nullptr;
    for (QAction* a : tab->pmAddDtlsMny->actions())
        if (a->text() == item) chosen = a;
    // A text missing from the menu fails here and prints the text sought, instead of clicking at
    // an empty geometry.
    QVERIFY2(chosen, qPrintable(item));
    QTest::mouseClick(tab->pmAddDtlsMny, Qt::LeftButton, {},
                      tab->pmAddDtlsMny->actionGeometry(chosen).center());
    QTRY_COMPARE(m_fx->dm().order.qrDvc_Csh.state(), DatasetState::Insert);
    QTest::keyClicks(tab->dbgDtlsCsh->editor(), amount);
    QTest::keyClick(tab->dbgDtlsCsh->editor(), Qt::Key_Return);
    // Return commits the amount and saves the cash row; the row reaches Browse only after the
    // event queue runs.
    QTRY_COMPARE(m_fx->dm().order.qrDvc_Csh.state(), DatasetState::Browse);
}

// ---------------------------------------------------------------- the whole road

void TestDetailsPage::receptionistTakesInAnOrder() {
    TDetailsPage* p = page();
    // The count before the new order; both the saved order and the cancelled one at the end are
    // measured against it.
    const int ordersBefore = stored("SELECT count(*) FROM Dvc").toInt();
    addOrder();
    // A new order opens on the materials tab, dated today and with the first status, Принят.
    QCOMPARE(p->pcDtls->currentWidget(), p->tsDtlsTMC);
    QCOMPARE(p->dbeDocDt->text(), QDate::currentDate().toString("dd.MM.yyyy"));
    QCOMPARE(p->lcbDocSts->currentText(), QStringLiteral("Принят"));

    // The customer from the lookup list; the empty address and phone follow the chosen name.
    pickCustomer(p->dbleClntNm, QStringLiteral("Иван"));
    // Picking by name also filled the still empty address and phone from the same book row.
    QCOMPARE(p->dbleClntNm->text(), QStringLiteral("Иванов Пётр"));
    QCOMPARE(p->dbleClntAdr->text(), QStringLiteral("Тверь, ул. Советская, д. 1"));
    QCOMPARE(p->dbleClntTel->text(), QStringLiteral("+7 916 111-11-11"));
    // Down on a focused combo takes the next entry. The empty service becomes Ремонт (stored as
    // ServTp 1), and the status moves from Принят to В работе (stored as LSts 2).
    p->lcbServ->setFocus();
    QTest::keyClick(p->lcbServ, Qt::Key_Down);
    QCOMPARE(p->lcbServ->currentText(), QStringLiteral("Ремонт"));
    p->lcbDocSts->setFocus();
    QTest::keyClick(p->lcbDocSts, Qt::Key_Down);
    QCOMPARE(p->lcbDocSts->currentText(), QStringLiteral("В работе"));

    // Gold (class 3, a service without a loss of its own: 7 %) and a stone (no loss).
    chooseInTree("TMC", 10);
    // The tree choice is armed before the add button because the add opens the tree book modally.
    // The new line then opens its editor on column 2, the received quantity.
    QTest::mouseClick(p->btAddTMC, Qt::LeftButton);
    QCOMPARE(p->dbgTMC->selectedColumn(), 2);
    // Numbers are typed with a comma as the decimal separator, as the grid reads them; 10,7 here
    // means 10.7 grams.
    typeInLine(p->dbgTMC, QStringLiteral("10,7"));
    chooseInTree("TMC", 11);
    QTest::mouseClick(p->btAddTMC, Qt::LeftButton);
    // 3 carats of Бриллиант. Its ratio 0.2 turns them into 3 × 0.2 = 0.6 grams, checked in the
    // stored lines below.
    typeInLine(p->dbgTMC, QStringLiteral("3"));
    QCOMPARE(p->dbgTMC->model()->rowCount(), 2);

    // Two works; the second one marked for the sketch.
    clickTab(p->pcDtls, p->tsWrkTMC);
    chooseInTree("Wrk", 1);
    QTest::mouseClick(p->btAddTMCWrk, Qt::LeftButton);
    QCOMPARE(p->dbgWrk->selectedColumn(), 2);
    // Work lines take the same path: the editor also opens on column 2, here the work's quantity,
    // set to 2 for the soldering.
    typeInLine(p->dbgWrk, QStringLiteral("2"));
    chooseInTree("Wrk", 2);
    QTest::mouseClick(p->btAddTMCWrk, Qt::LeftButton);
    // Return with nothing typed saves the engraving with its defaults: quantity 1 and the book
    // price 1500.
    QTest::keyClick(p->dbgWrk->editor(), Qt::Key_Return);
    QTRY_COMPARE(m_fx->dm().order.qrDvc_Wrk.state(), DatasetState::Browse);
    // No work line is marked yet, so the sketch panel is empty.
    QVERIFY(p->imgSkth->picture().isNull());
    p->dbgWrk->setFocus();
    // Column 5 holds the mark. Space toggles it on the current line, which sets Foto and shows the
    // engraving's red sketch.
    p->dbgWrk->setCurrentIndex(p->dbgWrk->model()->index(m_fx->dm().order.qrDvc_Wrk.recNo(), 5));
    QTest::keyClick(p->dbgWrk, Qt::Key_Space);
    QVERIFY(m_fx->dm().order.qrDvc_Wrk.field("Foto").asBoolean());
    QCOMPARE(p->imgSkth->picture().pixelColor(20, 15).red() > 200, true);

    // Money received for the engraving and for the gold.
    clickTab(p->pcDtls, p->tsDtlsMny);
    // The menu names a work as name (quantity x price as money). A material is named by its folder
    // path with the grams received and written off, which are both 10,7 here.
    addMoney(QStringLiteral("Гравировка (1x1 500,00)"), QStringLiteral("1500"));
    addMoney(QStringLiteral("ДМ->Золото->Золото 585 ( +10,7грамм; -10,7грамм)"), QStringLiteral("200"));

    // OK saves the whole order and returns to the list. No message may have been shown anywhere
    // along the way.
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    QCOMPARE(m_fx->main()->pcMain->currentWidget(), m_fx->main()->tsLst);
    QVERIFY(m_fx->dialogs().texts().isEmpty());

    // What was stored.
    QCOMPARE(stored("SELECT count(*) FROM Dvc").toInt(), ordersBefore + 1);
    // The new order is taken as the highest key in Dvc.
    const int order = stored("SELECT max(DvcID) FROM Dvc").toInt();
    const QString where = QStringLiteral(" WHERE DvcID = %1").arg(order);
    const QString number = stored("SELECT N FROM Dvc" + where).toString();
    QVERIFY(!number.isEmpty());
    QCOMPARE(stored("SELECT ClntNm FROM Dvc" + where).toString(), QStringLiteral("Иванов Пётр"));
    QCOMPARE(stored("SELECT ClntAdr FROM Dvc" + where).toString(),
             QStringLiteral("Тверь, ул. Советская, д. 1"));
    QCOMPARE(stored("SELECT ClntTel FROM Dvc" + where).toString(), QStringLiteral("+7 916 111-11-11"));
    QCOMPARE(stored("SELECT ServTp FROM Dvc" + where).toInt(), 1);
    QCOMPARE(stored("SELECT LSts FROM Dvc" + where).toInt(), 2);
    // Exactly one material document for the order, numbered S- followed by the order's own number.
    QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM TMCDoc WHERE Dvc = %1").arg(order)).toInt(), 1);
    const int doc = stored(QStringLiteral("SELECT TMCDocID FROM TMCDoc WHERE Dvc = %1").arg(order)).toInt();
    QCOMPARE(stored(QStringLiteral("SELECT N FROM TMCDoc WHERE TMCDocID = %1").arg(doc)).toString(),
             "S-" + number);
    // The expected stored values of one material line: received quantity and grams, loss percent,
    // written-off quantity and grams, and grams in the article.
    struct Line {
        int tmc;
        double iqnt, ibqnt, loss, qnt, bqnt, inart;
    };
    // Gold: 10,7 g received at loss 7 leaves 10,7 / 1,07 = 10,0 g in the article. Stone: 3 carats
    // give 3 × 0.2 = 0,6 g, with no loss, so all 0,6 g are in the article.
    for (const Line& l : {Line{10, 10.7, 10.7, 7, 10.7, 10.7, 10.0}, Line{11, 3, 0.6, 0, 3, 0.6, 0.6}}) {
        const QString line = QStringLiteral(" FROM TMCMv WHERE TMCDoc = %1 AND TMC = %2").arg(doc).arg(l.tmc);
        QCOMPARE(stored("SELECT count(*)" + line).toInt(), 1);
        QCOMPARE(stored("SELECT IQnt" + line).toDouble(), l.iqnt);
        QCOMPARE(stored("SELECT IBQnt" + line).toDouble(), l.ibqnt);
        QCOMPARE(stored("SELECT Loss" + line).toDouble(), l.loss);
        QCOMPARE(stored("SELECT Qnt" + line).toDouble(), l.qnt);
        QCOMPARE(stored("SELECT BQnt" + line).toDouble(), l.bqnt);
        QCOMPARE(stored("SELECT InArt" + line).toDouble(), l.inart);
    }
    // The query suffix for one work line of the new order; the work's key is appended per check.
    const QString works = QStringLiteral(" FROM DvcWrk WHERE Dvc = %1 AND Wrk = ").arg(order);
    QCOMPARE(stored("SELECT Qnt" + works + "1").toDouble(), 2.0);
    QCOMPARE(stored("SELECT Prc" + works + "1").toLongLong(), 1500000LL); // 150 in ten-thousandths
    QCOMPARE(stored("SELECT Foto" + works + "1").toInt(), 0);
    // The engraving keeps quantity 1 at 1500, stored as 15000000 in ten-thousandths, and is the
    // only marked line.
    QCOMPARE(stored("SELECT Qnt" + works + "2").toDouble(), 1.0);
    QCOMPARE(stored("SELECT Prc" + works + "2").toLongLong(), 15000000LL);
    QCOMPARE(stored("SELECT Foto" + works + "2").toInt(), 1);
    const int engraving = stored("SELECT DvcWrkID" + works + "2").toInt();
    const int gold =
        stored(QStringLiteral("SELECT TMCMvID FROM TMCMv WHERE TMCDoc = %1 AND TMC = 10").arg(doc)).toInt();
    // Each cash entry is tied to its line, not to the order: Dvc is NULL. The 1500 paid for the
    // engraving is stored as 15000000, and the 200 paid for the gold as 2000000.
    QCOMPARE(stored(QStringLiteral("SELECT Amt FROM Csh WHERE DvcWrk = %1 AND Dvc IS NULL AND TMCMv IS NULL")
                        .arg(engraving))
                 .toLongLong(),
             15000000LL);
    QCOMPARE(stored(QStringLiteral("SELECT Amt FROM Csh WHERE TMCMv = %1 AND Dvc IS NULL AND DvcWrk IS NULL")
                        .arg(gold))
                 .toLongLong(),
             2000000LL);

    // The cash book names the order of both entries.
    clickTab(m_fx->main()->pcMain, m_fx->main()->tsCsh);
    // The cash book page lists every cash entry. Its link column names the order by number and
    // date and adds which kind of line the entry is tied to.
    QAbstractItemModel* book = m_fx->main()->tsCsh->dbgCshAll->model();
    QStringList links;
    for (int r = 0; r < book->rowCount(); ++r)
        links << book->index(r, TMoneyGrid::LinkColumn).data().toString();
    const QString orderText =
        QStringLiteral("Квитанция № %1 от %2").arg(number, QDate::currentDate().toString("dd.MM.yyyy"));
    // Sorted, so the rows' order in the cash book does not matter to the comparison.
    links.sort();
    QCOMPARE(links, (QStringList{orderText + ", материалы", orderText + ", работы"}));

    // Reopened, the order shows as it was left.
    clickTab(m_fx->main()->pcMain, m_fx->main()->tsLst);
    // Reopened from the list, the order must show what was stored, not what the widgets still
    // held.
    editOrder(order);
    QCOMPARE(p->dbleClntNm->text(), QStringLiteral("Иванов Пётр"));
    QCOMPARE(p->dbleClntTel->text(), QStringLiteral("+7 916 111-11-11"));
    QCOMPARE(p->lcbServ->currentText(), QStringLiteral("Ремонт"));
    QCOMPARE(p->dbeDocN->text(), number);
    QCOMPARE(p->dbgTMC->model()->rowCount(), 2);
    QVERIFY(m_fx->dm().order.qrDvc_TMCMv.locate("TMC", 10));
    // The calculated loss reads back as 10,7 − 10,0 = 0,7 g. Column 0 of the line shows the
    // material's full folder path.
    QCOMPARE(m_fx->dm().order.qrDvc_TMCMv.field("clcLoss").asFloat(), 0.7);
    QCOMPARE(m_fx->dm().order.qrDvc_TMCMv.field("clcRmd").asFloat(), 0.0);
    QCOMPARE(p->dbgTMC->model()->index(m_fx->dm().order.qrDvc_TMCMv.recNo(), 0).data().toString(),
             QStringLiteral("ДМ->Золото->Золото 585"));
    QCOMPARE(p->dbgWrk->model()->rowCount(), 2);
    // The engraving is still marked, so its sketch shows again as the order opens.
    QVERIFY(!p->imgSkth->picture().isNull());
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);

    // A new order cancelled leaves nothing behind.
    addOrder();
    // The customer picked and the device typed must not reach the database. The last query counts
    // only order 1, which was seeded with Петрова Анна, so any stored trace of the cancelled order
    // would raise it above 1.
    pickCustomer(p->dbleClntNm, QStringLiteral("Петр"));
    p->dbeDvcNm->setFocus();
    typeText(p->dbeDvcNm, QStringLiteral("Цепь"));
    QTest::mouseClick(p->btDtlsCancel, Qt::LeftButton);
    QCOMPARE(m_fx->main()->pcMain->currentWidget(), m_fx->main()->tsLst);
    // Cancel drops the inserted list row: the list is back in Browse with the same number of rows
    // as before.
    QCOMPARE(m_fx->dm().orderList.qrLst.state(), DatasetState::Browse);
    QCOMPARE(m_fx->dm().orderList.qrLst.recordCount(), ordersBefore + 1);
    QCOMPARE(stored("SELECT count(*) FROM Dvc").toInt(), ordersBefore + 1);
    QCOMPARE(stored("SELECT count(*) FROM Dvc WHERE DvcNm = 'Цепь' OR ClntNm = 'Петрова Анна'").toInt(), 1);
}

// ---------------------------------------------------------------- lines

void TestDetailsPage::lineDiscardedWhenNothingChosen_data() {
    // One row for the materials grid and one for the works grid; both take the same path through
    // the same buttons.
    QTest::addColumn<bool>("works");
    QTest::newRow("material") << false;
    QTest::newRow("work") << true;
}

void TestDetailsPage::lineDiscardedWhenNothingChosen() {
    QFETCH(bool, works);
    editOrder(1);
    TDetailsPage* p = page();
    if (works) clickTab(p->pcDtls, p->tsWrkTMC);
    // The two line datasets have different types, so the conditional operator needs both sides
    // cast to the common base Dataset&.
    Dataset& lines = works ? static_cast<Dataset&>(m_fx->dm().order.qrDvc_Wrk) : m_fx->dm().order.qrDvc_TMCMv;
    // The tree book is cancelled, so the add must leave no half-made line behind.
    chooseInTree(works ? "Wrk" : "TMC", 0);
    QTest::mouseClick(works ? p->btAddTMCWrk : p->btAddTMC, Qt::LeftButton);
    QCOMPARE(lines.state(), DatasetState::Browse);
    QCOMPARE(lines.recordCount(), 0);
    QCOMPARE((works ? p->dbgWrk : p->dbgTMC)->model()->rowCount(), 0);
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    // Saving an order with no lines creates no material document and no line rows.
    QCOMPARE(stored("SELECT count(*) FROM TMCDoc").toInt(), 0);
    QCOMPARE(stored("SELECT count(*) FROM TMCMv").toInt() + stored("SELECT count(*) FROM DvcWrk").toInt(), 0);
    // Edit, choose and delete on an empty grid do nothing.
    editOrder(1);
    QTest::mouseClick(works ? p->btEdtTMCWrk : p->btEdtTMC, Qt::LeftButton);
    QTest::mouseClick(works ? p->btDelTMCWrk : p->btDelTMC, Qt::LeftButton);
    QCOMPARE(lines.state(), DatasetState::Browse);
}

void TestDetailsPage::lossByMaterialClass_data() {
    // Columns: the service (an empty QVariant stores NULL, meaning none), the material key, and
    // the loss the new line must get.
    QTest::addColumn<QVariant>("service");
    QTest::addColumn<int>("material");
    QTest::addColumn<double>("loss");
    // Gold (class 3 under ДМ) takes 7 unless the service has a loss of its own, which replaces it
    // (5). A stone or an article takes 0 whatever the service.
    QTest::newRow("metal, no service") << QVariant() << 10 << 7.0;
    QTest::newRow("metal, service without a loss") << QVariant(1) << 10 << 7.0;
    QTest::newRow("metal, service with loss 5") << QVariant(2) << 10 << 5.0;
    QTest::newRow("stone") << QVariant(2) << 11 << 0.0;
    QTest::newRow("article") << QVariant() << 12 << 0.0;
}

void TestDetailsPage::lossByMaterialClass() {
    QFETCH(QVariant, service);
    QFETCH(int, material);
    QFETCH(double, loss);
    // The service is set directly in the database; the refresh makes the list read it before the
    // order is opened.
    m_fx->db().raw().exec("UPDATE Dvc SET ServTp = :s WHERE DvcID = 1", {{"s", service}});
    m_fx->dm().orderList.qrLst.refresh();
    editOrder(1);
    chooseInTree("TMC", material);
    QTest::mouseClick(page()->btAddTMC, Qt::LeftButton);
    Dataset& mv = m_fx->dm().order.qrDvc_TMCMv;
    // The line is still in Insert with its editor open when the loss is checked, so OK must also
    // save the pending line with that loss.
    QCOMPARE(mv.state(), DatasetState::Insert);
    QCOMPARE(mv.field("TMC").asInteger(), material);
    QCOMPARE(mv.field("Loss").asFloat(), loss);
    // Choosing computes no quantity.
    QVERIFY(mv.field("IBQnt").isNull());
    // The received quantity is typed next, in the editor the window's focus is on.
    QCOMPARE(page()->dbgTMC->selectedColumn(), 2);
    QVERIFY(page()->dbgTMC->editorMode());
    QCOMPARE(m_fx->main()->focusWidget(), page()->dbgTMC->editor());
    QTest::mouseClick(page()->btDtlsOK, Qt::LeftButton);
    QCOMPARE(stored(QStringLiteral("SELECT Loss FROM TMCMv WHERE TMC = %1").arg(material)).toDouble(), loss);
}

// A new order is saved and numbered when its first line gets its work or material; the first material
// line makes the order's material document, the next ones take it.
void TestDetailsPage::newOrderGetsItsDocumentWithTheFirstMaterialLine() {
    TDetailsPage* p = page();
    addOrder();
    clickTab(p->pcDtls, p->tsWrkTMC);
    chooseInTree("Wrk", 2);
    // Adding the first work saves the new order first. The list leaves Insert, and the row gets a
    // key and a number, which the work line's Dvc takes.
    QTest::mouseClick(p->btAddTMCWrk, Qt::LeftButton);
    QCOMPARE(m_fx->dm().orderList.qrLst.state(), DatasetState::Browse);
    const int order = m_fx->dm().orderList.qrLst.field("DvcID").asInteger();
    const QString number = m_fx->dm().orderList.qrLst.field("N").asString();
    QVERIFY(order > 0 && !number.isEmpty());
    Dataset& wrk = m_fx->dm().order.qrDvc_Wrk;
    QCOMPARE(wrk.state(), DatasetState::Insert);
    QCOMPARE(wrk.field("Dvc").asInteger(), order);
    // The work price comes from the book (1500), with quantity 1 and no mark, so no sketch shows.
    QCOMPARE(wrk.field("Prc").asCurrency(), rules::Currency::fromInt(1500));
    QCOMPARE(wrk.field("Qnt").asFloat(), 1.0);
    QCOMPARE(wrk.field("Foto").value(), QVariant(false));
    QVERIFY(p->imgSkth->picture().isNull());

    clickTab(p->pcDtls, p->tsDtlsTMC);
    // Two materials, 1 each. The first creates the order's material document and the second reuses
    // it, so the document dataset holds one row.
    for (int material : {10, 11}) {
        chooseInTree("TMC", material);
        QTest::mouseClick(p->btAddTMC, Qt::LeftButton);
        typeInLine(p->dbgTMC, QStringLiteral("1"));
    }
    QCOMPARE(m_fx->dm().order.qrDvc_TMCDoc.recordCount(), 1);
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    // The document is numbered S- followed by the order's number and dated today.
    QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM TMCDoc WHERE Dvc = %1").arg(order)).toInt(), 1);
    QCOMPARE(stored(QStringLiteral("SELECT N FROM TMCDoc WHERE Dvc = %1").arg(order)).toString(),
             "S-" + number);
    QCOMPARE(stored(QStringLiteral("SELECT Dt FROM TMCDoc WHERE Dvc = %1").arg(order)).toDateTime().date(),
             QDate::currentDate());
    QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM TMCMv INNER JOIN TMCDoc ON TMCDocID = TMCDoc "
                                   "WHERE Dvc = %1")
                        .arg(order))
                 .toInt(),
             2);
    QCOMPARE(stored(QStringLiteral("SELECT count(*) FROM DvcWrk WHERE Dvc = %1").arg(order)).toInt(), 1);
}

// The "..." button of the current line chooses its material anew: the loss follows the class, the
// quantities stay. Choosing nothing drops the line's pending changes.
void TestDetailsPage::editButtonChoosesTheMaterialAgain() {
    Connection& raw = m_fx->db().raw();
    // One stored gold line (10,7 g, loss 7) in a document of order 1, for the "..." button to act
    // on.
    raw.exec("INSERT INTO TMCDoc (TMCDocID, Dvc, N) VALUES (1, 1, 'S-19-0001')");
    raw.exec("INSERT INTO TMCMv (TMCMvID, TMCDoc, TMC, IQnt, IBQnt, Loss, Qnt, BQnt, InArt) VALUES "
             "(1, 1, 10, 10.7, 10.7, 7, 10.7, 10.7, 10)");
    TDetailsPage* p = page();
    editOrder(1);
    TLinesGrid* grid = p->dbgTMC;
    Dataset& mv = m_fx->dm().order.qrDvc_TMCMv;
    // A valid rectangle means the "..." button is drawn on row 0, the current line.
    QVERIFY(grid->editButtonRect(0).isValid());
    chooseInTree("TMC", 11);
    // The choice is applied after the modal book closes, hence QTRY. The line is in Edit with the
    // stone's loss 0 but keeps its grams of 10,7, and column 0 shows the stone's path.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->editButtonRect(0).center());
    QTRY_COMPARE(mv.field("TMC").asInteger(), 11);
    QCOMPARE(mv.state(), DatasetState::Edit);
    QCOMPARE(mv.field("Loss").asFloat(), 0.0);
    QCOMPARE(mv.field("IBQnt").asFloat(), 10.7);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("ДК->Бриллиант"));

    // Armed to cancel. Ctrl+Return on the material column opens the same choice from the keyboard,
    // and cancelling it drops the pending change: the line is back in Browse as gold with loss 7.
    chooseInTree("TMC", 0);
    grid->setFocus();
    grid->setSelectedColumn(0);
    QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(mv.state(), DatasetState::Browse);
    QCOMPARE(mv.field("TMC").asInteger(), 10);
    QCOMPARE(mv.field("Loss").asFloat(), 7.0);
}

// A new order the database refuses to save takes the line being added with it: no line and no
// material document are left without an order.
void TestDetailsPage::noLineForAnOrderThatCannotBeSaved() {
    addOrder();
    m_fx->dm().orderList.qrLst.field("LSts").clear(); // the status is required
    chooseInTree("TMC", 10);
    // The single error message about the failed save is answered Ok; exactly one message is
    // expected.
    m_fx->dialogs().answer(core::Dialogs::Ok);
    QTest::mouseClick(page()->btAddTMC, Qt::LeftButton);
    QCOMPARE(m_fx->dialogs().count(), 1);
    // No line is left in Insert or stored, and no material document either.
    QCOMPARE(m_fx->dm().order.qrDvc_TMCMv.state(), DatasetState::Browse);
    QCOMPARE(m_fx->dm().order.qrDvc_TMCMv.recordCount(), 0);
    QCOMPARE(stored("SELECT count(*) FROM TMCDoc").toInt(), 0);
    QCOMPARE(stored("SELECT count(*) FROM TMCMv").toInt(), 0);
}

// ---------------------------------------------------------------- the customer

void TestDetailsPage::customerFromBook_data() {
    QTest::addColumn<QString>("typed");  // the name typed before
    QTest::addColumn<QString>("chosen"); // empty: the book is cancelled
    QTest::addColumn<int>("answer");     // 0: no question expected
    QTest::addColumn<QString>("shown");
    // Only a name already typed makes the page ask before replacing it. Yes replaces the name and
    // brings the book's phone, No keeps the typed name and the empty phone, and a cancelled book
    // changes nothing.
    QTest::newRow("empty fields: no question") << ""
                                               << "Иванов Пётр" << 0 << "Иванов Пётр";
    QTest::newRow("filled, replaced") << "Кто-то"
                                      << "Иванов Пётр" << int(core::Dialogs::Yes) << "Иванов Пётр";
    QTest::newRow("filled, kept") << "Кто-то"
                                  << "Иванов Пётр" << int(core::Dialogs::No) << "Кто-то";
    QTest::newRow("nothing chosen") << "Кто-то"
                                    << "" << 0 << "Кто-то";
}

void TestDetailsPage::customerFromBook() {
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(int, answer);
    QFETCH(QString, shown);
    TDetailsPage* p = page();
    addOrder();
    if (!typed.isEmpty()) typeText(p->dbleClntNm->edit(), typed);
    // The answer column holds the button as an int; it is cast back for the dialogs fixture.
    if (answer) m_fx->dialogs().answer(core::Dialogs::Button(answer));
    chooseCustomerInBook(chosen);
    QTest::mouseClick(p->btClntFromHB, Qt::LeftButton);
    QCOMPARE(m_fx->dialogs().count(), answer ? 1 : 0);
    if (answer)
        QCOMPARE(m_fx->dialogs().texts().first(),
                 QStringLiteral("Заменить уже введенные данные о клиенте данными из справочника ?"));
    QCOMPARE(p->dbleClntNm->text(), shown);
    // The phone must follow the name: the book's phone when the book's name replaced the field, an
    // empty phone otherwise.
    const bool replaced = shown == QStringLiteral("Иванов Пётр");
    QCOMPARE(p->dbleClntTel->text(), replaced ? QStringLiteral("+7 916 111-11-11") : QString());
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    // After OK exactly one stored order carries the name the field showed.
    QCOMPARE(stored("SELECT count(*) FROM Dvc WHERE ClntNm = '" + shown + "'").toInt(), 1);
}

// Picking a customer in one field fills the other fields that are still empty, and only those.
void TestDetailsPage::choosingACustomerFillsOnlyEmptyFields() {
    TDetailsPage* p = page();
    addOrder();
    // The phone is typed first, and the customer is then picked by address. The book row fills the
    // empty name but must leave the typed phone as it is.
    typeText(p->dbleClntTel->edit(), QStringLiteral("8-900"));
    pickCustomer(p->dbleClntAdr, QStringLiteral("Торжок"));
    QCOMPARE(p->dbleClntAdr->text(), QStringLiteral("Торжок, ул. Ленина, д. 5"));
    QCOMPARE(p->dbleClntNm->text(), QStringLiteral("Петрова Анна"));
    QCOMPARE(p->dbleClntTel->text(), QStringLiteral("8-900"));
}

void TestDetailsPage::customerToBook() {
    TDetailsPage* p = page();
    editOrder(2);
    // Order 2 has no address, so typing puts only Кимры in that field.
    typeText(p->dbleClntAdr->edit(), QStringLiteral("Кимры"));
    m_fx->dialogs().answer(core::Dialogs::Ok);
    QTest::mouseClick(p->btClntToHB, Qt::LeftButton);
    // The information message is expected. The empty phone is stored as NULL, with slf 0 and
    // today's AddDate.
    QCOMPARE(m_fx->dialogs().texts(), QStringList{"Добавлено в справочник."});
    QCOMPARE(m_fx->dialogs().messages().last().kind, core::Dialogs::Kind::Information);
    const QString added = " FROM Clnt WHERE Nm = 'Сидоров' AND Adr = 'Кимры' AND Tel IS NULL";
    QCOMPARE(stored("SELECT count(*)" + added).toInt(), 1);
    QCOMPARE(stored("SELECT slf" + added).toInt(), 0);
    QCOMPARE(stored("SELECT AddDate" + added).toDateTime().date(), QDate::currentDate());

    // A second add of the same name, address and phone gives a warning and no second row.
    m_fx->dialogs().clear();
    m_fx->dialogs().answer(core::Dialogs::Ok);
    QTest::mouseClick(p->btClntToHB, Qt::LeftButton);
    QCOMPARE(m_fx->dialogs().texts(), QStringList{"Такая запись уже есть в справочнике."});
    QCOMPARE(m_fx->dialogs().messages().last().kind, core::Dialogs::Kind::Warning);
    QCOMPARE(stored("SELECT count(*)" + added).toInt(), 1);
}

void TestDetailsPage::cancelRestoresTheStoredTexts() {
    TDetailsPage* p = page();
    editOrder(1);
    QCOMPARE(p->dbleClntNm->text(), QStringLiteral("Петрова Анна"));
    // Name, phone and device are all changed without saving.
    p->dbleClntNm->edit()->selectAll();
    typeText(p->dbleClntNm->edit(), QStringLiteral("Смирнова"));
    p->dbleClntTel->edit()->clear();
    p->dbeDvcNm->setFocus();
    p->dbeDvcNm->selectAll();
    typeText(p->dbeDvcNm, QStringLiteral("Серьги"));
    // Cancel returns to the list with the stored texts back in the edits. The database keeps the
    // old name and device, and reopening shows the old device name.
    QTest::mouseClick(p->btDtlsCancel, Qt::LeftButton);
    QCOMPARE(m_fx->main()->pcMain->currentWidget(), m_fx->main()->tsLst);
    QCOMPARE(p->dbleClntNm->text(), QStringLiteral("Петрова Анна"));
    QCOMPARE(p->dbleClntTel->text(), QStringLiteral("+7 903 222-22-22"));
    QCOMPARE(m_fx->dm().orderList.qrLst.state(), DatasetState::Browse);
    QCOMPARE(stored("SELECT ClntNm FROM Dvc WHERE DvcID = 1").toString(), QStringLiteral("Петрова Анна"));
    QCOMPARE(stored("SELECT DvcNm FROM Dvc WHERE DvcID = 1").toString(), QStringLiteral("Кольцо"));
    editOrder(1);
    QCOMPARE(p->dbeDvcNm->text(), QStringLiteral("Кольцо"));
}

// ---------------------------------------------------------------- the sketch

void TestDetailsPage::sketchFollowsTheMarkedLine() {
    // Soldering unmarked and engraving marked. Only the engraving has a sketch.
    m_fx->db().raw().exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Foto, Qnt, Prc) VALUES "
                          "(1, 1, 1, 0, 1, 1500000), (2, 1, 2, 1, 1, 15000000)");
    TDetailsPage* p = page();
    editOrder(1);
    // The marked line's sketch shows as the page opens.
    QVERIFY(!p->imgSkth->picture().isNull());
    clickTab(p->pcDtls, p->tsWrkTMC);
    // Locates the work's line, makes column 5 (the mark) current, and toggles it with Space.
    auto toggle = [&](int work) {
        QVERIFY(m_fx->dm().order.qrDvc_Wrk.locate("Wrk", work));
        p->dbgWrk->setFocus();
        p->dbgWrk->setCurrentIndex(p->dbgWrk->model()->index(m_fx->dm().order.qrDvc_Wrk.recNo(), 5));
        QTest::keyClick(p->dbgWrk, Qt::Key_Space);
    };
    // Marking the soldering, which has no sketch, unmarks the engraving: the panel is empty.
    toggle(1);
    // The marks are stored at once, without OK. Marking one line unmarks the other, so at most one
    // line is marked.
    QCOMPARE(stored("SELECT Foto FROM DvcWrk WHERE DvcWrkID = 1").toInt(), 1);
    QCOMPARE(stored("SELECT Foto FROM DvcWrk WHERE DvcWrkID = 2").toInt(), 0);
    QVERIFY(p->imgSkth->picture().isNull());
    // Marking the engraving again unmarks the soldering and brings its sketch back. The two
    // further toggles unmark it, then mark it for the delete below.
    toggle(2);
    QCOMPARE(stored("SELECT Foto FROM DvcWrk WHERE DvcWrkID = 1").toInt(), 0);
    QVERIFY(!p->imgSkth->picture().isNull());
    toggle(2);
    QVERIFY(p->imgSkth->picture().isNull());
    toggle(2);
    // Deleting the marked line shows the order's sketch anew: none is left.
    m_fx->dialogs().answer(core::Dialogs::Yes);
    // The delete asks once and is answered Yes, so one work line is left.
    QTest::mouseClick(p->btDelTMCWrk, Qt::LeftButton);
    QCOMPARE(m_fx->dialogs().texts(), QStringList{"Удалить строку?"});
    QCOMPARE(stored("SELECT count(*) FROM DvcWrk").toInt(), 1);
    QVERIFY(p->imgSkth->picture().isNull());
    // Leaving the page clears the panel.
    m_fx->db().raw().exec("UPDATE DvcWrk SET Foto = 1");
    clickTab(m_fx->main()->pcMain, m_fx->main()->tsLst);
    editOrder(1);
    QVERIFY(p->imgSkth->picture().isNull()); // the soldering has no sketch
}

// A filter on the works grid hides nothing from the sketch, stays while the same order is shown again,
// and is gone when another order is shown.
void TestDetailsPage::gridFilterStaysWithItsOrder() {
    // Order 2 has the same two works, neither of them marked.
    m_fx->db().raw().exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Foto, Qnt, Prc) VALUES "
                          "(1, 1, 1, 0, 1, 1500000), (2, 1, 2, 1, 1, 15000000), (3, 2, 1, 0, 1, 1500000), "
                          "(4, 2, 2, 0, 1, 15000000)");
    TDetailsPage* p = page();
    editOrder(1);
    clickTab(p->pcDtls, p->tsWrkTMC);
    // The quick filter on column 0 keeps only Пайка, hiding the marked engraving from the works
    // dataset.
    p->dbgWrk->showQuickFilter();
    p->dbgWrk->setQuickFilterText(0, QStringLiteral("Пайка"));
    QCOMPARE(m_fx->dm().order.qrDvc_Wrk.recordCount(), 1); // the marked engraving is hidden
    // The same order again: the filter stays, and the hidden marked line's sketch shows.
    clickTab(m_fx->main()->pcMain, m_fx->main()->tsLst);
    editOrder(1);
    QCOMPARE(p->dbgWrk->quickFilterText(0), QStringLiteral("Пайка"));
    QCOMPARE(m_fx->dm().order.qrDvc_Wrk.recordCount(), 1);
    QVERIFY(!p->imgSkth->picture().isNull());
    // Another order shows all its lines.
    clickTab(m_fx->main()->pcMain, m_fx->main()->tsLst);
    editOrder(2);
    QCOMPARE(p->dbgWrk->quickFilterText(0), QString());
    QCOMPARE(m_fx->dm().order.qrDvc_Wrk.recordCount(), 2);
    // Order 2 shows both of its lines, with no filter left on the dataset either.
    QVERIFY(!m_fx->dm().order.qrDvc_Wrk.hasControlFilter());
}

// ---------------------------------------------------------------- leaving

// Leaving by another page saves the typed customer as OK does; the print command saves the shown
// order's texts, but never copies them into another order from the list.
void TestDetailsPage::leavingByAnotherPageKeepsTheTypedCustomer() {
    TDetailsPage* p = page();
    editOrder(1);
    p->dbleClntNm->edit()->selectAll();
    typeText(p->dbleClntNm->edit(), QStringLiteral("Смирнова"));
    // Clicking another main page stores the typed name at once, as OK would.
    clickTab(m_fx->main()->pcMain, m_fx->main()->tsCsh);
    QCOMPARE(stored("SELECT ClntNm FROM Dvc WHERE DvcID = 1").toString(), QStringLiteral("Смирнова"));

    clickTab(m_fx->main()->pcMain, m_fx->main()->tsLst);
    editOrder(1);
    p->dbleClntTel->edit()->selectAll();
    typeText(p->dbleClntTel->edit(), QStringLiteral("112"));
    // Print leaves the page shown and stores the typed phone first.
    QTest::mouseClick(m_fx->main()->btPrn, Qt::LeftButton);
    QCOMPARE(m_fx->main()->pcMain->currentWidget(), page());
    QCOMPARE(stored("SELECT ClntTel FROM Dvc WHERE DvcID = 1").toString(), QStringLiteral("112"));

    // Back on the list, on the other order, with other texts left in the edits.
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    // The name edit is given a foreign text while the list is shown, and order 2 is made current.
    p->dbleClntNm->setText(QStringLiteral("Чужой"));
    QVERIFY(m_fx->dm().orderList.qrLst.locate("DvcID", 2));
    // Print on order 2 must not copy that text into it, and must leave the list in Browse rather
    // than editing.
    QTest::mouseClick(m_fx->main()->btPrn, Qt::LeftButton);
    QCOMPARE(stored("SELECT ClntNm FROM Dvc WHERE DvcID = 2").toString(), QStringLiteral("Сидоров"));
    QCOMPARE(m_fx->dm().orderList.qrLst.state(), DatasetState::Browse);
}

void TestDetailsPage::issueDateCanBeEntered() {
    TDetailsPage* p = page();
    editOrder(1);
    // The receipt date cannot be edited, but the issue date can.
    QVERIFY(!p->dbeDocDt->isEnabled());
    QVERIFY(p->dbeOutDt->isEnabled());
    p->dbeOutDt->setFocus();
    // Only digits are typed. The issue date edit places the separators, so 20092019 is stored as
    // 20.09.2019.
    QTest::keyClicks(p->dbeOutDt, QStringLiteral("20092019"));
    QTest::keyClick(p->dbeOutDt, Qt::Key_Return);
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    QCOMPARE(stored("SELECT ODt FROM Dvc WHERE DvcID = 1").toDateTime().date(), QDate(2019, 9, 20));
}

void TestDetailsPage::issueDateRefusals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: the date is taken
    QTest::addColumn<QDate>("stored");
    // 31.02.2024 is not a day at all, and 12.09.2019 falls before order 1's receipt on 13.09.2019.
    // The receipt day itself is accepted.
    QTest::newRow("no such day") << "31022024"
                                 << "\"31.02.2024\" — не дата" << QDate();
    QTest::newRow("before the receipt date")
        << "12092019"
        << "Дата выдачи заказа 12.09.2019 раньше даты его приема 13.09.2019. Укажите дату выдачи не раньше "
           "даты приема."
        << QDate();
    QTest::newRow("the receipt day itself") << "13092019"
                                            << "" << QDate(2019, 9, 13);
}

// A date typed with Tab after it: a text that is no date, or a day before the order was taken in, is
// refused with a message and never stored; afterwards every order shows its own issue date.
void TestDetailsPage::issueDateRefusals() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // The local named stored hides the member function, hence this->stored below.
    QFETCH(QDate, stored);
    TDetailsPage* p = page();
    editOrder(1);
    p->dbeOutDt->setFocus(Qt::TabFocusReason);
    p->dbeOutDt->selectAll();
    QTest::keyClicks(p->dbeOutDt, typed);
    // Tab leaves the field, which starts the check. The focus moves on whether the date is taken
    // or refused.
    QTest::keyClick(p->dbeOutDt, Qt::Key_Tab);
    QVERIFY(!p->dbeOutDt->hasFocus());
    QCOMPARE(m_fx->dialogs().count(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        // Only the start of the message is compared, so its further text is left free.
        QVERIFY2(m_fx->dialogs().texts().first().startsWith(message),
                 qPrintable(m_fx->dialogs().texts().first()));
        QCOMPARE(m_fx->dialogs().messages().first().kind, core::Dialogs::Kind::Warning);
    }
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    QCOMPARE(m_fx->main()->pcMain->currentWidget(), m_fx->main()->tsLst);
    const QVariant odt = this->stored("SELECT ODt FROM Dvc WHERE DvcID = 1");
    // A NULL issue date is compared as an invalid QDate.
    QCOMPARE(odt.isNull() ? QDate() : odt.toDateTime().date(), stored);

    // The other order has no issue date, and shows none.
    editOrder(2);
    QVERIFY(!p->dbeOutDt->date().isValid());
    // An empty date shows only its separators.
    QCOMPARE(p->dbeOutDt->text(), QStringLiteral(".."));
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    editOrder(1);
    // Reopened, order 1 shows its own issue date rather than order 2's empty one.
    QCOMPARE(p->dbeOutDt->date(), stored);
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    // Reopening and confirming add no second message.
    QCOMPARE(m_fx->dialogs().count(), message.isEmpty() ? 0 : 1);
}

// Keys pressed right after the page opens reach a field: a new order's customer name, whatever had the
// focus before (an earlier Cancel included); an opened order's first field.
void TestDetailsPage::typingGoesToTheFirstField() {
    TDetailsPage* p = page();
    editOrder(1);
    // An opened order puts the focus on its number field.
    QCOMPARE(QApplication::focusWidget(), p->dbeDocN);
    // Cancel holds the focus before the new order is added, so the new order must move the focus
    // itself.
    p->btDtlsCancel->setFocus();
    QTest::mouseClick(p->btDtlsCancel, Qt::LeftButton);
    addOrder();
    QCOMPARE(QApplication::focusWidget(), p->dbleClntNm->edit());
    // The text goes to whatever widget has the focus; it must land in the name edit and be stored.
    typeText(QApplication::focusWidget(), QStringLiteral("Петров"));
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    QCOMPARE(stored("SELECT ClntNm FROM Dvc WHERE DvcID = (SELECT max(DvcID) FROM Dvc)").toString(),
             QStringLiteral("Петров"));
    addOrder();
    QCOMPARE(QApplication::focusWidget(), p->dbleClntNm->edit());
    QTest::mouseClick(p->btDtlsCancel, Qt::LeftButton);
}

// The customer book opens on the row of the customer the order's fields show.
void TestDetailsPage::customerBookOpensAtTheOrdersCustomer() {
    TDetailsPage* p = page();
    TfrmHdBk* frmHdBk = m_fx->main()->frmHdBk;
    QStringList opened;
    // Records the name in the row of the book grid's current index when the book opens, then
    // cancels the book.
    auto arm = [&] {
        whenShown(frmHdBk, [frmHdBk, &opened] {
            const QModelIndex current = frmHdBk->dbg->currentIndex();
            opened << frmHdBk->dbg->model()->index(current.row(), 0).data().toString();
            QTest::mouseClick(frmHdBk->btCancel, Qt::LeftButton);
        });
    };
    // The book's cursor is moved to its first row, so the row found must come from the order's
    // fields, not from where the book was left.
    m_fx->dm().books.tbClnt.first();
    editOrder(1);
    arm();
    QTest::mouseClick(p->btClntFromHB, Qt::LeftButton);
    p->dbleClntNm->edit()->selectAll();
    typeText(p->dbleClntNm->edit(), QStringLiteral("Иванов Пётр"));
    arm();
    QTest::mouseClick(p->btClntFromHB, Qt::LeftButton);
    // The stored customer is found first, then the typed name.
    QCOMPARE(opened, (QStringList{QStringLiteral("Петрова Анна"), QStringLiteral("Иванов Пётр")}));
    QTest::mouseClick(p->btDtlsCancel, Qt::LeftButton);
}

void TestDetailsPage::notesWrapTheirLines() {
    // The tail is one 200-letter word with no spaces, so it can be broken only by wrapping
    // anywhere.
    const QString note = QStringLiteral("Камень в оправе шатается, клиент просит проверить все крапана и ") +
                         QString(200, u'ж');
    m_fx->db().raw().exec(QStringLiteral("UPDATE Dvc SET Nts = '%1' WHERE DvcID = 1").arg(note));
    m_fx->dm().orderList.qrLst.refresh();
    TDetailsPage* p = page();
    editOrder(1);
    QCOMPARE(p->dbmNts->toPlainText(), note);
    // More than 2 lines in the first block and no horizontal scroll range show that the text wraps
    // rather than scrolls.
    QVERIFY(p->dbmNts->document()->firstBlock().layout()->lineCount() > 2);
    QCOMPARE(p->dbmNts->horizontalScrollBar()->maximum(), 0);
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    QCOMPARE(stored("SELECT Nts FROM Dvc WHERE DvcID = 1").toString(), note);
}

// ---------------------------------------------------------------- typing in the lines

void TestDetailsPage::lineCommands() {
    // Every command keeps the typed text except a delete answered Yes, which removes the very line
    // typed into.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("kept"); // false: the command deletes the line typed into
    for (const char* command :
         {"add, nothing chosen", "add, a row chosen", "edit", "delete, answered No", "OK", "another tab",
          "money tab", "another page", "another row", "closing the window"})
        QTest::newRow(command) << QString::fromLatin1(command) << true;
    QTest::newRow("delete, answered Yes") << QStringLiteral("delete, answered Yes") << false;
}

void TestDetailsPage::typeThenRun(TLinesGrid* grid, int column, const QString& text, const QString& command,
                                  const QString& table, int otherRow, QWidget* otherTab) {
    TDetailsPage* p = page();
    // The editor is opened on the given column of the current line and the text is typed, but it
    // is not committed.
    grid->setSelectedColumn(column);
    grid->setFocus();
    grid->setEditorMode(true);
    QVERIFY(grid->editorMode());
    auto* editor = qobject_cast<QLineEdit*>(grid->editor());
    QVERIFY(editor);
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, text);
    // The editor is still open, so whatever the command does must take the pending text along.
    QVERIFY(grid->editorMode());

    const bool works = grid == p->dbgWrk;
    if (command.startsWith("add")) {
        // An add with a row chosen adds work 2 or material 12; otherwise the book is cancelled.
        chooseInTree(table, command == "add, a row chosen" ? (works ? 2 : 12) : 0);
        QTest::mouseClick(works ? p->btAddTMCWrk : p->btAddTMC, Qt::LeftButton);
    } else if (command == "edit") {
        QTest::mouseClick(works ? p->btEdtTMCWrk : p->btEdtTMC, Qt::LeftButton);
    } else if (command.startsWith("delete")) {
        m_fx->dialogs().answer(command.endsWith("Yes") ? core::Dialogs::Yes : core::Dialogs::No);
        QTest::mouseClick(works ? p->btDelTMCWrk : p->btDelTMC, Qt::LeftButton);
    } else if (command == "OK") {
        QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    } else if (command == "another tab") {
        clickTab(p->pcDtls, otherTab);
    } else if (command == "money tab") {
        clickTab(p->pcDtls, p->tsDtlsMny);
    } else if (command == "another page") {
        clickTab(m_fx->main()->pcMain, m_fx->main()->tsCsh);
    } else if (command == "another row") {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(otherRow, 1)).center());
    } else if (command == "closing the window") {
        m_fx->main()->close();
    }
    // When the command leaves the page shown, OK confirms the order. A closed window or another
    // main page needs no OK.
    if (m_fx->main()->isVisible() && m_fx->main()->pcMain->currentWidget() == p)
        QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
}

// Lines 1 (gold, its received quantity typed) and 2 (a stone) of order 1.
void TestDetailsPage::materialTypingReachesTheLine_data() {
    lineCommands();
}

void TestDetailsPage::materialTypingReachesTheLine() {
    QFETCH(QString, command);
    QFETCH(bool, kept);
    Connection& raw = m_fx->db().raw();
    raw.exec("INSERT INTO TMCDoc (TMCDocID, Dvc, N) VALUES (1, 1, 'S-19-0001')");
    raw.exec("INSERT INTO TMCMv (TMCMvID, TMCDoc, TMC, Loss) VALUES (1, 1, 10, 7)");
    raw.exec("INSERT INTO TMCMv (TMCMvID, TMCDoc, TMC, IQnt, IBQnt, Loss, Qnt, BQnt, InArt) VALUES "
             "(2, 1, 11, 3, 0.6, 0, 3, 0.6, 0.6)");
    editOrder(1);
    QVERIFY(m_fx->dm().order.qrDvc_TMCMv.locate("TMCMvID", 1));
    const int other = m_fx->dm().order.qrDvc_TMCMv.findRow("TMCMvID", 2);
    typeThenRun(page()->dbgTMC, 2, QStringLiteral("10,7"), command, "TMC", other, page()->tsWrkTMC);
    // Only the delete commands ask a question.
    QVERIFY(m_fx->dialogs().count() == (command.startsWith("delete") ? 1 : 0));
    if (!kept) {
        QCOMPARE(stored("SELECT count(*) FROM TMCMv WHERE TMCMvID = 1").toInt(), 0);
        QCOMPARE(stored("SELECT IQnt FROM TMCMv WHERE TMCMvID = 2").toDouble(), 3.0);
        return;
    }
    // The quantity with what it fills: the grams, the quantity written off and the part in the article.
    const QString line = QStringLiteral(" FROM TMCMv WHERE TMCMvID = 1");
    // 10,7 typed fills the grams (10,7), the written-off quantity (10,7) and the grams in the
    // article (10,7 / 1,07 = 10,0).
    QCOMPARE(stored("SELECT IQnt" + line).toDouble(), 10.7);
    QCOMPARE(stored("SELECT IBQnt" + line).toDouble(), 10.7);
    QCOMPARE(stored("SELECT Qnt" + line).toDouble(), 10.7);
    QCOMPARE(stored("SELECT InArt" + line).toDouble(), 10.0);
    QCOMPARE(stored("SELECT IQnt FROM TMCMv WHERE TMCMvID = 2").toDouble(), 3.0);
}

// Lines 1 (soldering, its quantity typed) and 2 (engraving) of order 1.
void TestDetailsPage::workTypingReachesTheLine_data() {
    lineCommands();
}

void TestDetailsPage::workTypingReachesTheLine() {
    QFETCH(QString, command);
    QFETCH(bool, kept);
    // Soldering and engraving with quantity 1 each; none is marked, so no sketch step runs.
    m_fx->db().raw().exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Foto, Qnt, Prc) VALUES "
                          "(1, 1, 1, 0, 1, 1500000), (2, 1, 2, 0, 1, 15000000)");
    editOrder(1);
    clickTab(page()->pcDtls, page()->tsWrkTMC);
    QVERIFY(m_fx->dm().order.qrDvc_Wrk.locate("DvcWrkID", 1));
    const int other = m_fx->dm().order.qrDvc_Wrk.findRow("DvcWrkID", 2);
    typeThenRun(page()->dbgWrk, 2, QStringLiteral("3"), command, "Wrk", other, page()->tsDtlsTMC);
    QVERIFY(m_fx->dialogs().count() == (command.startsWith("delete") ? 1 : 0));
    if (!kept) {
        QCOMPARE(stored("SELECT count(*) FROM DvcWrk WHERE DvcWrkID = 1").toInt(), 0);
        return;
    }
    // The quantity 3 typed into the soldering is stored, and the engraving keeps 1.
    QCOMPARE(stored("SELECT Qnt FROM DvcWrk WHERE DvcWrkID = 1").toDouble(), 3.0);
    QCOMPARE(stored("SELECT Qnt FROM DvcWrk WHERE DvcWrkID = 2").toDouble(), 1.0);
}

// ---------------------------------------------------------------- what is stored stays

void TestDetailsPage::openingAndConfirmingKeepsLongTexts_data() {
    // The texts the page shows in edits and the notes memo, each tried on its own.
    QTest::addColumn<QString>("column");
    for (const char* column : {"ClntNm", "ClntAdr", "ClntTel", "DvcNm", "Nts"})
        QTest::newRow(column) << QString::fromLatin1(column);
}

// Imported or pasted data may hold texts longer than a line edit takes (32 767 characters): an order
// merely opened and confirmed keeps them whole, as does one where only another field was typed in.
void TestDetailsPage::openingAndConfirmingKeepsLongTexts() {
    QFETCH(QString, column);
    // 100 000 copies of one letter and a distinct tail, so any cut at an edit's limit loses the
    // tail and fails the comparison.
    const QString longText = QString(100000, QChar(0x0416)) + QStringLiteral("конец");
    m_fx->db().raw().exec(QStringLiteral("UPDATE Dvc SET %1 = :t WHERE DvcID = 2").arg(column),
                          {{"t", longText}});
    m_fx->dm().orderList.qrLst.refresh();
    const QString read = QStringLiteral("SELECT %1 FROM Dvc WHERE DvcID = 2").arg(column);
    TDetailsPage* p = page();
    editOrder(2);
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    QCOMPARE(stored(read).toString(), longText);

    editOrder(2);
    // The other field typed into is the device name, or the number when the long text is the
    // device name itself.
    TDBEdit* other = column == "DvcNm" ? p->dbeDocN : p->dbeDvcNm;
    other->setFocus();
    other->selectAll();
    typeText(other, QStringLiteral("Кулон"));
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    QCOMPARE(stored(read).toString(), longText);
    QCOMPARE(m_fx->dialogs().count(), 0);
}

// Money reads alike in the works grid, the add menu and the link texts of the money tab.
void TestDetailsPage::moneyReadsAsMoney() {
    // Soldering is 2 at 3000 (30000000) and engraving 1 at 1250,50 (12505000), both in
    // ten-thousandths.
    m_fx->db().raw().exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Foto, Qnt, Prc) VALUES "
                          "(1, 1, 1, 0, 2, 30000000), (2, 1, 2, 0, 1, 12505000)");
    // A cash entry of −3000 tied to the soldering line, not to the order.
    m_fx->db().raw().exec("INSERT INTO Csh (CshID, Dvc, DvcWrk, Dt, Amt) VALUES "
                          "(1, NULL, 1, '2019-09-13T10:00:00', -30000000)");
    TDetailsPage* p = page();
    editOrder(1);
    clickTab(p->pcDtls, p->tsWrkTMC);
    QAbstractItemModel* works = p->dbgWrk->model();
    const int soldering = m_fx->dm().order.qrDvc_Wrk.findRow("DvcWrkID", 1);
    const int engraving = m_fx->dm().order.qrDvc_Wrk.findRow("DvcWrkID", 2);
    // Column 3 shows the price and column 4 the sum, 2 × 3000 = 6000, both with a space between
    // thousands and two decimals.
    QCOMPARE(works->index(soldering, 3).data().toString(), QStringLiteral("3 000,00"));
    QCOMPARE(works->index(soldering, 4).data().toString(), QStringLiteral("6 000,00"));
    QCOMPARE(works->index(engraving, 3).data().toString(), QStringLiteral("1 250,50"));
    clickTab(p->pcDtls, p->tsDtlsMny);
    QStringList items;
    for (const QAction* a : p->tsDtlsMny->pmAddDtlsMny->actions())
        items << a->text();
    QVERIFY(items.contains(QStringLiteral("Пайка (2x3 000,00)")));
    QVERIFY(items.contains(QStringLiteral("Гравировка (1x1 250,50)")));
    QAbstractItemModel* money = p->tsDtlsMny->dbgDtlsCsh->model();
    QCOMPARE(money->index(0, TMoneyGrid::AmountColumn).data().toString(), QStringLiteral("-3 000,00"));
    QCOMPARE(money->index(0, TMoneyGrid::LinkColumn).data().toString(),
             QStringLiteral("Работа этой квитанции: Пайка (2x3 000,00)"));
    // Typing takes the plain form; the cell then reads as money again.
    p->tsDtlsMny->dbgDtlsCsh->EditAmount();
    auto* editor = qobject_cast<QLineEdit*>(p->tsDtlsMny->dbgDtlsCsh->editor());
    QVERIFY(editor);
    // The editor shows the plain form: no thousands separator and no zero decimals.
    QCOMPARE(editor->text(), QStringLiteral("-3000"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1250,5"));
    QTest::keyClick(p->tsDtlsMny->dbgDtlsCsh->editor(), Qt::Key_Return);
    QTRY_COMPARE(m_fx->dm().order.qrDvc_Csh.state(), DatasetState::Browse);
    // 1250,5 is stored as 12505000 and shown as 1 250,50.
    QCOMPARE(stored("SELECT Amt FROM Csh WHERE CshID = 1").toLongLong(), 12505000LL);
    QCOMPARE(money->index(0, TMoneyGrid::AmountColumn).data().toString(), QStringLiteral("1 250,50"));
}

namespace {

// A gold line of order 1 whose grams all follow its 5,25 received (loss 7 %).
void insertGoldLine(Connection& raw) {
    raw.exec("INSERT INTO TMCDoc (TMCDocID, Dvc, N) VALUES (1, 1, 'S-19-0001')");
    raw.exec("INSERT INTO TMCMv (TMCMvID, TMCDoc, TMC, IQnt, IBQnt, Loss, Qnt, BQnt, InArt, PrcOut) VALUES "
             "(1, 1, 10, 5.25, 5.25, 7, 5.25, 5.25, 4.91, 1000)");
}

// Types into a cell of the current line and saves it with Enter.
void typeInCell(TLinesGrid* grid, int column, const QString& text) {
    // The grid is focused before the column is chosen and the editor opened, so the editor opens
    // in the grid that has the focus.
    grid->setFocus();
    grid->setSelectedColumn(column);
    grid->setEditorMode(true);
    auto* editor = qobject_cast<QLineEdit*>(grid->editor());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The value is written and the row saved a moment later, in the event queue.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QTRY_COMPARE(grid->dataSet()->state(), DatasetState::Browse);
}

} // namespace

// A quantity or weight below 0 is refused with a message where it is typed: the line keeps its stored
// values, and the grams keep following the quantity stored.
void TestDetailsPage::negativeAmountsRefused_data() {
    // The grid column of each quantity with the field it writes, for a table of refusals.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("field");
    QTest::newRow("received quantity") << 2 << "IQnt";
    QTest::newRow("received grams") << 4 << "IBQnt";
    QTest::newRow("written-off quantity") << 6 << "Qnt";
    QTest::newRow("written-off grams") << 8 << "BQnt";
    QTest::newRow("grams in the article") << 9 << "InArt";
}

void TestDetailsPage::negativeAmountsRefused() {
    QFETCH(int, column);
    QFETCH(QString, field);
    insertGoldLine(m_fx->db().raw());
    editOrder(1);
    TLinesGrid* grid = page()->dbgTMC;
    // −5 is typed into the cell and saved with Enter, as a user would.
    typeInCell(grid, column, QStringLiteral("-5"));
    // One message saying the value cannot be negative.
    QCOMPARE(m_fx->dialogs().count(), 1);
    QVERIFY2(m_fx->dialogs().texts()[0].contains(QStringLiteral("не может быть отрицательным")),
             qPrintable(m_fx->dialogs().texts()[0]));
    // The cell still holds the stored value, 4,91 for the article grams and 5,25 for every other
    // field.
    QCOMPARE(grid->model()->index(0, column).data(Qt::EditRole).toString(),
             field == "InArt" ? QStringLiteral("4,91") : QStringLiteral("5,25"));
    QTest::mouseClick(page()->btDtlsOK, Qt::LeftButton);
    const QString line = QStringLiteral(" FROM TMCMv WHERE TMCMvID = 1");
    // After OK all four quantities stay 5,25 and the article grams 4,91.
    for (const char* f : {"IQnt", "IBQnt", "Qnt", "BQnt"})
        QCOMPARE(stored(QStringLiteral("SELECT %1").arg(QLatin1String(f)) + line).toDouble(), 5.25);
    QCOMPARE(stored("SELECT InArt" + line).toDouble(), 4.91);
    // A quantity of 0 is taken, and its grams follow it.
    editOrder(1);
    // 0 is accepted. The message count stays 1, the refusal above, so no new message was shown.
    typeInCell(grid, 2, QStringLiteral("0"));
    QCOMPARE(m_fx->dialogs().count(), 1);
    QTest::mouseClick(page()->btDtlsOK, Qt::LeftButton);
    // The received grams follow the quantity down to 0.
    QCOMPARE(stored("SELECT IBQnt" + line).toDouble(), 0.0);
}

// Raising the weight received after the weight written off was filled leaves grams in no column: the
// line's grams cells are marked with the difference, and the sums under the grid say so; writing the
// same off again balances the line.
void TestDetailsPage::gramsThatDoNotAddUpAreMarked() {
    insertGoldLine(m_fx->db().raw());
    TDetailsPage* p = page();
    editOrder(1);
    // The balance panel is found as a child of the materials tab; it must be shown.
    auto* balance = p->tsDtlsTMC->findChild<TGramsBalance*>();
    QVERIFY(balance && balance->isVisible());
    TLinesGrid* grid = p->dbgTMC;
    QAbstractItemModel* model = grid->model();
    // The seeded line balances: no line is counted and no cell is marked.
    QCOMPARE(balance->balance().unbalancedLines, 0);
    QVERIFY(grid->cellMark(model->index(0, 4)).isEmpty());
    QVERIFY(balance->text().contains(QStringLiteral("получено 5,25; списано 5,25")));

    // 6,5 received makes the received grams follow, while the written-off grams stay 5,25. That
    // leaves 6,5 − 5,25 = 1,25 g in no column.
    typeInCell(grid, 2, QStringLiteral("6,5"));
    QCOMPARE(m_fx->dm().order.qrDvc_TMCMv.field("BQnt").asFloat(), 5.25);
    QTRY_COMPARE(balance->balance().unbalancedLines, 1);
    QCOMPARE(balance->balance().unaccounted, 1.25);
    QVERIFY2(balance->text().contains(QStringLiteral("1,25 г получено сверх списанного")),
             qPrintable(balance->text()));
    // The grams columns carry the mark, while the name and quantity columns stay unmarked.
    for (int column : {4, 8, 9, 10, 11})
        QVERIFY2(grid->cellMark(model->index(0, column)).contains(QStringLiteral("1,25 г получено сверх")),
                 qPrintable(QString::number(column)));
    for (int column : {0, 2, 5, 6})
        QVERIFY(grid->cellMark(model->index(0, column)).isEmpty());
    // The mark is the cell's tooltip.
    const QRect cell = grid->visualRect(model->index(0, 8));
    // A tooltip event on column 8 must show the mark text.
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid->viewport(), &help);
    QTRY_VERIFY(QToolTip::text().contains(QStringLiteral("1,25 г получено сверх")));
    // Hidden so that the tooltip does not outlive the test.
    QToolTip::hideText();

    // Stored, the line is marked when the order is opened again.
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
    // Reopened, the stored line is counted as unbalanced again.
    editOrder(1);
    QTRY_COMPARE(balance->balance().unbalancedLines, 1);
    QVERIFY(!grid->cellMark(model->index(0, 10)).isEmpty());
    // Writing off 6,5 as well balances the line: 6,5 written off and no marks left.
    typeInCell(grid, 6, QStringLiteral("6,5"));
    QTRY_COMPARE(balance->balance().unbalancedLines, 0);
    QCOMPARE(balance->balance().writtenOff(), 6.5);
    QVERIFY(grid->cellMark(model->index(0, 4)).isEmpty());
    QVERIFY(!balance->text().contains(QStringLiteral("Не сходятся")));
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
}

// The totals under the money entries follow the works, the materials and the entries as they change.
void TestDetailsPage::moneyTotalsFollowTheOrder() {
    insertGoldLine(m_fx->db().raw()); // 5,25 at 1 000: 5 250,00
    // Soldering 2 × 150 = 300 plus engraving 1250,50 gives works of 1550,50.
    m_fx->db().raw().exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Foto, Qnt, Prc) VALUES "
                          "(1, 1, 1, 0, 2, 1500000), (2, 1, 2, 0, 1, 12505000)");
    // 3000 paid, tied to the order itself.
    m_fx->db().raw().exec(
        "INSERT INTO Csh (CshID, Dvc, Dt, Amt) VALUES (1, 1, '2019-09-13T10:00:00', 30000000)");
    TDetailsPage* p = page();
    editOrder(1);
    clickTab(p->pcDtls, p->tsDtlsMny);
    TMoneyTotals* totals = p->tsDtlsMny->pnlMoneyTotals;
    QVERIFY(totals->isVisible());
    // True when all five labels show the given texts.
    auto shows = [totals](const char* works, const char* materials, const char* paid, const char* caption,
                          const char* due) {
        return totals->lbWorksTotal->text() == QString::fromUtf8(works) &&
               totals->lbMaterialsTotal->text() == QString::fromUtf8(materials) &&
               totals->lbPaid->text() == QString::fromUtf8(paid) &&
               totals->lbDueCaption->text() == QString::fromUtf8(caption) &&
               totals->lbDue->text() == QString::fromUtf8(due);
    };
    // Due: 1550,50 + 5250,00 − 3000,00 = 3800,50.
    QTRY_VERIFY2(shows("1 550,50", "5 250,00", "3 000,00", "К оплате:", "3 800,50"),
                 qPrintable(totals->lbDue->text()));
    // Paid for a work line: the entry counts whatever it is tied to.
    addMoney(QStringLiteral("Гравировка (1x1 250,50)"), QStringLiteral("4000"));
    // 7000 paid against 6800,50 is an overpayment of 199,50. An entry tied to a work line counts
    // the same as one tied to the order.
    QTRY_VERIFY2(shows("1 550,50", "5 250,00", "7 000,00", "Переплата:", "199,50"),
                 qPrintable(totals->lbDue->text()));
    // Another quantity of a work, and a material line deleted.
    clickTab(p->pcDtls, p->tsWrkTMC);
    QVERIFY(m_fx->dm().order.qrDvc_Wrk.locate("DvcWrkID", 1));
    // Soldering quantity 3 makes works 450 + 1250,50 = 1700,50.
    typeInCell(p->dbgWrk, 2, QStringLiteral("3"));
    clickTab(p->pcDtls, p->tsDtlsTMC);
    m_fx->dialogs().answer(core::Dialogs::Yes);
    QTest::mouseClick(p->btDelTMC, Qt::LeftButton);
    clickTab(p->pcDtls, p->tsDtlsMny);
    // With the gold line deleted, materials fall to 0. The overpayment becomes 7000 − 1700,50 =
    // 5299,50.
    QTRY_VERIFY2(shows("1 700,50", "0,00", "7 000,00", "Переплата:", "5 299,50"),
                 qPrintable(totals->lbDue->text()));
    QTest::mouseClick(p->btDtlsOK, Qt::LeftButton);
}

// Creates the QApplication and runs every slot, each data row between init and cleanup.
QTEST_MAIN(TestDetailsPage)
#include "test_detailspage.moc"
