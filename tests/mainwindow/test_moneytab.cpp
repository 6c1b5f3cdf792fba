// The money tab of an order, hosted as the details page hosts it, driven through its real widgets on a
// real database.
#include "app/frm_wait.h"
#include "core/imagelist.h"
#include "data/dm.h"
#include "mainwindow/cashpage.h"
#include "mainwindow/detailspage.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/linesgrid.h"
#include "mainwindow/listpage.h"
#include "mainwindow/moneygrid.h"
#include "mainwindow/moneytab.h"
#include "mainwindowfixture.h"
#include "rules/datetimeformat.h"
#include "typing.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace data;
using namespace db;
using namespace mainwindow;
using namespace rules;

// Drives the money tab of the details page over a database holding one Dvc row with DvcID 1. It
// checks how the tab's add menu and MoneyLinks are built from the order's material and work lines,
// how a menu item starts a new Csh row tied to exactly one link, and how a typed amount and note
// survive each way of leaving the entry. seedLines adds lines only when a test asks for them, and
// showMoneyTab opens the line datasets and selects the tab the way the details page does, which is
// what makes the tab build its menu. Leaving the tab empties the menu and MoneyLinks and closes
// Csh. Each showing builds them again. Amounts are stored multiplied by 10000, so a typed 1000 is
// checked as 10000000.
class TestMoneyTab : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addMenuMirrorsTheLines_data();
    void addMenuMirrorsTheLines();
    void itemTiesTheNewEntry_data();
    void itemTiesTheNewEntry();
    void itemsWithoutALinkDoNothing();
    void pendingOrderAndLinesAreSavedFirst();
    void menuIsRebuiltAtEveryShowing();
    void cashBookShowsEntriesMadeHere();
    void entryBeingTypedOnLeavingTheTab();
    void noInsertionThroughTheGrid();
    void typingReachesTheEntry_data();
    void typingReachesTheEntry();

private:
    void seedLines(bool materials, bool works);
    void showMoneyTab();
    QStringList menuCaptions() const;
    QAction* menuItem(const QString& caption) const;
    TMoneyGrid* grid() const { return m_tab->dbgDtlsCsh; }

    std::unique_ptr<MainWindowFixture> m_fx;
    TfrmWait* m_wait = nullptr;
    // These widgets are owned by the main window, so the raw pointers hold only between init and
    // cleanup.
    QTabWidget* m_pcDtls = nullptr;
    QWidget* m_materialsTab = nullptr;
    TMoneyTab* m_tab = nullptr;
};

// Expected menu captions. A material item shows its IQnt with + and its Qnt with -, each with the
// unit. A work item shows quantity x price, with a decimal comma and thousands separated by a
// space.
const QString OrderItem = QStringLiteral("Без привязки к материалу или работе");
const QString Gold = QStringLiteral("ДМ->Золото 585 ( +10,7грамм; -2грамм)");
const QString Silver = QStringLiteral("ДМ->Серебро 925 ( +3грамм; -3грамм)");
const QString Soldering = QStringLiteral("Пайка (2x150,00)");
const QString Engraving = QStringLiteral("Гравировка (1x1 500,00)");

void TestMoneyTab::init() {
    m_fx = std::make_unique<MainWindowFixture>();
    // The order's key is fixed at 1 so that the expected Csh conditions and the MoneyLinks ids can
    // name it.
    m_fx->db().raw().exec(
        "INSERT INTO Dvc (DvcID, N, Dt, LSts) VALUES (1, '19-0001', '2019-09-13T00:00:00', 1)");
    QVERIFY(m_fx->open([this](TfrmMain* main) {
        m_wait = new TfrmWait(main);
        m_wait->serveWaits(m_fx->waits());
    }));
    // The details page's tabs: the materials tab first, as it is when the page opens.
    m_pcDtls = m_fx->main()->tsDtls->pcDtls;
    m_materialsTab = m_fx->main()->tsDtls->tsDtlsTMC;
    m_tab = m_fx->main()->tsDtls->tsDtlsMny;
}

void TestMoneyTab::cleanup() {
    m_wait = nullptr;
    m_fx.reset();
}

// Two material lines and two work lines of order 1, as asked.
void TestMoneyTab::seedLines(bool materials, bool works) {
    Connection& raw = m_fx->db().raw();
    if (materials) {
        // The parent of the two metals is the existing TMC row with ClsID -3, which the test looks
        // up rather than creates.
        const QVariant metals = raw.scalar("SELECT TMCID FROM TMC WHERE ClsID = -3");
        raw.exec("INSERT INTO Unt (UntID, UntNm) VALUES (1, 'грамм')");
        raw.exec("INSERT INTO TMC (TMCID, TMCNm, UpID, IsFld, Unt, Ratio) VALUES "
                 "(100, 'Золото 585', :m, 0, 1, 0.585), (101, 'Серебро 925', :m, 0, 1, 0.925)",
                 {{"m", metals}});
        // Material lines hang off a TMCDoc row of order 1, while work lines point at the order
        // directly through DvcWrk.Dvc.
        raw.exec("INSERT INTO TMCDoc (TMCDocID, Dvc, N) VALUES (1, 1, 'S-19-0001')");
        raw.exec("INSERT INTO TMCMv (TMCMvID, TMCDoc, TMC, IQnt, Qnt) VALUES (1, 1, 100, 10.7, 2), "
                 "(2, 1, 101, 3, 3)");
    }
    if (works) {
        raw.exec("INSERT INTO Wrk (WrkID, WrkNm, WrkPrc, UpID, IsFld) VALUES (1, 'Пайка', 150, 0, 0), "
                 "(2, 'Гравировка', 1500, 0, 0)");
        // Prc is stored times 10000: 1500000 shows as 150,00 and 15000000 as 1 500,00, which gives
        // the Soldering and Engraving captions.
        raw.exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Foto, Qnt, Prc) VALUES (1, 1, 1, 0, 2, 1500000), "
                 "(2, 1, 2, 0, 1, 15000000)");
    }
    // The book datasets were loaded before these rows were inserted through the raw connection, so
    // they are refreshed to see them.
    m_fx->dm().books.tbTMC.refresh();
    m_fx->dm().books.tbUnt.refresh();
    m_fx->dm().books.tbWrk.refresh();
}

// As the details page does: the order's lines are open, then the money tab is chosen.
void TestMoneyTab::showMoneyTab() {
    // The line datasets are opened by hand, as the details page would, before the money tab is
    // selected and reads them.
    for (Dataset* ds : std::initializer_list<Dataset*>{
             &m_fx->dm().order.qrDvc_TMCDoc, &m_fx->dm().order.qrDvc_TMCMv, &m_fx->dm().order.qrDvc_Wrk})
        ds->open();
    m_fx->main()->pcMain->setCurrentWidget(m_fx->main()->tsDtls);
    m_pcDtls->setCurrentWidget(m_tab);
    // Lets any queued work from the tab change finish before a test inspects the menu.
    QCoreApplication::processEvents();
}

// The add menu's captions, separators as "-".
QStringList TestMoneyTab::menuCaptions() const {
    QStringList out;
    for (const QAction* a : m_tab->pmAddDtlsMny->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Matches the whole caption exactly and returns null when no item has it.
QAction* TestMoneyTab::menuItem(const QString& caption) const {
    for (QAction* a : m_tab->pmAddDtlsMny->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

void TestMoneyTab::addMenuMirrorsTheLines_data() {
    QTest::addColumn<bool>("materials");
    QTest::addColumn<bool>("works");
    QTest::addColumn<bool>("filtered"); // the grids' quick filters hide a line of each
    QTest::addColumn<QStringList>("captions");
    // With no lines, the menu still offers the order item followed by one separator. A second
    // separator follows the material items only when there are any, and none follows the works.
    QTest::newRow("no lines") << false << false << false << QStringList{OrderItem, "-"};
    QTest::newRow("materials only") << true << false << false
                                    << QStringList{OrderItem, "-", Gold, Silver, "-"};
    QTest::newRow("works only") << false << true << false
                                << QStringList{OrderItem, "-", Soldering, Engraving};
    QTest::newRow("both") << true << true << false
                          << QStringList{OrderItem, "-", Gold, Silver, "-", Soldering, Engraving};
    QTest::newRow("both, grids filtered")
        << true << true << true << QStringList{OrderItem, "-", Gold, Silver, "-", Soldering, Engraving};
}

void TestMoneyTab::addMenuMirrorsTheLines() {
    QFETCH(bool, materials);
    QFETCH(bool, works);
    QFETCH(bool, filtered);
    QFETCH(QStringList, captions);
    seedLines(materials, works);
    showMoneyTab();
    if (filtered) {
        // Lines a grid's filter hides are offered all the same: the menu is made anew on the next showing.
        m_pcDtls->setCurrentWidget(m_materialsTab);
        TDetailsPage* page = m_fx->main()->tsDtls;
        // The gold line by its quantity received, the soldering by its name.
        page->dbgTMC->showQuickFilter();
        // Column 2 filtered by '10' keeps gold, whose IQnt is 10.7, and drops silver's 3. The
        // works filtered by 'Пайка' keep only soldering.
        page->dbgTMC->setQuickFilterText(2, QStringLiteral("10"));
        page->dbgWrk->showQuickFilter();
        page->dbgWrk->setQuickFilterText(0, QStringLiteral("Пайка"));
        // Each line dataset is down to one record, so the filters act on the very datasets the
        // menu reads, and the full captions below show that the menu still lists both lines of
        // each.
        QCOMPARE(m_fx->dm().order.qrDvc_TMCMv.recordCount(), 1);
        QCOMPARE(m_fx->dm().order.qrDvc_Wrk.recordCount(), 1);
        m_pcDtls->setCurrentWidget(m_tab);
        QCoreApplication::processEvents();
    }
    // Showing the tab opens the order's Csh dataset.
    QVERIFY(m_fx->dm().order.qrDvc_Csh.isActive());
    QCOMPARE(menuCaptions(), captions);
    // Separators carry -2; each other item the index of its link, with the picture of its kind.
    const QList<QAction*> items = m_tab->pmAddDtlsMny->actions();
    // link counts only non-separator items, so it equals each item's index into MoneyLinks.
    int link = 0;
    for (const QAction* a : items) {
        if (a->isSeparator()) {
            QCOMPARE(a->data().toInt(), TMoneyTab::SeparatorTag);
            continue;
        }
        QCOMPARE(a->data().toInt(), link);
        const MoneyLink& l = m_tab->MoneyLinks[size_t(link)];
        const int picture = 7 + l.Kind;
        // QIcon has no equality, so the icons are compared as 16x16 images.
        QCOMPARE(a->icon().pixmap(16, 16).toImage(), core::ImgLstIcon(picture).pixmap(16, 16).toImage());
        ++link;
    }
    QCOMPARE(int(m_tab->MoneyLinks.size()), link);
    QCOMPARE(m_tab->MoneyLinks[0].Kind, quint8(MoneyLink::Order));
    QCOMPARE(m_tab->MoneyLinks[0].Id, qint64(1));
    // MoneyLinks skips separators: 0 is the order, 1 and 2 are TMCMv rows 1 and 2, and 3 and 4 are
    // DvcWrk rows 1 and 2.
    if (materials && works) {
        QCOMPARE(m_tab->MoneyLinks[2].Kind, quint8(MoneyLink::MaterialLine));
        QCOMPARE(m_tab->MoneyLinks[2].Id, qint64(2));
        QCOMPARE(m_tab->MoneyLinks[3].Kind, quint8(MoneyLink::WorkLine));
        QCOMPARE(m_tab->MoneyLinks[3].Id, qint64(1));
    }
    // The add button pops the menu up.
    QTest::mouseClick(m_tab->btAddDtlsMny, Qt::LeftButton);
    QVERIFY(m_tab->pmAddDtlsMny->isVisible());
    m_tab->pmAddDtlsMny->hide();
}

// stored is a condition added to the Csh count query. Each row checks that exactly one of Dvc,
// TMCMv and DvcWrk is set, and that it names the chosen line.
void TestMoneyTab::itemTiesTheNewEntry_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("stored"); // the one link the stored entry has
    QTest::addColumn<QString>("text");
    QTest::newRow("order") << OrderItem << "Dvc = 1 AND TMCMv IS NULL AND DvcWrk IS NULL"
                           << "Эта квитанция";
    QTest::newRow("material line") << Gold << "Dvc IS NULL AND TMCMv = 1 AND DvcWrk IS NULL"
                                   << "Материал этой квитанции: " + Gold;
    QTest::newRow("work line") << Engraving << "Dvc IS NULL AND TMCMv IS NULL AND DvcWrk = 2"
                               << "Работа этой квитанции: Гравировка (1x1 500,00)";
}

void TestMoneyTab::itemTiesTheNewEntry() {
    QFETCH(QString, item);
    QFETCH(QString, stored);
    QFETCH(QString, text);
    seedLines(true, true);
    showMoneyTab();
    // Triggering the item inserts a Csh row with Dt set to now and puts the grid's editor straight
    // on the amount column.
    menuItem(item)->trigger();
    Dataset& csh = m_fx->dm().order.qrDvc_Csh;
    QCOMPARE(csh.state(), DatasetState::Insert);
    // Allows up to 5 seconds for the clock to move between the insert and this check.
    QVERIFY(qAbs(csh.field("Dt").asDateTime().secsTo(nowDateTime())) < 5);
    // The amount is typed at once.
    QCOMPARE(grid()->selectedColumn(), int(TMoneyGrid::AmountColumn));
    QVERIFY(grid()->editorMode());
    QTest::keyClicks(grid()->editor(), "1000");
    QTest::keyClick(grid()->editor(), Qt::Key_Return);
    // QTRY_COMPARE polls, because the post that follows Return may finish only after keyClick
    // returns.
    QTRY_COMPARE(csh.state(), DatasetState::Browse);
    QCOMPARE(m_fx->db().raw().scalar("SELECT count(*) FROM Csh").toInt(), 1);
    // The typed 1000 is stored as 10000000.
    QCOMPARE(m_fx->db().raw().scalar("SELECT count(*) FROM Csh WHERE Amt = 10000000 AND " + stored).toInt(),
             1);
    // The link column, read at the new row's record number, shows the link as text rather than the
    // stored key.
    QCOMPARE(grid()->model()->index(csh.recNo(), TMoneyGrid::LinkColumn).data().toString(), text);
}

void TestMoneyTab::itemsWithoutALinkDoNothing() {
    showMoneyTab();
    QAction foreign(QStringLiteral("чужой"));
    foreign.setData(5);
    QAction negative(QStringLiteral("минус"));
    negative.setData(-1);
    // Index 1 is the separator after the order item, which is present even with no lines.
    QAction* separator = m_tab->pmAddDtlsMny->actions().at(1);
    QVERIFY(separator->isSeparator());
    // Each sender carries no usable link: the separator's tag, an index of 5 beyond the one order
    // entry in MoneyLinks, -1, an object that is not an action, and null. None of them may start
    // an entry.
    for (QObject* sender : std::initializer_list<QObject*>{separator, &foreign, &negative, m_tab, nullptr})
        m_tab->miAddDtlsMnyClick(sender);
    QCOMPARE(m_fx->dm().order.qrDvc_Csh.state(), DatasetState::Browse);
    QCOMPARE(m_fx->dm().order.qrDvc_Csh.recordCount(), 0);
}

void TestMoneyTab::pendingOrderAndLinesAreSavedFirst() {
    seedLines(true, false);
    showMoneyTab();
    // A changed material line is saved before the menu offers it.
    m_pcDtls->setCurrentWidget(m_materialsTab);
    m_fx->dm().order.qrDvc_TMCMv.edit();
    m_fx->dm().order.qrDvc_TMCMv.field("Nts").setValue(QStringLiteral("проба"));
    // Returning to the money tab posts the pending line edit before the menu is built from it, so
    // the note is in the table.
    m_pcDtls->setCurrentWidget(m_tab);
    QCOMPARE(m_fx->dm().order.qrDvc_TMCMv.state(), DatasetState::Browse);
    QCOMPARE(m_fx->db().raw().scalar("SELECT Nts FROM TMCMv WHERE TMCMvID = 1").toString(),
             QStringLiteral("проба"));
    // A new order is saved and numbered, so its entries are tied to its key.
    m_pcDtls->setCurrentWidget(m_materialsTab);
    Dataset& lst = m_fx->dm().orderList.qrLst;
    // The inserted order has no key yet. Selecting the tab must post and number it so that
    // MoneyLinks[0] can carry its new DvcID.
    lst.insert();
    lst.field("Dt").setValue(todayDateTime());
    lst.field("LSts").setValue(1);
    m_pcDtls->setCurrentWidget(m_tab);
    QCOMPARE(lst.state(), DatasetState::Browse);
    QVERIFY(!lst.field("N").asString().isEmpty());
    const qint64 key = lst.field("DvcID").asLargeInt();
    QVERIFY(key != 1);
    QCOMPARE(m_fx->db().raw().scalar("SELECT count(*) FROM Dvc").toInt(), 2);
    QCOMPARE(m_tab->MoneyLinks[0].Id, key);
    QCOMPARE(menuCaptions(), (QStringList{OrderItem, "-"})); // the new order has no lines yet
}

void TestMoneyTab::menuIsRebuiltAtEveryShowing() {
    seedLines(false, true);
    showMoneyTab();
    QCOMPARE(menuCaptions().size(), 4);
    m_pcDtls->setCurrentWidget(m_materialsTab);
    QVERIFY(m_tab->pmAddDtlsMny->actions().isEmpty());
    QVERIFY(m_tab->MoneyLinks.empty());
    QVERIFY(!m_fx->dm().order.qrDvc_Csh.isActive());
    m_fx->db().raw().exec(
        "INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Foto, Qnt, Prc) VALUES (3, 1, 1, 0, 3, 10000)");
    m_fx->dm().order.qrDvc_Wrk.refresh();
    m_pcDtls->setCurrentWidget(m_tab);
    QCOMPARE(menuCaptions(), (QStringList{OrderItem, "-", Soldering, Engraving, "Пайка (3x1,00)"}));
    // Four links: the order and the three work lines.
    QCOMPARE(m_tab->MoneyLinks.size(), size_t(4));
}

void TestMoneyTab::cashBookShowsEntriesMadeHere() {
    showMoneyTab();
    m_fx->main()->pcMain->setCurrentWidget(m_fx->main()->tsCsh);
    // The cash book starts with no rows.
    QCOMPARE(m_fx->main()->tsCsh->dbgCshAll->model()->rowCount(), 0);
    m_fx->main()->pcMain->setCurrentWidget(m_fx->main()->tsDtls);
    m_pcDtls->setCurrentWidget(m_tab); // the page opens on its materials
    menuItem(OrderItem)->trigger();
    QTest::keyClicks(grid()->editor(), "300");
    QTest::keyClick(grid()->editor(), Qt::Key_Return);
    QTRY_COMPARE(m_fx->dm().order.qrDvc_Csh.state(), DatasetState::Browse);
    m_fx->main()->pcMain->setCurrentWidget(m_fx->main()->tsCsh);
    QAbstractItemModel* book = m_fx->main()->tsCsh->dbgCshAll->model();
    QCOMPARE(book->rowCount(), 1);
    // The 300 typed shows as 300,00. In the cash book the link names the order by its N and Dt
    // instead of the 'Эта квитанция' text that the order's own tab shows.
    QCOMPARE(book->index(0, TMoneyGrid::AmountColumn).data().toString(), QStringLiteral("300,00"));
    QCOMPARE(book->index(0, TMoneyGrid::LinkColumn).data().toString(),
             QStringLiteral("Квитанция № 19-0001 от 13.09.2019"));
}

void TestMoneyTab::entryBeingTypedOnLeavingTheTab() {
    showMoneyTab();
    Dataset& csh = m_fx->dm().order.qrDvc_Csh;
    // Another tab of the order: the entry is saved.
    menuItem(OrderItem)->trigger();
    // Setting the field directly leaves the row in Insert without going through the grid's editor.
    csh.field("Amt").setAsString("500");
    // Leaving for the materials tab posts the entry before Csh closes, so the 500 reaches the
    // table as 5000000.
    m_pcDtls->setCurrentWidget(m_materialsTab);
    QVERIFY(!csh.isActive());
    QCOMPARE(m_fx->db().raw().scalar("SELECT count(*) FROM Csh WHERE Amt = 5000000 AND Dvc = 1").toInt(), 1);
    // The order's page left for another page: the page saves the order with everything typed on it.
    m_pcDtls->setCurrentWidget(m_tab);
    menuItem(OrderItem)->trigger();
    csh.field("Amt").setAsString("700");
    // Leaving the details page saves the entry even though the money tab was still selected.
    m_fx->main()->pcMain->setCurrentWidget(m_fx->main()->tsLst);
    QVERIFY(!csh.isActive());
    QCOMPARE(m_fx->db().raw().scalar("SELECT count(*) FROM Csh WHERE Amt = 7000000 AND Dvc = 1").toInt(), 1);
}

void TestMoneyTab::noInsertionThroughTheGrid() {
    showMoneyTab();
    // disableInsert blocks the grid's own ways of adding a row: Down past the last row, Insert,
    // and typing. With no rows, Edit and Delete have nothing to act on and ask nothing.
    QVERIFY(grid()->disableInsert());
    QTest::keyClick(grid(), Qt::Key_Down);
    QTest::keyClick(grid(), Qt::Key_Insert);
    QTest::keyClicks(grid(), "5");
    QTest::mouseClick(m_tab->btEdtDtlsMny, Qt::LeftButton);
    QTest::mouseClick(m_tab->btDelDtlsMny, Qt::LeftButton);
    QCOMPARE(m_fx->dm().order.qrDvc_Csh.state(), DatasetState::Browse);
    QCOMPARE(m_fx->dm().order.qrDvc_Csh.recordCount(), 0);
    QVERIFY(!grid()->editorMode());
    QCOMPARE(m_fx->dialogs().count(), 0);
}

void TestMoneyTab::typingReachesTheEntry_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("kept"); // false: the command deletes the entry typed into
    for (const char* command : {"add menu", "edit", "delete, answered No", "OK", "another tab",
                                "another page", "another row", "closing the window"})
        QTest::newRow(command) << QString::fromLatin1(command) << true;
    QTest::newRow("delete, answered Yes") << QStringLiteral("delete, answered Yes") << false;
}

// An amount typed, Tab, a note typed with its editor still open: whatever the user does next, the entry
// keeps both. When the order's page is still shown afterwards it is confirmed with OK.
void TestMoneyTab::typingReachesTheEntry() {
    QFETCH(QString, command);
    QFETCH(bool, kept);
    m_fx->db().raw().exec("INSERT INTO Csh (CshID, Dvc, Dt, Amt, Nts) VALUES "
                          "(1, 1, '2019-09-13T10:00:00', 1000000, 'первая'), "
                          "(2, 1, '2019-09-14T10:00:00', 2000000, 'вторая')");
    // The window must be active for the grid's editors to take focus and receive the typed keys.
    m_fx->main()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_fx->main()));
    showMoneyTab();
    Dataset& csh = m_fx->dm().order.qrDvc_Csh;
    // locate makes CshID 1 the current record, so EditAmount opens the editor on its amount.
    QVERIFY(csh.locate("CshID", 1));
    grid()->EditAmount();
    QVERIFY(grid()->editorMode());
    // selectAll makes the typed text replace the stored value instead of being added to it.
    static_cast<QLineEdit*>(grid()->editor())->selectAll();
    // Typed with a decimal comma and checked below as 12505000, that is 1250.5 times 10000.
    QTest::keyClicks(grid()->editor(), "1250,5");
    // Tab moves to the notes column with a new editor open. The note is then left in that open
    // editor, and each command must not lose it.
    QTest::keyClick(grid()->editor(), Qt::Key_Tab);
    QCOMPARE(grid()->selectedColumn(), int(TMoneyGrid::NotesColumn));
    QVERIFY(grid()->editorMode());
    static_cast<QLineEdit*>(grid()->editor())->selectAll();
    typeText(grid()->editor(), QStringLiteral("задаток"));

    TDetailsPage* page = m_fx->main()->tsDtls;
    if (command == "add menu") {
        menuItem(OrderItem)->trigger();
    } else if (command == "edit") {
        QTest::mouseClick(m_tab->btEdtDtlsMny, Qt::LeftButton);
    } else if (command.startsWith("delete")) {
        m_fx->dialogs().answer(command.endsWith("Yes") ? core::Dialogs::Yes : core::Dialogs::No);
        QTest::mouseClick(m_tab->btDelDtlsMny, Qt::LeftButton);
    } else if (command == "OK") {
        QTest::mouseClick(page->btDtlsOK, Qt::LeftButton);
    } else if (command == "another tab") {
        m_pcDtls->setCurrentWidget(m_materialsTab);
    } else if (command == "another page") {
        m_fx->main()->pcMain->setCurrentWidget(m_fx->main()->tsLst);
    } else if (command == "another row") {
        // findRow gives CshID 2's grid row, and clicking its notes cell moves the current record
        // away from the entry being edited.
        const QModelIndex other = grid()->model()->index(csh.findRow("CshID", 2), TMoneyGrid::NotesColumn);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(other).center());
    } else if (command == "closing the window") {
        m_fx->main()->close();
    }
    // When the window is still open on the details page, OK saves the order so the table can be
    // checked. After closing, the window is not visible, and the close itself had to save.
    if (m_fx->main()->isVisible() && m_fx->main()->pcMain->currentWidget() == page)
        QTest::mouseClick(page->btDtlsOK, Qt::LeftButton);

    Connection& raw = m_fx->db().raw();
    QCOMPARE(raw.scalar("SELECT count(*) FROM Csh WHERE CshID = 1").toInt(), kept ? 1 : 0);
    if (kept) {
        QCOMPARE(raw.scalar("SELECT Amt FROM Csh WHERE CshID = 1").toLongLong(), 12505000LL);
        QCOMPARE(raw.scalar("SELECT Nts FROM Csh WHERE CshID = 1").toString(), QStringLiteral("задаток"));
    }
    // The other entry keeps its own note, so the typed text went only to the entry it was typed
    // into.
    QCOMPARE(raw.scalar("SELECT Nts FROM Csh WHERE CshID = 2").toString(), QStringLiteral("вторая"));
    // Only the delete commands ask a question. No other command may raise a dialog.
    QCOMPARE(m_fx->dialogs().count(), command.startsWith("delete") ? 1 : 0);
}

QTEST_MAIN(TestMoneyTab)
#include "test_moneytab.moc"
