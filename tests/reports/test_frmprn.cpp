// The print dialog: its start, the conditions shown for each entry, the dispatch of "Просмотр", the
// conditions it hands to the report module, and errors that leave it open.
#include "reportfixture.h"

#include "controls/orveldateedit.h"
#include "reports/ui/frm_prn.h"
#include "scripteddialogs.h"

#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

using namespace reports;

class TestFrmPrn : public QObject {
    Q_OBJECT
private slots:
    void startsWithLastMonth();
    void conditionsShown_data();
    void conditionsShown();
    void previewRunsTheSelectedEntry();
    void noSelectionDoesNothing();
    void periodKeptBetweenOpenings();
    void periodMustBeTwoDaysInOrder_data();
    void periodMustBeTwoDaysInOrder();
    void typedTextThatIsNoDateRunsNothing();
    void conditionsFromTheControls();
    void brokenTemplateKeepsTheDialogOpen();
};

namespace {

// A click on an entry's button where its round mark is (a radio button reacts on its mark and text).
void clickItem(TfrmPrn& dlg, int index) {
    QAbstractButton* item = dlg.rgRptItems->button(index);
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
}

} // namespace

// A fresh dialog shows the period from the same day a month ago up to today, with the first entry,
// metals and printing on the blank selected and no period text yet.
void TestFrmPrn::startsWithLastMonth() {
    ReportFixture fx;
    TfrmPrn dlg(fx.rdm(), fx.dialogs());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Печать"));
    QCOMPARE(dlg.deLDt->date(), QDate::currentDate());
    QCOMPARE(dlg.deFDt->date(), QDate::currentDate().addMonths(-1));
    QCOMPARE(dlg.rgRptItemIndex(), 0);
    QVERIFY(dlg.rbRpt2_M->isChecked());
    QVERIFY(dlg.rbRpt1_OnBlank->isChecked());
    QCOMPARE(dlg.lbPrd->text(), QStringLiteral("----"));
    // A day the earlier month lacks becomes its last day.
    const reports::ReportConditions c = reports::DefaultReportConditions(QDate(2024, 3, 31));
    // 2024 is a leap year, so 31 March minus a month gives 29 February; in 2023 it gives 28
    // February.
    QCOMPARE(c.firstDay, QDate(2024, 2, 29));
    QCOMPARE(c.lastDay, QDate(2024, 3, 31));
    QCOMPARE(reports::DefaultReportConditions(QDate(2023, 3, 31)).firstDay, QDate(2023, 2, 28));
}

// What each entry shows; "unchanged" parts keep what the entry before (the journal) left.
void TestFrmPrn::conditionsShown_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("conditions");
    QTest::addColumn<bool>("period");
    QTest::addColumn<bool>("pages");
    QTest::addColumn<QString>("page");
    QTest::newRow("receipt") << 0 << true << false << true << "tsOrd";
    QTest::newRow("journal") << 1 << true << true << true << "tsTMCJrn";
    QTest::newRow("customers") << 2 << false << true << true << "tsTMCJrn";
    QTest::newRow("cash") << 3 << true << true << false << "tsTMCJrn";
    QTest::newRow("work order") << 4 << false << true << true << "tsTMCJrn";
    QTest::newRow("orders CSV") << 5 << true << true << false << "tsTMCJrn";
    QTest::newRow("money CSV") << 6 << true << true << false << "tsTMCJrn";
}

void TestFrmPrn::conditionsShown() {
    QFETCH(int, index);
    QFETCH(bool, conditions);
    QFETCH(bool, period);
    QFETCH(bool, pages);
    QFETCH(QString, page);
    ReportFixture fx;
    TfrmPrn dlg(fx.rdm(), fx.dialogs());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The journal is clicked first so that each entry starts from the state it leaves; for index 1
    // the second click changes nothing.
    clickItem(dlg, 1);
    clickItem(dlg, index);
    QCOMPARE(dlg.rgRptItemIndex(), index);
    // isVisibleTo counts hidden parents up to the dialog, while isHidden reads only a widget's own
    // flag, so the period box and the pages are judged apart from their parents.
    QCOMPARE(dlg.gpCnd->isVisibleTo(&dlg), conditions);
    QCOMPARE(!dlg.gbPrd->isHidden(), period);
    QCOMPARE(!dlg.PageControl1->isHidden(), pages);
    QCOMPARE(dlg.PageControl1->currentWidget()->objectName(), page);
}

void TestFrmPrn::previewRunsTheSelectedEntry() {
    ReportFixture fx;
    TfrmPrn dlg(fx.rdm(), fx.dialogs());
    // The hook keeps each run's pages, and their Title item names the report that ran.
    fx.rdm().setShowHook([&](const reports::engine::PreparedReport& p) {
        fx.shown = p;
        ++fx.shows;
    });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.deFDt->setDate(QDate(2024, 2, 1));
    dlg.deLDt->setDate(QDate(2024, 2, 29));
    struct Case {
        int index;
        const char* title;
    };
    // Entries 2, 3 and 1 run in turn; each preview runs only the selected entry, adds one show and
    // leaves the dialog open.
    for (const Case& c : {Case{2, "Клиенты в справочнике"}, Case{3, "Касса"}, Case{1, "Журнал учета ТМЦ"}}) {
        clickItem(dlg, c.index);
        const int before = fx.shows;
        QTest::mouseClick(dlg.btPreview, Qt::LeftButton);
        QCOMPARE(fx.shows, before + 1);
        QCOMPARE(fx.shown.items("Title").front()->text(), QString::fromUtf8(c.title));
        QVERIFY(dlg.isVisible());
    }
}

void TestFrmPrn::noSelectionDoesNothing() {
    ReportFixture fx;
    TfrmPrn dlg(fx.rdm(), fx.dialogs());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Index −1 leaves no entry selected, and Просмотр then runs no report and keeps the dialog
    // open.
    dlg.setRgRptItemIndex(-1);
    QCOMPARE(dlg.rgRptItemIndex(), -1);
    QTest::mouseClick(dlg.btPreview, Qt::LeftButton);
    QCOMPARE(fx.shows, 0);
    QVERIFY(dlg.isVisible());
}

void TestFrmPrn::periodKeptBetweenOpenings() {
    ReportFixture fx;
    TfrmPrn dlg(fx.rdm(), fx.dialogs());
    // Return in a date edit presses the dialog's default button, which previews the receipt.
    fx.rdm().setShowHook([&](const reports::engine::PreparedReport&) { ++fx.shows; });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.deFDt->setFocus();
    dlg.deFDt->selectAll();
    // The date is typed rather than set with setDate, so the edit commits the text as a user's
    // typing would. Hiding and showing stands for closing and reopening, and the typed first day
    // must survive it.
    QTest::keyClicks(dlg.deFDt, "01.01.2020");
    QTest::keyClick(dlg.deFDt, Qt::Key_Return);
    QCOMPARE(dlg.deFDt->date(), QDate(2020, 1, 1));
    dlg.hide();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.deFDt->date(), QDate(2020, 1, 1));
    QCOMPARE(dlg.deLDt->date(), QDate::currentDate());
}

void TestFrmPrn::periodMustBeTwoDaysInOrder_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("message"); // empty: the reports run
    // Each message quotes the text as typed and names the day that is wrong; 31.02 and 30.02 are
    // well formed but are no calendar day.
    QTest::newRow("no such first day")
        << "31.02.2024"
        << "29.02.2024"
        << "\"31.02.2024\" — не дата: укажите первый день периода в виде ДД.ММ.ГГГГ.";
    QTest::newRow("no such last day")
        << "01.02.2024"
        << "30.02.2024"
        << "\"30.02.2024\" — не дата: укажите последний день периода в виде ДД.ММ.ГГГГ.";
    QTest::newRow("half typed") << "01.02.20"
                                << "29.02.2024"
                                << "\"01.02.20\" — не дата: укажите первый день периода в виде ДД.ММ.ГГГГ.";
    // An empty first day gets a request for the day instead of a quote of empty text.
    QTest::newRow("first day empty") << ""
                                     << "29.02.2024"
                                     << "Укажите первый день периода.";
    QTest::newRow("wrong way round")
        << "01.03.2024"
        << "29.02.2024"
        << "Период задан наоборот: первый день 01.03.2024 позже последнего 29.02.2024.";
    // The same day on both sides is a valid one-day period, so no message appears and the reports
    // run.
    QTest::newRow("one day") << "29.02.2024"
                             << "29.02.2024"
                             << "";
}

// Every entry with a period refuses one that is not two days in order, and runs nothing; the entries
// without a period do not look at it.
void TestFrmPrn::periodMustBeTwoDaysInOrder() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, message);
    ReportFixture fx;
    TfrmPrn dlg(fx.rdm(), fx.dialogs());
    fx.rdm().setShowHook([&](const reports::engine::PreparedReport&) { ++fx.shows; });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.deFDt->setText(first);
    dlg.deLDt->setText(last);
    ScriptedDialogs dialogs(fx.dialogs());
    // Entries 1, 3, 5 and 6 are tried; the message list is cleared before each click so it holds
    // only that click's messages.
    for (int index : {1, 3, 5, 6}) {
        clickItem(dlg, index);
        dialogs.clear();
        const int before = fx.shows;
        if (index >= 5 && message.isEmpty())
            continue; // the exports write files: their runs are tested elsewhere
        QTest::mouseClick(dlg.btPreview, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // A refused period adds no show, and an accepted one adds exactly one.
        QCOMPARE(fx.shows, before + (message.isEmpty() ? 1 : 0));
    }
    dialogs.clear();
    // Customers takes no period, so the same bad period gives no message and the run shows pages.
    clickItem(dlg, 2);
    QTest::mouseClick(dlg.btPreview, Qt::LeftButton);
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(fx.shows > 0);
}

// A text the user typed that is no date is refused as he leaves the edit for "Просмотр": one message.
void TestFrmPrn::typedTextThatIsNoDateRunsNothing() {
    ReportFixture fx;
    TfrmPrn dlg(fx.rdm(), fx.dialogs());
    fx.rdm().setShowHook([&](const reports::engine::PreparedReport&) { ++fx.shows; });
    dlg.show();
    dlg.activateWindow();
    // The refusal happens as focus leaves the edit, which needs an active window rather than just
    // an exposed one.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    clickItem(dlg, 3);
    dlg.deFDt->setFocus(Qt::TabFocusReason);
    dlg.deFDt->selectAll();
    // Only digits are typed; the message quotes 31.02.2024, so the edit shows them with its
    // separators.
    QTest::keyClicks(dlg.deFDt, "31022024");
    ScriptedDialogs dialogs(fx.dialogs());
    QTest::mouseClick(dlg.btPreview, Qt::LeftButton);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.texts().first().startsWith("\"31.02.2024\" — не дата"),
             qPrintable(dialogs.texts().first()));
    QCOMPARE(fx.shows, 0);
    // After the message the edit flashes. Once it stops, the first day is back to its default of a
    // month ago, so the bad text is not kept.
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.deFDt->isFlashing(), 2000);
    QCOMPARE(dlg.deFDt->date(), QDate::currentDate().addMonths(-1));
}

// The module reads the controls at the moment it asks.
void TestFrmPrn::conditionsFromTheControls() {
    ReportFixture fx;
    // No window is shown, because conditions() reads the controls directly.
    TfrmPrn dlg(fx.rdm(), fx.dialogs());
    dlg.deFDt->setDate(QDate(2024, 2, 1));
    dlg.deLDt->setDate(QDate(2024, 2, 29));
    struct Case {
        QRadioButton* classButton;
        rules::MaterialClassId cls;
        QRadioButton* modeButton;
        reports::PrintMode mode;
    };
    using reports::PrintMode;
    using rules::MaterialClassId;
    // The fixture's own conditions are also metals in February, so only the stone and article
    // cases prove that the dialog's controls are read.
    for (const Case& c : {Case{dlg.rbRpt2_M, MaterialClassId::Metal, dlg.rbRpt1_OnBlank, PrintMode::OnBlank},
                          Case{dlg.rbRpt2_S, MaterialClassId::Stone, dlg.rbRpt1_Blank, PrintMode::BlankOnly},
                          Case{dlg.rbRpt2_P, MaterialClassId::Article, dlg.rbRpt1_All, PrintMode::All}}) {
        // Checking a radio button clears the others in its group, so exactly one class and one
        // mode stay checked.
        c.classButton->setChecked(true);
        c.modeButton->setChecked(true);
        const reports::ReportConditions got = fx.rdm().conditions();
        QCOMPARE(got.materialClass, c.cls);
        QCOMPARE(got.printMode, c.mode);
        QCOMPARE(got.firstDay, QDate(2024, 2, 1));
        QCOMPARE(got.lastDay, QDate(2024, 2, 29));
    }
    QVariant v;
    // vPDt is the day before the first day, so 1 February gives 31 January.
    QVERIFY(fx.rdm().lrpGetValue("vPDt", v));
    QCOMPARE(v.toDate(), QDate(2024, 1, 31));
}

void TestFrmPrn::brokenTemplateKeepsTheDialogOpen() {
    ReportFixture fx;
    TfrmPrn dlg(fx.rdm(), fx.dialogs());
    fx.rdm().setShowHook([&](const reports::engine::PreparedReport&) { ++fx.shows; });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Only the copy in the fixture's program folder is removed; the cash entry (3) reads mrp4.lrf.
    QVERIFY(QFile::remove(fx.programDir() + "mrp4.lrf"));
    clickItem(dlg, 3);
    ScriptedDialogs answers(fx.dialogs());
    // This scripts the Ok reply to the error box the failed run raises.
    answers.answer(core::Dialogs::Ok);
    QTest::mouseClick(dlg.btPreview, Qt::LeftButton);
    QCOMPARE(answers.count(), 1);
    // The run ends with one error of kind Error naming the missing file, no pages shown, the
    // dialog still open and the cash dataset qrRpt4_2 closed again.
    QVERIFY2(answers.texts().front().contains("mrp4.lrf"), qPrintable(answers.texts().front()));
    QCOMPARE(answers.messages().front().kind, core::Dialogs::Kind::Error);
    QCOMPARE(fx.shows, 0);
    QVERIFY(dlg.isVisible());
    QVERIFY(!fx.rdm().qrRpt4_2.isActive());
}

// QTEST_MAIN creates the application object that the dialog's widgets need.
QTEST_MAIN(TestFrmPrn)
#include "test_frmprn.moc"
