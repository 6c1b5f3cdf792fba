/*
 * Checks the data-aware TOrvelDBDateEdit and TDBEdit against a real db::Table over a temporary
 * database, as the dataset moves, edits, cancels, closes and posts. init inserts three Dvc rows,
 * opens the table through a DataSource, and binds the date edit to Dt and the text box to LSts;
 * some tests rebind the box to N. The tests expect typing to put the row into Edit state at once,
 * while the field changes only on Enter or when the focus leaves. They check the field in memory
 * and then, after post, the stored value that storedValue reads straight from the database.
 * OnDataUpdate counts each date write, and ScriptedDialogs records the messages.
 */
#include "controls/dbedit.h"
#include "controls/orveldbdateedit.h"
#include "core/windowdialogs.h"
#include "db/connection.h"
#include "db/datasource.h"
#include "db/query.h"
#include "rules/datetimeformat.h"
#include "scripteddialogs.h"
#include "tempdatabase.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace controls;

// The bound date edit and the bound text box on a real Dvc table of three orders (the second without a
// date), in a window with a plain edit to move the focus to.
class TestDBControls : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dateEditFollowsTheDataset();
    void dateCommitWritesTheField_data();
    void dateCommitWritesTheField();
    void dateFirstKeyEditsOnlyWhenAllowed_data();
    void dateFirstKeyEditsOnlyWhenAllowed();
    void dateEscPutsTheFieldBack();
    void dateTextThatIsNoDateKeepsTheField_data();
    void dateTextThatIsNoDateKeepsTheField();
    void dateCalendarPickWritesTheField();

    void editFollowsTheDataset();
    void editCommit_data();
    void editCommit();
    void editEscAndAutoEdit();
    void editShowsMoneyAsMoney();

private:
    void focus(QWidget* w);
    void leave();
    QVariant storedValue(const QString& column, int id);

    // Held in unique_ptrs so that cleanup can release them in a set order: window, dialogs,
    // source, table, connection, then the database file.
    std::unique_ptr<TempDatabase> m_tmp;
    std::unique_ptr<db::Connection> m_db;
    std::unique_ptr<db::Table> m_table;
    std::unique_ptr<db::DataSource> m_source;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    QWidget* m_window = nullptr;
    TOrvelDBDateEdit* m_date = nullptr;
    TDBEdit* m_edit = nullptr;
    QLineEdit* m_other = nullptr;
    // Counts OnDataUpdate calls, that is each time the date edit writes its date into the Dt
    // field.
    int m_dataUpdates = 0;
};

void TestDBControls::init() {
    m_tmp = std::make_unique<TempDatabase>();
    m_db = std::make_unique<db::Connection>();
    m_db->open(m_tmp->path());
    // Row 1 has a date, row 2 has no date, and row 3 has a date but no N, which gives the tests a
    // null date and a null text to move across.
    m_db->exec(QStringLiteral("INSERT INTO Dvc (DvcID, Dt, N, LSts) VALUES "
                              "(1, '2024-03-01T00:00:00', '24-0001', 1), (2, NULL, '24-0002', 2), "
                              "(3, '2024-03-05T00:00:00', NULL, 3)"));
    m_table = std::make_unique<db::Table>(m_db.get(), QStringLiteral("tbDvc"), QStringLiteral("Dvc"));
    m_source = std::make_unique<db::DataSource>(m_table.get());
    m_table->open();
    // The dialogs come from the temporary database and are wrapped so the tests can count and read
    // the messages.
    m_dialogs = std::make_unique<ScriptedDialogs>(m_tmp->dialogs());

    m_window = new QWidget;
    core::giveDialogs(*m_window, *m_dialogs);
    auto* layout = new QVBoxLayout(m_window);
    m_date = new TOrvelDBDateEdit(m_window);
    m_date->setDataSource(m_source.get());
    // After binding, the edit shows row 1, the current row of the freshly opened table.
    m_date->setDataField(QStringLiteral("Dt"));
    m_dataUpdates = 0;
    m_date->OnDataUpdate = [this](TCustomOrvelDateEdit* sender) {
        QCOMPARE(sender, m_date);
        ++m_dataUpdates;
    };
    m_edit = new TDBEdit(m_window);
    m_edit->setDataSource(m_source.get());
    m_edit->setDataField(QStringLiteral("LSts"));
    m_other = new QLineEdit(m_window);
    layout->addWidget(m_date);
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_other->setFocus();
}

void TestDBControls::cleanup() {
    // The window and its bound controls go first, before the source and table they point at.
    delete m_window;
    m_window = nullptr;
    m_dialogs.reset();
    m_source.reset();
    m_table.reset();
    m_db.reset();
    m_tmp.reset();
}

void TestDBControls::focus(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QVERIFY(w->hasFocus());
    // Only QLineEdit-based widgets get their text selected, so typed keys replace the shown value.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
}

void TestDBControls::leave() {
    m_other->setFocus(Qt::TabFocusReason);
    QVERIFY(m_other->hasFocus());
}

// Reads through m_tmp->raw() instead of m_table, so it sees only what post has written. The column
// name is inserted into the SQL text, and the id is bound as a parameter.
QVariant TestDBControls::storedValue(const QString& column, int id) {
    return m_tmp->raw().scalar(QStringLiteral("SELECT %1 FROM Dvc WHERE DvcID = :id").arg(column),
                               {{QStringLiteral("id"), id}});
}

void TestDBControls::dateEditFollowsTheDataset() {
    QCOMPARE(m_date->text(), QStringLiteral("01.03.2024"));
    QVERIFY(!m_date->isReadOnly());
    // Row 2 has a NULL Dt, which shows as an invalid date.
    m_table->next();
    QVERIFY(!m_date->date().isValid());
    m_table->next();
    QCOMPARE(m_date->date(), QDate(2024, 3, 5));

    // A value set by code shows at once.
    m_table->edit();
    // The field is set in code while the row is in Edit state; cancel brings back row 3's stored
    // date.
    m_table->field("Dt").setValue(rules::makeDateTime(QDate(2023, 12, 31)));
    QCOMPARE(m_date->text(), QStringLiteral("31.12.2023"));
    m_table->cancel();
    QCOMPARE(m_date->date(), QDate(2024, 3, 5));

    // A closed dataset leaves nothing to show or edit.
    m_table->close();
    QVERIFY(!m_date->date().isValid());
    QVERIFY(m_date->isReadOnly());
    m_table->open();
    QCOMPARE(m_date->date(), QDate(2024, 3, 1));
    QVERIFY(!m_date->isReadOnly());

    // On an open dataset, setReadOnly alone decides the state.
    m_date->setReadOnly(true);
    QVERIFY(m_date->isReadOnly());
    m_date->setReadOnly(false);
    QVERIFY(!m_date->isReadOnly());
}

void TestDBControls::dateCommitWritesTheField_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<bool>("defaultToday");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("typed, leave") << "15032024" << false << false << QDate(2024, 3, 15);
    QTest::newRow("typed, Enter") << "15032024" << true << false << QDate(2024, 3, 15);
    QTest::newRow("emptied clears") << "" << false << false << QDate();
    QTest::newRow("emptied, DefaultToday") << "" << false << true << QDate::currentDate();
    // An empty keys value means the test presses Delete instead, and "t" is the today key.
    QTest::newRow("today key") << "t" << false << false << QDate::currentDate();
}

void TestDBControls::dateCommitWritesTheField() {
    QFETCH(QString, keys);
    QFETCH(bool, byEnter);
    QFETCH(bool, defaultToday);
    QFETCH(QDate, expected);

    m_date->setDefaultToday(defaultToday);
    focus(m_date);
    if (keys.isEmpty())
        QTest::keyClick(m_date, Qt::Key_Delete);
    else
        QTest::keyClicks(m_date, keys);
    // The first key put the row into edit state; the field waits for the commit.
    QCOMPARE(m_table->state(), db::DatasetState::Edit);
    // The field still holds row 1's original date, 2024-03-01, until the commit.
    QCOMPARE(m_table->field("Dt").asDateTime().date(), QDate(2024, 3, 1));
    QCOMPARE(m_dataUpdates, 0);

    if (byEnter)
        QTest::keyClick(m_date, Qt::Key_Return);
    else
        leave();
    QCOMPARE(m_dataUpdates, 1);
    const QVariant value = m_table->field("Dt").value();
    if (expected.isValid())
        QCOMPARE(value.toDateTime(), rules::makeDateTime(expected));
    else
        QVERIFY(value.isNull());
    QCOMPARE(m_date->date(), expected.isValid() || defaultToday ? expected : QDate());

    // After post the stored text must match formatStoredDateTime of the expected date, and a NULL
    // compares as an empty string on both sides.
    m_table->post();
    const QVariant stored = storedValue(QStringLiteral("Dt"), 1);
    QCOMPARE(stored.isNull() ? QString() : stored.toString(),
             expected.isValid() ? rules::formatStoredDateTime(rules::makeDateTime(expected)) : QString());
    // Posting the row does not make the edit write again.
    QCOMPARE(m_dataUpdates, 1);
}

void TestDBControls::dateFirstKeyEditsOnlyWhenAllowed_data() {
    QTest::addColumn<bool>("autoEdit");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("alreadyEditing");
    QTest::addColumn<bool>("edits");

    // The edit is writable only when it is not read-only and either auto-edit is on or the row is
    // already in Edit state.
    QTest::newRow("auto-edit") << true << false << false << true;
    QTest::newRow("no auto-edit") << false << false << false << false;
    QTest::newRow("no auto-edit, row in edit") << false << false << true << true;
    QTest::newRow("read-only") << true << true << false << false;
    QTest::newRow("read-only, row in edit") << true << true << true << false;
}

void TestDBControls::dateFirstKeyEditsOnlyWhenAllowed() {
    QFETCH(bool, autoEdit);
    QFETCH(bool, readOnly);
    QFETCH(bool, alreadyEditing);
    QFETCH(bool, edits);

    m_source->autoEdit = autoEdit;
    m_date->setReadOnly(readOnly);
    if (alreadyEditing) m_table->edit();
    // The edit reports itself read-only before any key when it cannot edit, for example in browse
    // state with auto-edit off.
    QCOMPARE(m_date->isReadOnly(), !edits);
    QCOMPARE(m_date->findChild<QToolButton*>(QStringLiteral("btnCalendar"))->isEnabled(), edits);

    focus(m_date);
    m_date->setCursorPosition(0);
    // Over 01.03.2024 with the cursor at 0, "2" replaces the first digit and gives the 21st.
    QTest::keyClick(m_date, Qt::Key_2);
    QTest::keyClick(m_date, Qt::Key_Plus, Qt::KeypadModifier);
    leave();
    // A row already in Edit stays in Edit even when the edit was read-only and changed nothing.
    QCOMPARE(m_table->isEditing(), edits || alreadyEditing);
    // "2" over the first digit gives the 21st; keypad plus the 22nd.
    const QDate expected = edits ? QDate(2024, 3, 22) : QDate(2024, 3, 1);
    QCOMPARE(m_date->date(), expected);
    QCOMPARE(m_table->field("Dt").asDateTime().date(), expected);
    QCOMPARE(m_dataUpdates, edits ? 1 : 0);
}

void TestDBControls::dateEscPutsTheFieldBack() {
    focus(m_date);
    QTest::keyClicks(m_date, "09092029");
    // Escape puts back the field's text and clears the modified flag, so leaving afterwards writes
    // nothing.
    QTest::keyClick(m_date, Qt::Key_Escape);
    QCOMPARE(m_date->text(), QStringLiteral("01.03.2024"));
    QVERIFY(!m_date->isModified());
    leave();
    QCOMPARE(m_dataUpdates, 0);
    QCOMPARE(m_table->field("Dt").asDateTime().date(), QDate(2024, 3, 1));

    // A pending date is lost when the row moves on.
    focus(m_date);
    QTest::keyClicks(m_date, "09092029");
    // Typing put the row into Edit state, so it is cancelled before it moves on.
    m_table->cancel();
    m_table->next();
    // Row 2 shows its own empty date, and the date typed on row 1 is dropped, not written.
    QVERIFY(!m_date->date().isValid());
    QVERIFY(!m_date->isModified());
    leave();
    QCOMPARE(m_dataUpdates, 0);
    QVERIFY(!m_table->isEditing());
}

void TestDBControls::dateTextThatIsNoDateKeepsTheField_data() {
    QTest::addColumn<bool>("moveDuringFlash");
    QTest::newRow("row stays") << false;
    QTest::newRow("row moves while the text flashes") << true;
}

// A refused text neither clears the field nor stays in the edit: every row shows its own date after it.
void TestDBControls::dateTextThatIsNoDateKeepsTheField() {
    QFETCH(bool, moveDuringFlash);

    focus(m_date);
    QTest::keyClicks(m_date, "31022024");
    leave();
    // Text that is no date gives one warning and leaves row 1's date in the field.
    QCOMPARE(m_dialogs->count(), 1);
    QVERIFY(m_dialogs->texts().first().startsWith("\"31.02.2024\" — не дата"));
    QCOMPARE(m_dataUpdates, 0);
    QCOMPARE(m_table->field("Dt").asDateTime().date(), QDate(2024, 3, 1));
    if (moveDuringFlash) {
        // The row is posted first because typing put it into Edit state, and it then moves on
        // while the text is still flashing.
        m_table->post();
        m_table->next(); // the second order has no date
        QTRY_VERIFY_WITH_TIMEOUT(!m_date->isFlashing(), 2000);
        // When the flash ends it shows the current row's date, here empty as "..", and not the
        // date of the row where the text was typed.
        QCOMPARE(m_date->text(), QStringLiteral(".."));
        QVERIFY(!m_date->date().isValid());
        m_table->next();
        QCOMPARE(m_date->text(), QStringLiteral("05.03.2024"));
        m_table->prior();
        QCOMPARE(m_date->text(), QStringLiteral(".."));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!m_date->isFlashing(), 2000);
        QCOMPARE(m_date->text(), QStringLiteral("01.03.2024"));
        m_table->post();
        m_table->next();
        QVERIFY(!m_date->date().isValid());
        QCOMPARE(m_date->text(), QStringLiteral(".."));
    }
    // Posting row 1 stored its original date unchanged.
    QCOMPARE(storedValue(QStringLiteral("Dt"), 1).toString(),
             rules::formatStoredDateTime(rules::makeDateTime(QDate(2024, 3, 1))));
}

void TestDBControls::dateCalendarPickWritesTheField() {
    auto* button = m_date->findChild<QToolButton*>(QStringLiteral("btnCalendar"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCalendarWidget* calendar = m_date->calendar();
    QVERIFY(calendar);
    QTRY_VERIFY(calendar->isVisible());
    auto* view = calendar->findChild<QTableView*>();
    QVERIFY(view);
    // Right moves the calendar one day, from 1 March to 2 March.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!calendar->isVisible());

    // A calendar pick writes the field at once, with one update and the row in Edit state, so
    // leaving does not write again.
    QCOMPARE(m_dataUpdates, 1);
    QCOMPARE(m_table->state(), db::DatasetState::Edit);
    QCOMPARE(m_table->field("Dt").value().toDateTime(), rules::makeDateTime(QDate(2024, 3, 2)));
    leave();
    QCOMPARE(m_dataUpdates, 1);
}

void TestDBControls::editFollowsTheDataset() {
    // Rebinding to N shows the text column, which row 3 leaves NULL and so shows as empty.
    m_edit->setDataField(QStringLiteral("N"));
    QCOMPARE(m_edit->text(), QStringLiteral("24-0001"));
    // last goes to row 3, and prior then goes back to row 2.
    m_table->last();
    QCOMPARE(m_edit->text(), QString());
    m_table->prior();
    QCOMPARE(m_edit->text(), QStringLiteral("24-0002"));
    m_table->edit();
    m_table->field("N").setValue(QStringLiteral("X"));
    QCOMPARE(m_edit->text(), QStringLiteral("X"));
    m_table->cancel();
    QCOMPARE(m_edit->text(), QStringLiteral("24-0002"));
    m_table->close();
    QCOMPARE(m_edit->text(), QString());
    QVERIFY(m_edit->isReadOnly());
    m_table->open();
    QCOMPARE(m_edit->text(), QStringLiteral("24-0001"));
    QVERIFY(!m_edit->isReadOnly());
}

void TestDBControls::editCommit_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("byEnter");
    // The LSts rows check integer parsing, where letters or a trailing "x" are refused, and N
    // takes any text.
    QTest::addColumn<QVariant>("expected"); // invalid: refused, the old value stays

    QTest::newRow("integer, Enter") << "LSts"
                                    << "4" << true << QVariant(4);
    QTest::newRow("integer, leave") << "LSts"
                                    << "6" << false << QVariant(6);
    QTest::newRow("text") << "N"
                          << "A-1" << false << QVariant(QStringLiteral("A-1"));
    QTest::newRow("refused, Enter") << "LSts"
                                    << "abc" << true << QVariant();
    QTest::newRow("refused, leave") << "LSts"
                                    << "1x" << false << QVariant();
}

void TestDBControls::editCommit() {
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(bool, byEnter);
    QFETCH(QVariant, expected);

    m_edit->setDataField(field);
    // Keeps the value before typing, both to check that the field waits for the commit and to
    // check the refused cases against it.
    const QVariant before = m_table->field(field).value();
    focus(m_edit);
    QTest::keyClicks(m_edit, keys);
    QCOMPARE(m_table->state(), db::DatasetState::Edit);
    QCOMPARE(m_table->field(field).value(), before);
    if (byEnter)
        QTest::keyClick(m_edit, Qt::Key_Return);
    else
        leave();

    // When accepted, there is no message, the field and the box show the parsed value, and post
    // stores it for row 1.
    if (expected.isValid()) {
        QCOMPARE(m_dialogs->count(), 0);
        QCOMPARE(m_table->field(field).value(), expected);
        QCOMPARE(m_edit->text(), expected.toString());
        m_table->post();
        QCOMPARE(storedValue(field, 1).toString(), expected.toString());
    } else {
        // When refused, there is one Error message that quotes the typed text, and the box goes
        // back to the field's value with the modified flag cleared.
        QCOMPARE(m_dialogs->count(), 1);
        QCOMPARE(m_dialogs->messages().first().kind, core::Dialogs::Kind::Error);
        QVERIFY2(m_dialogs->texts().first().contains(keys), qPrintable(m_dialogs->texts().first()));
        QCOMPARE(m_table->field(field).value(), before);
        QCOMPARE(m_edit->text(), before.toString());
        QVERIFY(!m_edit->isModified());
        // Leaving afterwards does not ask again.
        leave();
        QCOMPARE(m_dialogs->count(), 1);
    }
}

void TestDBControls::editEscAndAutoEdit() {
    focus(m_edit);
    QTest::keyClicks(m_edit, "9");
    QTest::keyClick(m_edit, Qt::Key_Escape);
    // Escape brings back row 1's LSts value of 1.
    QCOMPARE(m_edit->text(), QStringLiteral("1"));
    QVERIFY(!m_edit->isModified());
    leave();
    QCOMPARE(m_table->field("LSts").value(), QVariant(1));
    // Typing put the row into Edit state, and cancel returns it to browse for the auto-edit check
    // below.
    m_table->cancel();

    // Without auto-edit the keys of a row in browse state change nothing.
    m_source->autoEdit = false;
    focus(m_edit);
    // With auto-edit off, a row in browse state makes the box read-only, so keys change nothing
    // until edit() is called.
    QVERIFY(m_edit->isReadOnly());
    QTest::keyClicks(m_edit, "5");
    QCOMPARE(m_edit->text(), QStringLiteral("1"));
    QVERIFY(!m_table->isEditing());
    m_table->edit();
    QVERIFY(!m_edit->isReadOnly());
    QTest::keyClicks(m_edit, "5");
    QTest::keyClick(m_edit, Qt::Key_Return);
    QCOMPARE(m_table->field("LSts").value(), QVariant(5));
    QCOMPARE(m_dialogs->count(), 0);
}

// Money reads with two decimals and its thousands apart while the box is not typed in; typing takes the
// plain form.
void TestDBControls::editShowsMoneyAsMoney() {
    // The stored integer is the amount times 10000: 12505000 / 10000 = 1250.5, shown with two
    // decimals as "1 250,50".
    m_db->exec(
        QStringLiteral("INSERT INTO Csh (CshID, Dt, Amt) VALUES (1, '2024-03-01T10:00:00', 12505000)"));
    // These objects are local to this test, so amount must be deleted before they go out of scope.
    db::Table money(m_db.get(), QStringLiteral("tbCsh"), QStringLiteral("Csh"));
    db::DataSource source(&money);
    money.open();
    auto* amount = new TDBEdit(m_window);
    m_window->layout()->addWidget(amount);
    amount->show();
    amount->setDataSource(&source);
    amount->setDataField(QStringLiteral("Amt"));
    QCOMPARE(amount->text(), QStringLiteral("1 250,50"));
    focus(amount);
    // Taking the focus switches the box to the plain form, "1250,5".
    QCOMPARE(amount->text(), QStringLiteral("1250,5"));
    // The whole text was selected, so "-3000" replaces it, and leaving stores -3000 × 10000 =
    // -30000000.
    QTest::keyClicks(amount, QStringLiteral("-3000"));
    leave();
    QCOMPARE(amount->text(), QStringLiteral("-3 000,00"));
    money.post();
    QCOMPARE(m_tmp->raw().scalar(QStringLiteral("SELECT Amt FROM Csh WHERE CshID = 1")).toLongLong(),
             -30000000LL);
    delete amount;
}

// QTEST_MAIN creates the application and runs every slot, and the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDBControls)
#include "test_orveldbdateedit.moc"
