// The order list page driven through its real widgets on a real database file.
#include "app/frm_wait.h"
#include "controls/dbgrid.h"
#include "controls/orveldateedit.h"
#include "data/dm.h"
#include "mainwindow/detailspage.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/listpage.h"
#include "mainwindowfixture.h"
#include "rules/datetimeformat.h"
#include "settings/frm_cfg.h"
#include "typing.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace data;
using namespace db;
using namespace mainwindow;
using namespace settings;

// Drives the list page of a main window built by MainWindowFixture over a database that init seeds
// with two ServTp rows and four Dvc rows, and checks the grid, filter widgets, commands and page
// switches through real clicks and keys. Each test gets a fresh fixture from init and loses it in
// cleanup, so no rows, filters or answers carry over between tests. A TfrmWait made inside the
// open callback serves the fixture's waits, which lets tests check that the wait count is back to
// zero and the form hidden after a reload, even one that throws. shownNumbers reads what the grid
// shows, so filter results are compared as N values in display order.
class TestListPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsUnfilteredWithDefaults();
    void textFilterWithEnterAndEsc_data();
    void textFilterWithEnterAndEsc();
    void fieldMenuChangesLabelOnly();
    void serviceFilter();
    void periodFilterIsInclusive();
    void addEditDelete();
    void addOnEmptyListAndCommandsOnEmpty();
    void detailsTabOpensOnlyAnOrder();
    void failedReopenEndsTheWait();
    void settingsButtonOpensTheSettings();

private:
    QStringList shownNumbers() const;
    std::unique_ptr<MainWindowFixture> m_fx;
    TfrmWait* m_wait = nullptr;
};

void TestListPage::init() {
    m_fx = std::make_unique<MainWindowFixture>();
    // Seeded before open, so the list's first load already sees these rows. The four rows differ
    // on purpose: 19-0003 has no phone and no service, 19-0004 has no customer and no phone, and
    // the dates spread across the month, so each filter test has rows to keep and rows to drop.
    m_fx->db().raw().exec("INSERT INTO ServTp (ServTpID, Nm) VALUES (1, 'Ремонт'), (2, 'Изготовление')");
    m_fx->db().raw().exec("INSERT INTO Dvc (N, Dt, ClntNm, ClntTel, ServTp, LSts) VALUES "
                          "('19-0001', '2019-09-01T00:00:00', 'Иванов Пётр', '+7 916 000', 1, 1), "
                          "('19-0002', '2019-09-10T00:00:00', 'Сидорова', '+7 905 111', 1, 1), "
                          "('19-0003', '2019-09-20T00:00:00', 'ИВАНОВА АННА', NULL, NULL, 1), "
                          "('19-0004', '2019-09-21T00:00:00', NULL, NULL, 2, 1)");
    // The wait form is created in the open callback with the main window as parent, and only a raw
    // pointer to it is kept.
    QVERIFY(m_fx->open([this](TfrmMain* main) {
        m_wait = new TfrmWait(main);
        m_wait->serveWaits(m_fx->waits());
    }));
}

// The wait form is parented to the main window, which goes with the fixture, so the pointer is
// cleared first rather than left dangling into the next test.
void TestListPage::cleanup() {
    m_wait = nullptr;
    m_fx.reset();
}

// Reads the model behind the grid rather than the dataset, so the result is what is actually shown
// after filtering. Column 2 holds N, and rows keep their display order, so comparisons also check
// the sort order.
QStringList TestListPage::shownNumbers() const {
    QStringList out;
    QAbstractItemModel* m = m_fx->main()->tsLst->dbgLst->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 2).data().toString();
    return out;
}

void TestListPage::startsUnfilteredWithDefaults() {
    // Descending order. In this data Dt and N rise together, so this does not tell which of the
    // two the list sorts by.
    QCOMPARE(shownNumbers(), (QStringList{"19-0004", "19-0003", "19-0002", "19-0001"}));
    QVERIFY(!m_fx->main()->tsLst->cbLstFltr->isChecked() && !m_fx->main()->tsLst->cbLstFltrPrd->isChecked() &&
            !m_fx->main()->tsLst->cbLstFltrServ->isChecked());
    QCOMPARE(m_fx->main()->tsLst->lbLstFltr->text(), QStringLiteral("Фильтр по <Клиент>"));
    // The period defaults to the month ending today, so it would exclude every seeded row if it
    // were switched on unchanged.
    QCOMPARE(m_fx->main()->tsLst->deLstFltrPrdLDt->date(), QDate::currentDate());
    QCOMPARE(m_fx->main()->tsLst->deLstFltrPrdFDt->date(), QDate::currentDate().addMonths(-1));
    // The combo preselects 'Ремонт', the row with ServTpID 1, rather than 'Изготовление', which
    // comes first alphabetically.
    QCOMPARE(m_fx->main()->tsLst->lcbLstFltrServ->currentText(), QStringLiteral("Ремонт"));
}

// field is the object name of an action in pmLstFltr. When it is empty the menu is left alone, so
// the filter runs on the field the label names at start, <Клиент>. The expected N values are
// listed in display order, newest first.
void TestListPage::textFilterWithEnterAndEsc_data() {
    QTest::addColumn<QString>("field"); // menu item, or empty for the customer
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("numbers");
    // 'иван' matches both 'Иванов Пётр' and 'ИВАНОВА АННА' whatever the case of the Cyrillic
    // letters, while the NULL customer of 19-0004 drops out.
    QTest::newRow("customer, other case") << ""
                                          << "иван" << QStringList{"19-0003", "19-0001"};
    // '_' acts as a single-character wildcard: 'с_д' matches 'Сид' in 'Сидорова' although no name
    // contains the literal text.
    QTest::newRow("wildcard in the text") << ""
                                          << "с_д" << QStringList{"19-0002"};
    // Only '+7 905 111' contains '905'. '+7 916 000' does not, and the NULL phones of 19-0003 and
    // 19-0004 never match.
    QTest::newRow("phone") << "miLstFltrTel"
                           << "905" << QStringList{"19-0002"};
    QTest::newRow("receipt number") << "miLstFltrDocN"
                                    << "0003" << QStringList{"19-0003"};
}

void TestListPage::textFilterWithEnterAndEsc() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, numbers);
    // findChild returns null when no action has that object name, so every data row must name an
    // action that exists.
    if (!field.isEmpty()) m_fx->main()->tsLst->pmLstFltr->findChild<QAction*>(field)->trigger();
    typeText(m_fx->main()->tsLst->edLstFltr, text);
    // Return applies the filter and checks cbLstFltr. fieldMenuChangesLabelOnly uses Enter
    // instead, so both keys are covered.
    QTest::keyClick(m_fx->main()->tsLst->edLstFltr, Qt::Key_Return);
    QVERIFY(m_fx->main()->tsLst->cbLstFltr->isChecked());
    QCOMPARE(shownNumbers(), numbers);
    // While the filter is on, the text box is read-only and bold and the field label is disabled.
    QVERIFY(m_fx->main()->tsLst->edLstFltr->isReadOnly());
    QVERIFY(m_fx->main()->tsLst->edLstFltr->font().bold());
    QVERIFY(!m_fx->main()->tsLst->lbLstFltr->isEnabled());
    // Every wait opened while reloading the list must be closed again: the count is back to zero
    // and the form hidden.
    QCOMPARE(m_wait->WaitCount(), 0);
    QVERIFY(!m_wait->isVisible());
    // Escape undoes everything: the check box is cleared, all four rows return, the box is
    // editable and the label is enabled again.
    QTest::keyClick(m_fx->main()->tsLst->edLstFltr, Qt::Key_Escape);
    QVERIFY(!m_fx->main()->tsLst->cbLstFltr->isChecked());
    QCOMPARE(shownNumbers().size(), 4);
    QVERIFY(!m_fx->main()->tsLst->edLstFltr->isReadOnly());
    QVERIFY(m_fx->main()->tsLst->lbLstFltr->isEnabled());
}

// With 'иван' applied to customers, 2 rows show. Switching the field to phone changes the label
// and its tag at once but leaves the grid as it was. Only ApplyListFilter reruns the query with
// the same text against phones, which gives 0 rows.
void TestListPage::fieldMenuChangesLabelOnly() {
    typeText(m_fx->main()->tsLst->edLstFltr, "иван");
    QTest::keyClick(m_fx->main()->tsLst->edLstFltr, Qt::Key_Enter);
    QCOMPARE(shownNumbers().size(), 2);
    m_fx->main()->tsLst->miLstFltrTel->trigger();
    QCOMPARE(m_fx->main()->tsLst->lbLstFltr->text(), QStringLiteral("Фильтр по <Телефон>"));
    QCOMPARE(m_fx->main()->tsLst->lbLstFltrTag(), 2);
    QCOMPARE(shownNumbers().size(), 2); // not refiltered until the filter is applied again
    m_fx->main()->tsLst->ApplyListFilter();
    QCOMPARE(shownNumbers().size(), 0); // no phone contains "иван"
}

// With an empty key, the checked filter shows no row at all rather than the rows without a
// service, so 19-0003, which has a NULL ServTp, stays hidden too. The combo is disabled while the
// filter is on, so the test unchecks it, picks 'Ремонт', and checks it again, which leaves the two
// rows with ServTp 1.
void TestListPage::serviceFilter() {
    m_fx->main()->tsLst->setLcbLstFltrServKeyValue(QVariant());
    m_fx->main()->tsLst->cbLstFltrServ->setChecked(true);
    QCOMPARE(shownNumbers(), QStringList{}); // on without a service: nothing
    QVERIFY(!m_fx->main()->tsLst->lcbLstFltrServ->isEnabled());
    QVERIFY(m_fx->main()->tsLst->lcbLstFltrServ->font().bold());
    m_fx->main()->tsLst->cbLstFltrServ->setChecked(false);
    m_fx->main()->tsLst->lcbLstFltrServ->setCurrentIndex(
        m_fx->main()->tsLst->lcbLstFltrServ->findText("Ремонт"));
    m_fx->main()->tsLst->cbLstFltrServ->setChecked(true);
    QCOMPARE(shownNumbers(), (QStringList{"19-0002", "19-0001"}));
}

// Both bounds count: 19-0002 and 19-0003, dated exactly on the first and the last day, both show,
// while 19-0001 before the range and 19-0004 after it are left out.
void TestListPage::periodFilterIsInclusive() {
    m_fx->main()->tsLst->deLstFltrPrdFDt->setDate(QDate(2019, 9, 10));
    m_fx->main()->tsLst->deLstFltrPrdLDt->setDate(QDate(2019, 9, 20));
    m_fx->main()->tsLst->cbLstFltrPrd->setChecked(true);
    QCOMPARE(shownNumbers(), (QStringList{"19-0003", "19-0002"}));
    // The date edits become read-only while the period filter is on and editable again once it is
    // off.
    QVERIFY(m_fx->main()->tsLst->deLstFltrPrdFDt->isReadOnly());
    m_fx->main()->tsLst->cbLstFltrPrd->setChecked(false);
    QCOMPARE(shownNumbers().size(), 4);
    QVERIFY(!m_fx->main()->tsLst->deLstFltrPrdFDt->isReadOnly());
}

void TestListPage::addEditDelete() {
    Dataset& lst = m_fx->dm().orderList.qrLst;
    // Edit on a non-empty list switches to the details page. The test switches back by hand to
    // reach the list's other commands.
    QTest::mouseClick(m_fx->main()->tsLst->tbLstEdt, Qt::LeftButton);
    QCOMPARE(m_fx->main()->pcMain->currentWidget(), m_fx->main()->tsDtls);
    m_fx->main()->pcMain->setCurrentWidget(m_fx->main()->tsLst);
    // Delete: No keeps the row, Yes removes it.
    lst.moveTo(1);
    // The first click has no answer queued. The question is recorded and the row count stays 4.
    QTest::mouseClick(m_fx->main()->tsLst->tbLstDel, Qt::LeftButton);
    QCOMPARE(m_fx->dialogs().count(), 1);
    // The question says that the order's lines and money go with it.
    QVERIFY(m_fx->dialogs().texts()[0].startsWith(QStringLiteral("Удалить строку?\n")));
    QVERIFY(m_fx->dialogs().texts()[0].contains(QStringLiteral("денежные записи")));
    QCOMPARE(m_fx->dialogs().messages()[0].kind, core::Dialogs::Kind::Confirmation);
    QCOMPARE(lst.recordCount(), 4);
    // The Yes answer is queued for the next question, which the second click raises.
    m_fx->dialogs().answer(core::Dialogs::Yes);
    QTest::mouseClick(m_fx->main()->tsLst->tbLstDel, Qt::LeftButton);
    // moveTo(1) selected the second row of the descending list, 19-0003, which is the row that
    // disappears. The delete reaches the table as well as the grid.
    QCOMPARE(shownNumbers(), (QStringList{"19-0004", "19-0002", "19-0001"}));
    QCOMPARE(m_fx->db().raw().scalar("SELECT count(*) FROM Dvc").toInt(), 3);
    // Add: a new row with today's date and status 1, on the details page.
    QTest::mouseClick(m_fx->main()->tsLst->tbLstAdd, Qt::LeftButton);
    QCOMPARE(lst.state(), DatasetState::Insert);
    QCOMPARE(lst.field("Dt").asDateTime(), rules::todayDateTime());
    QCOMPARE(lst.field("LSts").asInteger(), 1);
    QCOMPARE(m_fx->main()->pcMain->currentWidget(), m_fx->main()->tsDtls);
    // Printing saves the pending order first and stays where it is.
    m_fx->main()->pcMain->setCurrentWidget(m_fx->main()->tsLst);
    QTest::mouseClick(m_fx->main()->btPrn, Qt::LeftButton);
    QCOMPARE(lst.state(), DatasetState::Browse);
    // N is filled in when the row is posted, so a non-empty N shows that numbering ran during the
    // save.
    QVERIFY(!lst.field("N").asString().isEmpty());
    QCOMPARE(m_fx->main()->pcMain->currentWidget(), m_fx->main()->tsLst);
}

// With no rows, Edit and Delete do nothing: the page stays on the list and no question is asked.
// Add still opens the details page, and its new row is the grid's only one.
void TestListPage::addOnEmptyListAndCommandsOnEmpty() {
    m_fx->db().raw().exec("DELETE FROM Dvc");
    // Rows were deleted straight in the table, so the list is reloaded through ApplyListFilter
    // before it shows as empty.
    m_fx->main()->tsLst->ApplyListFilter();
    QCOMPARE(shownNumbers().size(), 0);
    QTest::mouseClick(m_fx->main()->tsLst->tbLstEdt, Qt::LeftButton);
    QTest::mouseClick(m_fx->main()->tsLst->tbLstDel, Qt::LeftButton);
    QCOMPARE(m_fx->main()->pcMain->currentWidget(), m_fx->main()->tsLst);
    QCOMPARE(m_fx->dialogs().count(), 0);
    QTest::mouseClick(m_fx->main()->tsLst->tbLstAdd, Qt::LeftButton);
    QCOMPARE(m_fx->main()->pcMain->currentWidget(), m_fx->main()->tsDtls);
    QCOMPARE(m_fx->main()->tsLst->dbgLst->model()->rowCount(), 1);
}

// The "Подробно" tab opens the list's current order; a list filtered down to nothing has none, and the
// tab opens nothing (no blank form to fill in and no message on OK).
void TestListPage::detailsTabOpensOnlyAnOrder() {
    TfrmMain& main = *m_fx->main();
    // Shown and exposed because the tab click is aimed at tabRect, which needs a laid-out, visible
    // tab bar.
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTabBar* tabs = main.pcMain->tabBar();
    const int details = main.pcMain->indexOf(main.tsDtls);
    // processEvents lets any queued reaction to the click run before the checks that follow.
    auto clickDetailsTab = [&] {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(details).center());
        QCoreApplication::processEvents();
    };
    typeText(main.tsLst->edLstFltr, "нет такого");
    QTest::keyClick(main.tsLst->edLstFltr, Qt::Key_Return);
    QCOMPARE(shownNumbers().size(), 0);
    clickDetailsTab();
    QCOMPARE(main.pcMain->currentWidget(), main.tsLst);
    // The tab is disabled, with a tooltip giving the reason, so the click cannot switch to it.
    QVERIFY(!main.pcMain->isTabEnabled(details));
    QCOMPARE(main.pcMain->tabToolTip(details), QStringLiteral("В списке нет заказа"));

    // A new order on the empty list opens; cancelled, it leaves nothing to open again.
    QTest::mouseClick(main.tsLst->tbLstAdd, Qt::LeftButton);
    QCOMPARE(main.pcMain->currentWidget(), main.tsDtls);
    QTest::mouseClick(main.tsDtls->btDtlsCancel, Qt::LeftButton);
    QCOMPARE(main.pcMain->currentWidget(), main.tsLst);
    clickDetailsTab();
    QCOMPARE(main.pcMain->currentWidget(), main.tsLst);
    // Cancel leaves the list dataset in Browse with no row added, so there is still no order to
    // open.
    QCOMPARE(m_fx->dm().orderList.qrLst.state(), DatasetState::Browse);

    QTest::keyClick(main.tsLst->edLstFltr, Qt::Key_Escape);
    QCOMPARE(shownNumbers().size(), 4);
    clickDetailsTab();
    QCOMPARE(main.pcMain->currentWidget(), main.tsDtls);
    QCOMPARE(m_fx->dialogs().count(), 0);
    // Opening an existing order asks nothing and leaves the table at its four rows, so the
    // cancelled insert added nothing.
    QCOMPARE(m_fx->db().raw().scalar("SELECT count(*) FROM Dvc").toInt(), 4);
}

void TestListPage::failedReopenEndsTheWait() {
    // Renaming the table makes the reload query fail. ApplyListFilter lets the DbError escape, but
    // the wait it raised must still end, as the checks after it show.
    m_fx->db().raw().exec("ALTER TABLE Dvc RENAME TO DvcGone");
    QVERIFY_THROWS_EXCEPTION(DbError, m_fx->main()->tsLst->ApplyListFilter());
    QCOMPARE(m_wait->WaitCount(), 0);
    QVERIFY(!m_wait->isVisible());
}

void TestListPage::settingsButtonOpensTheSettings() {
    TfrmCfg& cfg = *m_fx->main()->frmCfg;
    bool shown = false;
    // shown can only be true right after the click if the click ran a local event loop in which
    // this zero-delay timer fired. The callback records that the form is visible and modal, then
    // closes it so the click returns.
    QTimer::singleShot(0, &cfg, [&] {
        shown = cfg.isVisible() && cfg.isModal();
        cfg.close();
    });
    QTest::mouseClick(m_fx->main()->btCfg, Qt::LeftButton);
    QVERIFY(shown);
    // After the form closes, Cfg's Data holds the default numbering section, with CRLF line ends.
    QCOMPARE(m_fx->db().raw().scalar("SELECT Data FROM Cfg").toString(),
             QStringLiteral("[AutoNum]\r\nFmt=[YY]-[N]\r\nNumCharCnt=4\r\n"));
}

QTEST_MAIN(TestListPage)
#include "test_listpage.moc"
