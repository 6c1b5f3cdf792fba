/*
 * Drives TOrvelDateEdit with real key, focus and mouse events, and checks when it reports a user
 * change, which date it keeps as accepted, and how it flashes an entry it refuses. init gives each
 * test a fresh window holding the edit and a plain line edit, and that line edit starts with the
 * focus. focusEdit and leaveEdit move the focus in and out, which is how leaving triggers a
 * commit. OnUserChangedDate counts commits in m_changed, and several tests install
 * OnAcceptUserDate to see, refuse or change the proposed date. The refusal cases wait on the flash
 * timers, and ScriptedDialogs records any warnings the edit shows.
 */
#include "controls/orveldateedit.h"
#include "core/windowdialogs.h"
#include "scripteddialogs.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace controls;

// A window with the date edit and a second field to move the focus to.
class TestOrvelDateEdit : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typingAndEnterCommitsOnce();
    void typingAndLeavingCommits_data();
    void typingAndLeavingCommits();
    void refusedDateFlashesAndReturns();
    void textThatIsNoDateIsRefused_data();
    void textThatIsNoDateIsRefused();
    void handlerMayAdjustTheDate();
    void keys_data();
    void keys();
    void readOnlyIgnoresKeysAndDisablesButton();
    void calendarPick();

private:
    void focusEdit();
    void leaveEdit();

    // textThatIsNoDateIsRefused wraps this in ScriptedDialogs to read the messages the edit shows
    // through the window.
    TestDialogs m_dialogs; // given to the window
    QWidget* m_window = nullptr;
    TOrvelDateEdit* m_edit = nullptr;
    QLineEdit* m_other = nullptr;
    // Counts OnUserChangedDate calls and is reset in init, so each test compares absolute counts
    // starting from zero.
    int m_changed = 0;
};

// QtTest calls this before every test function and every data row, so no edit state carries over
// from one case to the next.
void TestOrvelDateEdit::init() {
    m_window = new QWidget;
    core::giveDialogs(*m_window, m_dialogs);
    auto* layout = new QVBoxLayout(m_window);
    m_edit = new TOrvelDateEdit(m_window);
    m_other = new QLineEdit(m_window);
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_changed = 0;
    // The handler also checks that the edit passes itself as sender.
    m_edit->OnUserChangedDate = [this](TCustomOrvelDateEdit* sender) {
        QCOMPARE(sender, m_edit);
        ++m_changed;
    };
    m_window->show();
    m_window->activateWindow();
    // hasFocus only turns true in an active window, so the focus checks in focusEdit and leaveEdit
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Starting with the focus elsewhere makes the first focusEdit a real focus-in.
    m_other->setFocus();
}

void TestOrvelDateEdit::cleanup() {
    // Deleting the window also deletes m_edit and m_other as its children, and init assigns them
    // anew before they are used again.
    delete m_window;
    m_window = nullptr;
}

void TestOrvelDateEdit::focusEdit() {
    m_edit->setFocus(Qt::TabFocusReason);
    QVERIFY(m_edit->hasFocus());
    // Selecting everything makes the first typed key or Delete replace the whole shown date rather
    // than insert into it.
    m_edit->selectAll();
}

void TestOrvelDateEdit::leaveEdit() {
    // Moving the focus away is the "leave" that commits a pending date.
    m_other->setFocus(Qt::TabFocusReason);
    QVERIFY(m_other->hasFocus());
}

void TestOrvelDateEdit::typingAndEnterCommitsOnce() {
    m_edit->setDate(QDate(2024, 1, 1));
    focusEdit();
    // Eight digits fill day, month and year in turn, so "15032024" reads as 15.03.2024, and typing
    // alone reports nothing.
    QTest::keyClicks(m_edit, "15032024");
    QCOMPARE(m_changed, 0);
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_changed, 1);
    QCOMPARE(m_edit->date(), QDate(2024, 3, 15));
    QCOMPARE(m_edit->lastAcceptedDate(), QDate(2024, 3, 15));

    // Leaving afterwards commits nothing new.
    leaveEdit();
    // The date already equals the last accepted one, so leaving finds nothing new to commit.
    QCOMPARE(m_changed, 1);
}

void TestOrvelDateEdit::typingAndLeavingCommits_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("defaultToday");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("full date") << "07112023" << false << QDate(2023, 11, 7);
    // Typing a point moves on to the next part, so "7" fills only the day before "11" starts the
    // month.
    QTest::newRow("points skip to the next part") << "7.11.2023" << false << QDate(2023, 11, 7);
    // These rows type nothing after Delete, so an empty edit is committed: either as no date, or
    // as today when defaultToday is set.
    QTest::newRow("emptied") << "" << false << QDate();
    QTest::newRow("emptied, default today") << "" << true << QDate::currentDate();
}

void TestOrvelDateEdit::typingAndLeavingCommits() {
    QFETCH(QString, typed);
    QFETCH(bool, defaultToday);
    QFETCH(QDate, expected);

    m_edit->setDefaultToday(defaultToday);
    // The start date differs from every expected value, so each row must report exactly one
    // change.
    m_edit->setDate(QDate(2020, 6, 1));
    focusEdit();
    QTest::keyClick(m_edit, Qt::Key_Delete);
    QTest::keyClicks(m_edit, typed);
    leaveEdit();
    QCOMPARE(m_changed, 1);
    QCOMPARE(m_edit->date(), expected);
    QCOMPARE(m_edit->lastAcceptedDate(), expected);
}

void TestOrvelDateEdit::refusedDateFlashesAndReturns() {
    QList<QDate> asked;
    // The handler gets the proposed date and an accept flag by reference, and clearing the flag
    // refuses the date.
    m_edit->OnAcceptUserDate = [&asked](TCustomOrvelDateEdit*, QDate& date, bool& accept) {
        asked << date;
        accept = false;
    };
    m_edit->setDate(QDate(2024, 1, 1));
    focusEdit();
    QTest::keyClicks(m_edit, "02022024");
    QTest::keyClick(m_edit, Qt::Key_Return);

    QCOMPARE(asked, QList<QDate>{QDate(2024, 2, 2)});
    QCOMPARE(m_changed, 0);
    // While it flashes, a refused entry keeps its typed text, struck out and disabled, but date()
    // has already gone back to the accepted date.
    QVERIFY(m_edit->isFlashing());
    QVERIFY(m_edit->font().strikeOut());
    QVERIFY(!m_edit->isEnabled());
    QCOMPARE(m_edit->text(), QStringLiteral("02.02.2024"));
    QCOMPARE(m_edit->date(), QDate(2024, 1, 1));

    // The strike-out ends before the flash does, and each phase must finish within 800 ms.
    QTRY_VERIFY_WITH_TIMEOUT(!m_edit->font().strikeOut(), 800);
    QVERIFY(m_edit->isFlashing());
    QTRY_VERIFY_WITH_TIMEOUT(!m_edit->isFlashing(), 800);
    QCOMPARE(m_edit->text(), QStringLiteral("01.01.2024"));
    QVERIFY(m_edit->isEnabled());
    QVERIFY(!m_edit->font().strikeOut());
    // Restoring the old text at the end of the flash does not ask the handler again.
    QCOMPARE(asked.size(), 1);
}

void TestOrvelDateEdit::textThatIsNoDateIsRefused_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    // The quoted text is the edit's display with its separators, so a half-typed "12" shows as
    // "12.." and a two-digit year stays two digits.
    QTest::addColumn<QString>("named"); // the text the message quotes
    QTest::newRow("no such day, leave") << "31022024" << false << "31.02.2024";
    QTest::newRow("no such day, Enter") << "31022024" << true << "31.02.2024";
    QTest::newRow("month 13") << "01132024" << false << "01.13.2024";
    QTest::newRow("short year") << "010223" << false << "01.02.23";
    QTest::newRow("half typed") << "12" << true << "12..";
}

// The text is neither committed as the empty date nor left standing: the user is told, and the edit
// shows the date it had again.
void TestOrvelDateEdit::textThatIsNoDateIsRefused() {
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(QString, named);

    // Records the messages shown through m_dialogs, for this test only.
    ScriptedDialogs dialogs(m_dialogs);
    bool asked = false;
    // The handler only notes that it was called, because text that is no date must never reach it.
    m_edit->OnAcceptUserDate = [&asked](TCustomOrvelDateEdit*, QDate&, bool&) { asked = true; };
    m_edit->setDate(QDate(2020, 6, 1));
    focusEdit();
    QTest::keyClick(m_edit, Qt::Key_Delete);
    QTest::keyClicks(m_edit, typed);
    if (byEnter)
        QTest::keyClick(m_edit, Qt::Key_Return);
    else
        leaveEdit();

    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.messages().first().kind, core::Dialogs::Kind::Warning);
    // The warning begins with the quoted text and then fixed wording, and QVERIFY2 prints the real
    // message if that does not match.
    QVERIFY2(dialogs.texts().first().startsWith("\"" + named + "\" — не дата"),
             qPrintable(dialogs.texts().first()));
    QVERIFY(!asked);
    QCOMPARE(m_changed, 0);
    QVERIFY(m_edit->isFlashing());
    QCOMPARE(m_edit->date(), QDate(2020, 6, 1));
    QTRY_VERIFY_WITH_TIMEOUT(!m_edit->isFlashing(), 2000);
    QCOMPARE(m_edit->text(), QStringLiteral("01.06.2020"));
    QCOMPARE(m_edit->lastAcceptedDate(), QDate(2020, 6, 1));
    // The end of the flash does not show the warning a second time.
    QCOMPARE(dialogs.count(), 1);
}

void TestOrvelDateEdit::handlerMayAdjustTheDate() {
    // An owner that moves weekend dates to the Monday after.
    m_edit->OnAcceptUserDate = [](TCustomOrvelDateEdit*, QDate& date, bool&) {
        // 9 March 2024 has dayOfWeek 6, so the loop steps Saturday to Sunday (7) to Monday (1) and
        // stops at 11 March, which the edit then shows and commits.
        while (date.dayOfWeek() > 5)
            date = date.addDays(1);
    };
    focusEdit();
    QTest::keyClicks(m_edit, "09032024"); // a Saturday
    leaveEdit();
    QCOMPARE(m_edit->text(), QStringLiteral("11.03.2024"));
    QCOMPARE(m_edit->date(), QDate(2024, 3, 11));
    QCOMPARE(m_changed, 1);
}

void TestOrvelDateEdit::keys_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QDate>("expected");
    // Rows that expect today are built from the current date when the test runs.
    const QDate today = QDate::currentDate();
    const QDate may10(2024, 5, 10);
    const int keypad = Qt::KeypadModifier;
    // On an empty edit, keypad plus counts from today, so the result is tomorrow.
    QTest::newRow("keypad plus, empty") << QDate() << int(Qt::Key_Plus) << "+" << keypad << today.addDays(1);
    QTest::newRow("keypad plus") << may10 << int(Qt::Key_Plus) << "+" << keypad << QDate(2024, 5, 11);
    QTest::newRow("keypad minus") << may10 << int(Qt::Key_Minus) << "-" << keypad << QDate(2024, 5, 9);
    QTest::newRow("keypad plus across a year")
        << QDate(2023, 12, 31) << int(Qt::Key_Plus) << "+" << keypad << QDate(2024, 1, 1);
    // Plus and minus change the date only with the keypad modifier alone; without it, or with Ctrl
    // added, the date stays.
    QTest::newRow("plain plus ignored") << may10 << int(Qt::Key_Plus) << "+" << 0 << may10;
    QTest::newRow("plain minus ignored") << may10 << int(Qt::Key_Minus) << "-" << 0 << may10;
    QTest::newRow("Ctrl+keypad plus ignored")
        << may10 << int(Qt::Key_Plus) << "+" << int(keypad | Qt::ControlModifier) << may10;
    // The today key works in either case, as a Latin letter and as the Cyrillic letter given with
    // its own key code.
    QTest::newRow("latin t") << may10 << int(Qt::Key_T) << "t" << 0 << today;
    QTest::newRow("latin T") << may10 << int(Qt::Key_T) << "T" << int(Qt::ShiftModifier) << today;
    QTest::newRow("cyrillic т") << may10 << 0x0422 << "т" << 0 << today;
    QTest::newRow("cyrillic Т") << may10 << 0x0422 << "Т" << int(Qt::ShiftModifier) << today;
}

void TestOrvelDateEdit::keys() {
    QFETCH(QDate, start);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(QDate, expected);

    m_edit->setDate(start);
    focusEdit();
    // Clears the selection made by focusEdit, so a key the edit ignores cannot overwrite the
    // selected text.
    m_edit->setCursorPosition(0);
    // sendKeyEvent takes the text apart from the key code, which the shifted and Cyrillic rows
    // need, and the modifiers stored as int are cast back here.
    QTest::sendKeyEvent(QTest::Click, m_edit, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_edit->date(), expected);
    // A key sets the date at once, but the change is reported only when the edit commits.
    QCOMPARE(m_changed, 0);

    // A date set by a key is the user's: leaving commits it.
    leaveEdit();
    // Rows whose key left the date unchanged have nothing to commit.
    QCOMPARE(m_changed, expected == start ? 0 : 1);
    QCOMPARE(m_edit->lastAcceptedDate(), expected);
}

void TestOrvelDateEdit::readOnlyIgnoresKeysAndDisablesButton() {
    // The calendar button is found by its object name.
    auto* button = m_edit->findChild<QToolButton*>(QStringLiteral("btnCalendar"));
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    m_edit->setReadOnly(true);
    // Read-only disables the calendar button, and the keypad plus and today keys below leave the
    // date as it is.
    QVERIFY(!button->isEnabled());

    m_edit->setDate(QDate(2024, 5, 10));
    focusEdit();
    QTest::keyClick(m_edit, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(m_edit, Qt::Key_T);
    QCOMPARE(m_edit->date(), QDate(2024, 5, 10));

    m_edit->setReadOnly(false);
    QVERIFY(button->isEnabled());
}

void TestOrvelDateEdit::calendarPick() {
    m_edit->setDate(QDate(2024, 5, 10));
    auto* button = m_edit->findChild<QToolButton*>(QStringLiteral("btnCalendar"));
    // The button opens the popup calendar, which starts on the edit's date with weeks beginning on
    // Monday.
    QTest::mouseClick(button, Qt::LeftButton);
    QCalendarWidget* calendar = m_edit->calendar();
    QVERIFY(calendar);
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate(2024, 5, 10));
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);

    // Two days on with the arrow keys, then Enter.
    auto* view = calendar->findChild<QTableView*>();
    QVERIFY(view);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Return);

    // Picking a date closes the popup, commits once and gives the focus back to the edit, so
    // leaving afterwards commits nothing more.
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(m_edit->date(), QDate(2024, 5, 12));
    QCOMPARE(m_edit->lastAcceptedDate(), QDate(2024, 5, 12));
    QCOMPARE(m_changed, 1);
    QVERIFY(m_edit->hasFocus());
    leaveEdit();
    QCOMPARE(m_changed, 1);

    // A refused pick goes back to the date shown before.
    m_edit->OnAcceptUserDate = [](TCustomOrvelDateEdit*, QDate&, bool& accept) { accept = false; };
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(calendar->isVisible());
    // Left from 12 May shows 11 May during the flash, and the refused pick leaves date() at 12 May
    // until the text is restored.
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(m_edit->text(), QStringLiteral("11.05.2024"));
    QCOMPARE(m_edit->date(), QDate(2024, 5, 12));
    QTRY_VERIFY_WITH_TIMEOUT(!m_edit->isFlashing(), 2000);
    QCOMPARE(m_edit->text(), QStringLiteral("12.05.2024"));
}

// QTEST_MAIN creates the application and runs every slot, and the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestOrvelDateEdit)
#include "test_orveldateedit.moc"
