/*
 * Drives the settings window over a real temporary database. Each test first writes the Cfg row
 * directly with setCfg, then opens the window with openWindow and types into its edits through
 * typeInto as a user would. It closes the window with the close button or Esc, and reads the
 * stored row back with stored. init builds the database, the scripted dialogs, the connected data
 * module and a shown parent widget in that order, and cleanup takes them down in reverse. The
 * scripted dialogs count the message boxes, so a test can tell whether the user was told of a
 * refusal. Expected window texts are the window's own Russian strings.
 */
#include "controls/dbedit.h"
#include "data/dm.h"
#include "noticeddm.h"
#include "scripteddialogs.h"
#include "settings/frm_cfg.h"
#include "tempdatabase.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace settings;

// The settings window over a real database, opened from a stand-in main window.
class TestFrmCfg : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowLayout();
    void memoRoundTrip_data();
    void memoRoundTrip();
    void counterIsStored();
    void escRestoresTypedCounterBeforeClosing();
    void refusedCounterKeepsTheStoredOne();
    void numbersThatCannotFitAreRefused();
    void nextNumberIsShown();

private:
    void openWindow();
    void typeInto(QLineEdit* edit, const QString& text);
    void setCfg(const QVariant& memo, const QVariant& counter);
    QVariant stored(const char* column);

    std::unique_ptr<TempDatabase> m_tmp;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<NoticedDM> m_dm; // its notices shown as message boxes
    std::unique_ptr<QWidget> m_main;
    TfrmCfg* m_form = nullptr;
};

// Runs once before every test, so the font is in place before init builds any window and the label
// widths in windowLayout are measured in it.
void TestFrmCfg::initTestCase() {
    // The program's own font: its windows are laid out for it.
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
}

// Every test gets a fresh database, so rows written by one test never reach the next.
void TestFrmCfg::init() {
    m_tmp = std::make_unique<TempDatabase>();
    m_dialogs = std::make_unique<ScriptedDialogs>(m_tmp->dialogs());
    m_dm = std::make_unique<NoticedDM>(*m_dialogs, m_tmp->path());
    // The form is handed this data module, so it has to be connected before the form exists.
    QVERIFY(m_dm->ConnectDB());
    // The parent is shown and exposed first, because windowLayout checks that the form opens
    // centred on it.
    m_main = std::make_unique<QWidget>();
    m_main->setGeometry(100, 100, 800, 600);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    m_form = new TfrmCfg(*m_dm, *m_dialogs, m_main.get());
}

void TestFrmCfg::cleanup() {
    // The form is deleted before its parent is reset; otherwise the parent would delete it first
    // and m_form would point at a freed window.
    delete m_form;
    m_form = nullptr;
    m_main.reset();
    m_dm.reset();
    m_dialogs.reset();
    m_tmp.reset();
}

// Waits until the form is both exposed and active, because the key clicks the tests send need a
// focused widget inside it.
void TestFrmCfg::openWindow() {
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

// Focus is given as a Tab would give it. Moving focus from one edit to another is what makes the
// window check the edit that is left, as refusedCounterKeepsTheStoredOne relies on.
void TestFrmCfg::typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::TabFocusReason);
    QVERIFY(edit->hasFocus());
    // The old text is selected and removed with a Backspace key, not set directly, so that the
    // edit's own key handling and change signals run as for a user.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// What another workstation (or an earlier run) left in the Cfg row.
void TestFrmCfg::setCfg(const QVariant& memo, const QVariant& counter) {
    // Writes past the data module, so its copy of the row is not updated. With no WHERE clause,
    // every Cfg row is set; the tests treat Cfg as holding one row.
    m_tmp->raw().exec(QStringLiteral("UPDATE Cfg SET Data = :d, DocCntr = :c"),
                      {{QStringLiteral("d"), memo}, {QStringLiteral("c"), counter}});
}

QVariant TestFrmCfg::stored(const char* column) {
    // The column name is spliced into the SQL text because a column cannot be a bound parameter;
    // callers pass only the literal names Data and DocCntr.
    return m_tmp->raw().scalar(QStringLiteral("SELECT %1 FROM Cfg").arg(QLatin1String(column)));
}

void TestFrmCfg::windowLayout() {
    QCOMPARE(m_form->objectName(), QStringLiteral("frmCfg"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Настройки"));
    // Equal minimum and maximum sizes make the window fixed at 296 by 148.
    QCOMPARE(m_form->minimumSize(), QSize(296, 148));
    QCOMPARE(m_form->maximumSize(), QSize(296, 148));
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                       Qt::WindowContextHelpButtonHint)));

    // One entry per edit: its label, its object name, the label text and the edit's width in
    // pixels.
    const struct {
        QLabel* label;
        QLineEdit* edit;
        const char* name;
        const char* text;
        int width;
    } rows[] = {
        {m_form->lbNextDocN, m_form->edNextDocN, "edNextDocN", "Номер следующей квитанции:", 102},
        {m_form->lbDocNFmt, m_form->edDocNFmt, "edDocNFmt", "Формат номера:", 182},
        {m_form->lbDocNCharCnt, m_form->edDocNCharCnt, "edDocNCharCnt", "Количество цифр номера:", 76}};
    for (const auto& row : rows) {
        QCOMPARE(row.edit->objectName(), QLatin1String(row.name));
        QCOMPARE(row.label->text(), QString::fromUtf8(row.text));
        QCOMPARE(row.edit->width(), row.width);
        // The edit lies wholly inside the window.
        QVERIFY(m_form->rect().contains(row.edit->geometry()));
        // The label is not cut by its edit.
        QVERIFY2(row.label->fontMetrics().horizontalAdvance(row.label->text()) <= row.label->width(),
                 row.name);
        // The label ends to the left of where its edit starts.
        QVERIFY(row.label->geometry().right() < row.edit->x());
    }
    QVERIFY(m_form->rect().contains(m_form->lbNextNumber->geometry()));
    // The next-number label sits below the last edit, the digit count.
    QVERIFY(m_form->lbNextNumber->y() > m_form->edDocNCharCnt->geometry().bottom());
    // The counter edit is bound to the DocCntr field of the config data source, while the format
    // and digit edits are filled from the Data memo.
    QCOMPARE(m_form->edNextDocN->dataSource(), &m_dm->config.dsCfg);
    QCOMPARE(m_form->edNextDocN->dataField(), QStringLiteral("DocCntr"));

    openWindow();
    // The two centres may differ by at most 2 pixels, counted over x and y together.
    QVERIFY((m_form->geometry().center() - m_main->geometry().center()).manhattanLength() <= 2);
    m_form->close();
}

// Each row gives the memo stored beforehand, what the two edits must show, what is typed into
// them, whether the window is closed with Esc, and the memo expected afterwards.
void TestFrmCfg::memoRoundTrip_data() {
    QTest::addColumn<QVariant>("memo");
    QTest::addColumn<QString>("shownFmt");
    QTest::addColumn<QString>("shownDigits");
    QTest::addColumn<QString>("typedFmt");    // null: left alone
    QTest::addColumn<QString>("typedDigits"); // null: left alone
    QTest::addColumn<bool>("byEsc");
    QTest::addColumn<QString>("expected");

    const QString defaults = QStringLiteral("[AutoNum]\r\nFmt=[YY]-[N]\r\nNumCharCnt=4\r\n");
    const QString six = QStringLiteral("[AutoNum]\r\nFmt=[N]\r\nNumCharCnt=6\r\n");
    // A null memo and an empty memo both show the defaults [YY]-[N] and 4, and the defaults are
    // written on close even when nothing is typed.
    QTest::newRow("null memo, close button") << QVariant() << "[YY]-[N]"
                                             << "4" << QString() << QString() << false << defaults;
    QTest::newRow("empty memo, Esc") << QVariant(QString()) << "[YY]-[N]"
                                     << "4" << QString() << QString() << true << defaults;
    // Digits that are not a number, or empty digits, leave NumCharCnt=6 as it was. No message box
    // appears either, since memoRoundTrip asserts none.
    QTest::newRow("digits abc keep the stored ones") << QVariant(six) << "[N]"
                                                     << "6" << QString() << "abc" << false << six;
    QTest::newRow("empty digits keep the stored ones") << QVariant(six) << "[N]"
                                                       << "6" << QString() << "" << true << six;
    QTest::newRow("digits stored") << QVariant(six) << "[N]"
                                   << "6"
                                   << "[YY]/[N]"
                                   << "12" << false << "[AutoNum]\r\nFmt=[YY]/[N]\r\nNumCharCnt=12\r\n";
    // An empty format is stored as an empty Fmt key, not replaced by the default.
    QTest::newRow("empty format stored")
        << QVariant(six) << "[N]"
        << "6"
        << "" << QString() << false << "[AutoNum]\r\nFmt=\r\nNumCharCnt=6\r\n";
    // An Fmt key that is present but empty stays empty, while the missing NumCharCnt is shown and
    // then written as the default 4.
    QTest::newRow("present empty format is shown empty")
        << QVariant(QStringLiteral("[AutoNum]\r\nFmt=\r\n")) << ""
        << "4" << QString() << QString() << false << "[AutoNum]\r\nFmt=\r\nNumCharCnt=4\r\n";
    // The section is found as [autonum] in lower case. The unknown key X and the other sections
    // keep their places. The unreadable NumCharCnt=z is shown as 4, and on close 4 is written in
    // its own position ahead of Fmt.
    QTest::newRow("other sections and keys kept in order")
        << QVariant(QStringLiteral("[Other]\r\nB=2\r\nA=1\r\n\r\n[autonum]\r\nX=y\r\nNumCharCnt=z\r\n"
                                   "Fmt=[N]\r\n\r\n[Last]\r\nK=v\r\n"))
        << "[N]"
        << "4" << QString() << QString() << false
        << "[Other]\r\nB=2\r\nA=1\r\n\r\n[autonum]\r\nX=y\r\nNumCharCnt=4\r\nFmt=[N]\r\n\r\n[Last]\r\nK="
           "v\r\n";
}

void TestFrmCfg::memoRoundTrip() {
    QFETCH(QVariant, memo);
    QFETCH(QString, shownFmt);
    QFETCH(QString, shownDigits);
    QFETCH(QString, typedFmt);
    QFETCH(QString, typedDigits);
    QFETCH(bool, byEsc);
    QFETCH(QString, expected);

    // Written by another workstation after this one connected: the window reads the row afresh.
    setCfg(memo, QVariant());
    openWindow();
    QCOMPARE(m_form->edDocNFmt->text(), shownFmt);
    QCOMPARE(m_form->edDocNCharCnt->text(), shownDigits);
    QCOMPARE(m_form->edNextDocN->text(), QString());

    if (!typedFmt.isNull()) typeInto(m_form->edDocNFmt, typedFmt);
    if (!typedDigits.isNull()) typeInto(m_form->edDocNCharCnt, typedDigits);
    // Esc goes to whichever widget has focus: an edit typed into last, or else the widget that had
    // it when the window opened.
    if (byEsc)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        m_form->close();
    QVERIFY(!m_form->isVisible());

    QCOMPARE(stored("Data").toString(), expected);
    // A null counter stays null after closing; the window does not write a 0 for an empty edit.
    QVERIFY(stored("DocCntr").isNull());
    // After closing, the config table must not be left in an edit state.
    QVERIFY(!m_dm->config.tbCfg.isEditing());
    QCOMPARE(m_dialogs->count(), 0);
}

void TestFrmCfg::counterIsStored() {
    setCfg(QVariant(), 5);
    openWindow();
    QCOMPARE(m_form->edNextDocN->text(), QStringLiteral("5"));
    typeInto(m_form->edNextDocN, "57");
    m_form->close();
    // Typing 57 and closing stores it. The null memo is replaced by the defaults at the same time.
    QCOMPARE(stored("DocCntr").toInt(), 57);
    QCOMPARE(stored("Data").toString(), QStringLiteral("[AutoNum]\r\nFmt=[YY]-[N]\r\nNumCharCnt=4\r\n"));
    QVERIFY(!m_dm->config.tbCfg.isEditing());

    // The next receipt number uses it.
    const QString year = QDate::currentDate().toString(QStringLiteral("yy"));
    // With the defaults, 57 is padded to the four digits of NumCharCnt and follows the two-digit
    // year: yy-0057.
    QCOMPARE(m_dm->config.NextDocNumber(), year + QStringLiteral("-0057"));

    // Opened again, the window shows the counter as the database holds it now.
    setCfg(QStringLiteral("[AutoNum]\r\nFmt=[N]\r\nNumCharCnt=2\r\n"), 90);
    openWindow();
    QCOMPARE(m_form->edNextDocN->text(), QStringLiteral("90"));
    QCOMPARE(m_form->edDocNFmt->text(), QStringLiteral("[N]"));
    QCOMPARE(m_form->edDocNCharCnt->text(), QStringLiteral("2"));
    m_form->close();
    // Closing without typing writes the shown values back unchanged.
    QCOMPARE(stored("DocCntr").toInt(), 90);
    QCOMPARE(m_dialogs->count(), 0);
}

void TestFrmCfg::escRestoresTypedCounterBeforeClosing() {
    setCfg(QVariant(), 5);
    openWindow();
    // The first Esc in the counter edit only undoes the typed 99, showing the stored 5 again, and
    // the window stays open.
    typeInto(m_form->edNextDocN, "99");
    QTest::keyClick(m_form->edNextDocN, Qt::Key_Escape);
    QCOMPARE(m_form->edNextDocN->text(), QStringLiteral("5"));
    QVERIFY(m_form->isVisible());
    // A second Esc closes the window. The counter stays 5, and the null memo is still replaced by
    // the defaults.
    QTest::keyClick(m_form->edNextDocN, Qt::Key_Escape);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(stored("DocCntr").toInt(), 5);
    QCOMPARE(stored("Data").toString(), QStringLiteral("[AutoNum]\r\nFmt=[YY]-[N]\r\nNumCharCnt=4\r\n"));
}

void TestFrmCfg::refusedCounterKeepsTheStoredOne() {
    setCfg(QVariant(), 5);
    openWindow();
    // Typing the format moves focus off the counter. That makes the window refuse x1 right away:
    // one message box, and the edit goes back to 5.
    typeInto(m_form->edNextDocN, "x1");
    typeInto(m_form->edDocNFmt, "[N]");
    // Leaving the counter told the user already; closing saves the rest.
    QCOMPARE(m_dialogs->count(), 1);
    QCOMPARE(m_form->edNextDocN->text(), QStringLiteral("5"));
    // Closing raises no second message, saves the typed format, and keeps the stored counter.
    m_form->close();
    QCOMPARE(m_dialogs->count(), 1);
    QCOMPARE(stored("DocCntr").toInt(), 5);
    QCOMPARE(stored("Data").toString(), QStringLiteral("[AutoNum]\r\nFmt=[N]\r\nNumCharCnt=4\r\n"));
}

// Digits or a format whose numbers could not be stored in the order are refused with a message; the
// stored ones stay.
void TestFrmCfg::numbersThatCannotFitAreRefused() {
    // One far too large digit count, the largest 32-bit int, and 253. With Fmt [YY]-[N], 253
    // digits give 2 + 1 + 253 = 256 characters, one past 255.
    for (const char* digits : {"1000000", "2147483647", "253"}) {
        setCfg(QStringLiteral("[AutoNum]\r\nFmt=[YY]-[N]\r\nNumCharCnt=6\r\n"), 5);
        openWindow();
        typeInto(m_form->edDocNCharCnt, digits);
        m_form->close();
        // The refusal is shown when the window closes, as one message box naming the 255 limit.
        QCOMPARE(m_dialogs->count(), 1);
        QVERIFY2(m_dialogs->texts()[0].contains(QStringLiteral("не может быть длиннее 255")),
                 qPrintable(m_dialogs->texts()[0]));
        QCOMPARE(stored("Data").toString(), QStringLiteral("[AutoNum]\r\nFmt=[YY]-[N]\r\nNumCharCnt=6\r\n"));
        // The message list is emptied so the next digit count's check counts from zero.
        m_dialogs->clear();
    }
    // The counter is a 64-bit value, shown as stored.
    setCfg(QStringLiteral("[AutoNum]\r\nFmt=[YY]-[N]\r\nNumCharCnt=6\r\n"),
           QVariant(qlonglong(9223372036854775807LL)));
    openWindow();
    QCOMPARE(m_form->edNextDocN->text(), QStringLiteral("9223372036854775807"));
    m_form->close();
    QCOMPARE(stored("DocCntr").toLongLong(), 9223372036854775807LL);
    setCfg(QStringLiteral("[AutoNum]\r\nFmt=[YY]-[N]\r\nNumCharCnt=6\r\n"), 5);
    // The longest that fits is taken.
    openWindow();
    // 252 digits give 2 + 1 + 252 = 255 characters, exactly the limit, so no message appears and
    // the count is stored.
    typeInto(m_form->edDocNCharCnt, "252");
    m_form->close();
    QCOMPARE(m_dialogs->count(), 0);
    QCOMPARE(stored("Data").toString(), QStringLiteral("[AutoNum]\r\nFmt=[YY]-[N]\r\nNumCharCnt=252\r\n"));
}

// The window says which number the next order gets with what is typed, passing over the numbers that
// orders carry already, as the drawing does.
void TestFrmCfg::nextNumberIsShown() {
    // Three orders already carry numbers: two in the default form for this year and one, A-2006,
    // in the form the steps below switch to.
    const QString yy = QDate::currentDate().toString(QStringLiteral("yy"));
    m_tmp->raw().exec(QStringLiteral("INSERT INTO Dvc (N, LSts) VALUES (:a, 1), (:b, 1), ('A-2006', 1)"),
                      {{QStringLiteral("a"), yy + "-2001"}, {QStringLiteral("b"), yy + "-2002"}});
    setCfg(QVariant(), 2001);
    openWindow();
    const QLabel* next = m_form->lbNextNumber;
    // From the counter 2001, the numbers 2001 and 2002 are taken, so the label names yy-2003 and
    // says the range is skipped.
    QCOMPARE(next->text(),
             QStringLiteral("Следующая квитанция получит номер %1-2003. Номера с %1-2001 по %1-2002 "
                            "уже есть у квитанций и будут пропущены.")
                 .arg(yy));
    // Each step types into one edit and checks the label right away. With the counter at 2005
    // nothing is skipped. The format A-[N] gives A-2005. At 2006 the taken A-2006 is passed over
    // to A-2007. Six digits make it A-002006, which no order has, so nothing is skipped.
    const struct {
        QLineEdit* edit;
        const char* typed;
        QString shown;
    } steps[] = {
        {m_form->edNextDocN, "2005", QStringLiteral("Следующая квитанция получит номер %1-2005.").arg(yy)},
        {m_form->edDocNFmt, "A-[N]", QStringLiteral("Следующая квитанция получит номер A-2005.")},
        {m_form->edNextDocN, "2006",
         QStringLiteral("Следующая квитанция получит номер A-2007. Номер A-2006 уже есть у квитанции и будет "
                        "пропущен.")},
        {m_form->edDocNCharCnt, "6", QStringLiteral("Следующая квитанция получит номер A-002006.")},
        {m_form->edDocNCharCnt, "300", QStringLiteral("не может быть длиннее 255")},
    };
    for (const auto& step : steps) {
        typeInto(step.edit, QString::fromUtf8(step.typed));
        QVERIFY2(next->text().contains(step.shown), qPrintable(next->text()));
    }
    // The digit count is set back to 6 before closing, so nothing is refused and no message box is
    // raised.
    typeInto(m_form->edDocNCharCnt, "6");
    m_form->close();
    QCOMPARE(m_dialogs->count(), 0);
    // What was shown is what is drawn.
    QCOMPARE(m_dm->config.NextDocNumber(), QStringLiteral("A-002006"));
}

QTEST_MAIN(TestFrmCfg)
#include "test_frmcfg.moc"
