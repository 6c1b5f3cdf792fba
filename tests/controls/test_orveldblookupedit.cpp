// The lookup edit over the real customer book of the data module, driven through its text box, its
// button and its list: keys and shown texts, the search after the typing pause, the filter feature, the
// keys of the list, the strike-out of text that is no customer's, a click in the list, and the edit bound
// to a field.
#include "controls/editfordblookup.h"
#include "controls/orveldblookupedit.h"
#include "controls/popupform.h"
#include "controls/popupgrid.h"
#include "core/windowdialogs.h"
#include "data/dm.h"
#include "db/query.h"
#include "noticeddm.h"
#include "scripteddialogs.h"
#include "tempdatabase.h"
#include "typing.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace data;
using namespace controls;
using namespace db;

// Registering TOrvelDBValueVariant with the meta-type system lets it be a QTest data column, which
// unfoundKey_data uses for the unfound-key mode.
Q_DECLARE_METATYPE(TOrvelDBValueVariant)

namespace {

// The pause after typing, short in these tests (the program's own is half a second).
constexpr int ShortPause = 10;

// The search after the typing paused has run.
bool searched(const TOrvelCustomDBLookupEdit* e) {
    // qWaitFor checks the predicate first and then keeps processing events, so the timer can fire
    // and the search can run. It returns true as soon as the timer is idle, or false after three
    // seconds. Callers wrap it in QVERIFY, so a search that never ends fails the test instead of
    // hanging it.
    return QTest::qWaitFor([e] { return !e->searchTimer()->isActive(); }, 3000);
}

} // namespace

// Five customers and the workshop's own row (which the customer book never shows), ordered by name:
// Ёлкин Иван (15), Иванов Пётр (11), Иванова Анна (12), Петров Сергей (13), Сидорова Мария Ивановна
// (14). Three lookup edits for the name, the address and the phone as the order details have them, and a
// plain box to take the focus.
class TestLookupEdit : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and before every data row. Each row therefore
    // gets a new database, data module, window and set of edits.
    void init();
    // Resets run in dependency order. The model tester goes before the window that owns the
    // watched model, and the window goes before the data module whose data sources the edits point
    // at. The dialogs go next, and the temporary database is removed last.
    void cleanup();

    // Each _data function fills the rows of the test with the same name without the suffix. QFETCH
    // reads the columns back by name and type.
    void keyValueShowsTheCustomer_data();
    void keyValueShowsTheCustomer();
    void unfoundKey_data();
    void unfoundKey();
    void typingSearchesAfterThePause_data();
    void typingSearchesAfterThePause();
    void exactMatchKeepsOnlyItsOwnKey();
    void filterFeature_data();
    void filterFeature();
    void filterKeepsTheTablesOtherFilters();
    void keysOfTheList();
    void enterAndEscInTheList();
    void strikeOutWithOnlyFromListValues();
    void clickInTheListTakesTheRow();
    void leavingOrMovingClosesTheList();
    void buttonAndReadOnlyStates();
    void typedCharactersGoThroughTheHandlerFirst();
    void boundToAField();

private:
    // Gives the name edit the focus the way Tab would, then selects all its text so the next
    // typing replaces it rather than adds to it.
    void focusName();
    // Reads the name of the customer table's current record. The list moves that record as it
    // searches and as its keys are pressed, so this is the row the list points at.
    QString currentName() const { return m_dm->books.tbClnt.field("Nm").asString(); }

    std::unique_ptr<TempDatabase> m_tmp;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<NoticedDM> m_dm; // its notices shown as message boxes
    std::unique_ptr<QWidget> m_window;
    TOrvelDBLookupEdit* m_nm = nullptr;
    TOrvelDBLookupEdit* m_adr = nullptr;
    TOrvelDBLookupEdit* m_tel = nullptr;
    QLineEdit* m_other = nullptr;
    // Watches the list's grid model through every change and reports any broken model rule as a
    // failure of the running test.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Counts OnChangedKeyValue notices from the name edit. It is zeroed in init, and some tests
    // zero it again after their own setup.
    int m_keyChanges = 0;
    // Counts OnSelect notices from the name edit, raised when a row of the list is taken.
    int m_selects = 0;
    // Holds the subscriptions made in init. It is cleared before new ones are added.
    std::vector<core::Subscription> m_listening;
};

// Builds five customers through a raw connection, then connects the data module and lays out the
// window with the three lookup edits and the plain box.
void TestLookupEdit::init() {
    m_tmp = std::make_unique<TempDatabase>();
    m_tmp->raw().exec("INSERT INTO Clnt (ClntID, Nm, Adr, Tel, slf) VALUES "
                      "(11, 'Иванов Пётр', 'Тверь, ул. Советская, д. 1', '+7 916 111-11-11', 0), "
                      "(12, 'Иванова Анна', 'Торжок, ул. Ленина, д. 5', '+7 903 222-22-22', 0), "
                      "(13, 'Петров Сергей', 'Тверь, ул. Мира, д. 3', '+7 910 333-33-33', 0), "
                      "(14, 'Сидорова Мария Ивановна', 'Кимры, ул. Ленина, д. 8', '+7 920 444-44-44', 0), "
                      "(15, 'Ёлкин Иван', 'Тверь, пр. Победы, д. 2', NULL, 0)");
    // The raw connection is closed before the data module connects to the same database path.
    m_tmp->closeRaw();
    m_dialogs = std::make_unique<ScriptedDialogs>(m_tmp->dialogs());
    m_dm = std::make_unique<NoticedDM>(*m_dialogs, m_tmp->path(), m_tmp->kind());
    // If the connection fails, QVERIFY returns from init at once, and nothing else is set up for
    // this row.
    QVERIFY(m_dm->ConnectDB());

    m_window = std::make_unique<QWidget>();
    core::giveDialogs(*m_window, *m_dialogs);
    auto* layout = new QVBoxLayout(m_window.get());
    // All three edits share one setup. Only the display field differs: name, address or phone.
    // Each is written through a pointer to the member that keeps it.
    const std::pair<TOrvelDBLookupEdit**, const char*> edits[] = {
        {&m_nm, "Nm"}, {&m_adr, "Adr"}, {&m_tel, "Tel"}};
    for (const auto& [edit, display] : edits) {
        *edit = new TOrvelDBLookupEdit(m_window.get());
        (*edit)->setLookupSource(&m_dm->books.dsClnt);
        (*edit)->setLookupField("ClntID");
        (*edit)->setLookupDisplay(display);
        (*edit)->setButtonWidth(14);
        (*edit)->setFixedWidth(260);
        // This checks the default pause of 500 ms before shortening it. The search runs this many
        // milliseconds after the last keystroke.
        QCOMPARE((*edit)->searchDelay(), 500);
        (*edit)->setSearchDelay(ShortPause);
        layout->addWidget(*edit);
    }
    m_nm->setObjectName("dbleClntNm");
    m_adr->setObjectName("dbleClntAdr");
    m_tel->setObjectName("dbleClntTel");
    m_other = new QLineEdit(m_window.get());
    layout->addWidget(m_other);
    // The counters start at zero for every row, because the edits are new.
    m_keyChanges = m_selects = 0;
    m_listening.clear();
    // Checks that the notice names the name edit as its sender, then counts it.
    m_listening.push_back(m_nm->OnChangedKeyValue.subscribe([this](TOrvelCustomDBLookupEdit* sender) {
        QCOMPARE(sender, m_nm);
        ++m_keyChanges;
    }));
    m_listening.push_back(m_nm->OnSelect.subscribe([this](TOrvelCustomDBLookupEdit*) { ++m_selects; }));
    // The tester is attached once the name edit exists, on its list grid's model. That model is
    // the one the searches and filters change.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_nm->popUpForm()->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_window->show();
    m_window->activateWindow();
    // The window must be active before focus and key events can reach the edits.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The focus starts on the plain box, so focusName makes a real focus change into the name
    // edit.
    m_other->setFocus();
    // The list stays open on focus-out while the pointer is over it, so a pointer left there would
    // change how leaving the edit behaves.
    QCursor::setPos(m_window->geometry().bottomRight() + QPoint(300, 300)); // away from any list
}

void TestLookupEdit::cleanup() {
    m_tester.reset();
    m_window.reset();
    m_dm.reset();
    m_dialogs.reset();
    m_tmp.reset();
}

void TestLookupEdit::focusName() {
    m_nm->setFocus(Qt::TabFocusReason);
    // A failing QVERIFY here returns only from this helper. The test is already marked failed, but
    // its later checks still run.
    QVERIFY(m_nm->edit()->hasFocus());
    m_nm->edit()->selectAll();
}

// Each row gives a display field and the text that key 12 must show in it.
void TestLookupEdit::keyValueShowsTheCustomer_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("shown");
    QTest::newRow("name") << "Nm"
                          << "Иванова Анна";
    QTest::newRow("address") << "Adr"
                             << "Торжок, ул. Ленина, д. 5";
    QTest::newRow("phone") << "Tel"
                           << "+7 903 222-22-22";
}

void TestLookupEdit::keyValueShowsTheCustomer() {
    QFETCH(QString, display);
    QFETCH(QString, shown);
    // The display field is changed before any key is set, so key 12 is looked up in the row's own
    // field.
    m_nm->setLookupDisplay(display);
    QVERIFY(m_nm->isReady());
    QVERIFY(m_nm->keyValue().isNull());

    // An integer key is given, but the key reads back as the string "12".
    m_nm->setKeyValue(12);
    QCOMPARE(m_nm->text(), shown);
    QCOMPARE(m_nm->keyValue(), QVariant(QStringLiteral("12")));
    QVERIFY(m_nm->found());
    QCOMPARE(m_keyChanges, 1);
    // The string "12" counts as the same key as the integer 12, so no second notice is raised.
    m_nm->setKeyValue(QStringLiteral("12"));
    QCOMPARE(m_keyChanges, 1);

    // A null key empties the text and is a real change, so the count goes from 1 to 2.
    m_nm->setKeyValue(QVariant());
    QCOMPARE(m_nm->text(), QString());
    QVERIFY(m_nm->keyValue().isNull());
    QCOMPARE(m_keyChanges, 2);

    // The text alone changes nothing else.
    m_nm->setKeyValue(13);
    // Setting key 13 was the third change. Setting the text afterwards changes neither the key nor
    // the count, and it opens no list.
    m_nm->setText("Кто-то другой");
    QCOMPARE(m_nm->text(), QStringLiteral("Кто-то другой"));
    QCOMPARE(m_nm->keyValue(), QVariant(QStringLiteral("13")));
    QCOMPARE(m_keyChanges, 3);
    QVERIFY(!m_nm->popupVisible());
}

// Key 13 is set and then key 99, which no customer has. The row's mode decides what is shown:
// nothing, key 13's name kept as the last found, or the key itself as text.
void TestLookupEdit::unfoundKey_data() {
    QTest::addColumn<TOrvelDBValueVariant>("unfound");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << rxufNone << "";
    QTest::newRow("last successful") << rxufLastSuccessful << "Петров Сергей";
    QTest::newRow("original") << rxufOriginal << "99";
}

void TestLookupEdit::unfoundKey() {
    QFETCH(TOrvelDBValueVariant, unfound);
    QFETCH(QString, shown);
    m_nm->setUnfindedValue(unfound);
    m_nm->setKeyValue(13);
    // The key is taken as given even though no row has it, and found() reports the miss.
    m_nm->setKeyValue(99);
    QVERIFY(!m_nm->found());
    QCOMPARE(m_nm->keyValue(), QVariant(QStringLiteral("99")));
    QCOMPARE(m_nm->text(), shown);
}

// fromBegin restricts a match to the start of the display value. Matching ignores case, including
// ё against Ё. An empty row means nothing matched and the list closes.
void TestLookupEdit::typingSearchesAfterThePause_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("fromBegin");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("row"); // the display value of the row found; empty: none, the list closes

    QTest::newRow("start, small letters") << "Nm" << true << "иванов"
                                          << "Иванов Пётр";
    QTest::newRow("start, capitals") << "Nm" << true << "ПЕТРОВ С"
                                     << "Петров Сергей";
    QTest::newRow("start, ё in another case") << "Nm" << true << "ёЛК"
                                              << "Ёлкин Иван";
    QTest::newRow("start, only inside") << "Nm" << true << "анна"
                                        << "";
    QTest::newRow("anywhere") << "Nm" << false << "АННА"
                              << "Иванова Анна";
    // Several names hold the text somewhere. The book is ordered by name, so the first of them in
    // that order is the row found.
    QTest::newRow("anywhere, first in name order") << "Nm" << false << "иван"
                                                   << "Ёлкин Иван";
    QTest::newRow("address anywhere") << "Adr" << false << "ленина"
                                      << "Торжок, ул. Ленина, д. 5";
    QTest::newRow("nowhere") << "Nm" << false << "Щукин"
                             << "";
    // The workshop's own row is not in the customer book, so typing its start finds nothing.
    QTest::newRow("the workshop's own row") << "Nm" << true << "Ювелир"
                                            << "";
    // The key field is not a text field, so typing a key's digits finds nothing.
    QTest::newRow("not a text field") << "ClntID" << true << "11"
                                      << "";
}

void TestLookupEdit::typingSearchesAfterThePause() {
    QFETCH(QString, display);
    QFETCH(bool, fromBegin);
    QFETCH(QString, typed);
    QFETCH(QString, row);
    m_nm->setLookupDisplay(display);
    m_nm->setSearchOnlyFromBegin(fromBegin);
    // Key 13 is set before typing so the test can see typing drop it. That is the single notice
    // counted after the counter is reset.
    m_nm->setKeyValue(13);
    m_keyChanges = 0;
    focusName();
    typeText(m_nm->edit(), typed);

    // While the typing pauses the list is open and waits with the hourglass.
    QVERIFY(m_nm->popupVisible());
    QVERIFY(m_nm->popUpForm()->hourGlassShown());
    QCOMPARE(m_nm->searchTimer()->interval(), ShortPause);
    QVERIFY(m_nm->searchTimer()->isActive());
    QVERIFY(searched(m_nm));

    // The search moves the list but leaves the typed text as typed.
    QCOMPARE(m_nm->text(), typed);
    QVERIFY(!m_nm->edit()->isReadOnly());
    QVERIFY(!m_nm->popUpForm()->hourGlassShown());
    // Typed text that is no customer's exactly leaves the edit without a key.
    QVERIFY(m_nm->keyValue().isNull());
    // Exactly one notice is raised, for key 13 becoming null.
    QCOMPARE(m_keyChanges, 1);
    // The list stays open only when a row was found. With no row found there is nothing further to
    // check.
    QCOMPARE(m_nm->popupVisible(), !row.isEmpty());
    if (row.isEmpty()) return;
    QCOMPARE(m_dm->books.tbClnt.field(display).asString(), row);
    // The grid's current row follows the table's current record, both counted from zero.
    QCOMPARE(m_nm->popUpForm()->grid()->currentIndex().row(), m_dm->books.tbClnt.recNo());
    // The focus stays in the text box while the list is open, so typing can go on.
    QVERIFY(m_nm->edit()->hasFocus());
}

void TestLookupEdit::exactMatchKeepsOnlyItsOwnKey() {
    m_nm->setKeyValue(11);
    m_keyChanges = 0;
    focusName();
    // The capitals match key 11's name exactly once case is ignored, so key 11 stays and no notice
    // is raised.
    typeText(m_nm->edit(), "ИВАНОВ ПЁТР");
    QVERIFY(searched(m_nm));
    QCOMPARE(m_nm->keyValue(), QVariant(QStringLiteral("11")));
    QCOMPARE(m_keyChanges, 0);

    m_nm->edit()->selectAll();
    // Only the start of the same name is typed now, so the key is dropped and one notice is
    // counted.
    typeText(m_nm->edit(), "иванов п");
    QVERIFY(searched(m_nm));
    QVERIFY(m_nm->keyValue().isNull());
    QCOMPARE(m_nm->text(), QStringLiteral("иванов п"));
    QCOMPARE(m_keyChanges, 1);

    // Another customer's name, typed exactly, does not leave the first customer's key behind it.
    m_nm->setKeyValue(11);
    m_nm->edit()->selectAll();
    typeText(m_nm->edit(), "петров сергей");
    QVERIFY(searched(m_nm));
    QVERIFY(m_nm->keyValue().isNull());
    QCOMPARE(currentName(), QStringLiteral("Петров Сергей"));
}

// rows lists the names left in the book after the filter, in name order. current is the record the
// search lands on.
void TestLookupEdit::filterFeature_data() {
    QTest::addColumn<bool>("filterFromBegin");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("current");
    // The current row is not the first row shown. The filter keeps every name holding the text
    // anywhere, while the search, which matches from the start, stops at the first name that
    // begins with it.
    QTest::newRow("anywhere") << false << "ИВАН"
                              << QStringList{"Ёлкин Иван", "Иванов Пётр", "Иванова Анна",
                                             "Сидорова Мария Ивановна"}
                              << "Иванов Пётр";
    QTest::newRow("from the start") << true << "иван" << QStringList{"Иванов Пётр", "Иванова Анна"}
                                    << "Иванов Пётр";
    // The search looks at the start only and finds nothing, yet the list has rows: it stays open.
    QTest::newRow("shown, not found") << false << "анна" << QStringList{"Иванова Анна"} << "Иванова Анна";
    // No customer name holds this text, so the filter leaves no rows and the list stays closed.
    QTest::newRow("nothing") << false << "мастерская" << QStringList{} << "";
}

void TestLookupEdit::filterFeature() {
    QFETCH(bool, filterFromBegin);
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    QFETCH(QString, current);
    m_nm->setUseFilterFeature(true);
    m_nm->setFilterOnlyFromBegin(filterFromBegin);
    focusName();
    typeText(m_nm->edit(), typed);
    QVERIFY(searched(m_nm));

    QCOMPARE(m_nm->popupVisible(), !rows.isEmpty());
    if (!rows.isEmpty()) {
        QStringList shown;
        // Walking every record of the customer table reads the rows the filter left, in their
        // order.
        for (int i = 0; i < m_dm->books.tbClnt.recordCount(); ++i)
            shown << m_dm->books.tbClnt.valueAt(i, m_dm->books.tbClnt.field("Nm")).toString();
        QCOMPARE(shown, rows);
        // The grid's model shows exactly the filtered rows, no more and no fewer.
        QCOMPARE(m_nm->popUpForm()->grid()->model()->rowCount(), rows.size());
        QCOMPARE(currentName(), current);
        QTest::keyClick(m_nm->edit(), Qt::Key_Escape);
        QVERIFY(!m_nm->popupVisible());
    }
    // Closed, the list gives the customer book all its rows back (and never the workshop's own).
    QCOMPARE(m_dm->books.tbClnt.recordCount(), 5);
    // Once the list is closed, no control filter is left set on the table.
    QVERIFY(!m_dm->books.tbClnt.hasControlFilter());
}

void TestLookupEdit::filterKeepsTheTablesOtherFilters() {
    // A grid's filter on the book stays under the list's and comes back whole when the list closes.
    const Field& tel = m_dm->books.tbClnt.field("Tel");
    // This grid-style filter keeps the rows whose phone is not null: four of the five customers.
    m_dm->books.tbClnt.setControlFilter(
        [&tel](const Dataset& ds, const Row& row) { return !ds.storedValue(row, tel).isNull(); });
    QCOMPARE(m_dm->books.tbClnt.recordCount(), 4);
    m_nm->setUseFilterFeature(true);
    focusName();
    typeText(m_nm->edit(), "иван");
    QVERIFY(searched(m_nm));
    QCOMPARE(m_dm->books.tbClnt.recordCount(), 3); // Ёлкин has no phone
    m_nm->edit()->selectAll();
    typeText(m_nm->edit(), "и");
    QVERIFY(searched(m_nm));
    // With "и" the list's filter drops the one phone-holder whose name lacks that letter and lets
    // back the one whose name has it. The count is still three of the four.
    QCOMPARE(m_dm->books.tbClnt.recordCount(), 3);
    m_other->setFocus();
    QVERIFY(!m_nm->popupVisible());
    // Closing the list takes its filter off and brings back the four rows of the grid's filter,
    // which is still set.
    QCOMPARE(m_dm->books.tbClnt.recordCount(), 4);
    QVERIFY(m_dm->books.tbClnt.hasControlFilter());
}

void TestLookupEdit::keysOfTheList() {
    // A drop-down count of 3 sets the list's height and the page step of PageUp and PageDown.
    m_nm->setDropDownCount(3);
    m_dm->books.tbClnt.first();
    focusName();
    auto key = [this](Qt::Key k) { QTest::keyClick(m_nm->edit(), k); };

    key(Qt::Key_Down); // opens the closed list
    QVERIFY(m_nm->popupVisible());
    TPopUpForm* popup = m_nm->popUpForm();
    const int rowHeight = popup->grid()->verticalHeader()->defaultSectionSize();
    // The list sits just below the edit, as wide as the edit and five row heights tall: (3 + 2) ×
    // the grid's default row height.
    QCOMPARE(popup->geometry(),
             QRect(m_nm->mapToGlobal(QPoint(0, m_nm->height())), QSize(m_nm->width(), rowHeight * (3 + 2))));
    QCOMPARE(m_dm->books.tbClnt.recNo(), 0);
    key(Qt::Key_Down);
    QCOMPARE(m_dm->books.tbClnt.recNo(), 1);
    key(Qt::Key_PageDown); // DropDownCount - 1 rows
    QCOMPARE(m_dm->books.tbClnt.recNo(), 3);
    // From row 3 a page would reach row 5, but the last row is 4, so the move stops there.
    key(Qt::Key_PageDown);
    QCOMPARE(m_dm->books.tbClnt.recNo(), 4);
    key(Qt::Key_PageUp);
    // From row 4, PageUp goes back two rows, to row 2.
    QCOMPARE(m_dm->books.tbClnt.recNo(), 2);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    QCOMPARE(m_dm->books.tbClnt.recNo(), 0);
    QVERIFY(m_nm->popupVisible());
    // Up at the first row closes the list instead of moving, and takes nothing.
    key(Qt::Key_Up); // at the first row
    QVERIFY(!m_nm->popupVisible());
    QCOMPARE(m_selects, 0);

    key(Qt::Key_Down);
    key(Qt::Key_Down);
    // The first Down reopens the list at row 0, and the second moves to row 1, key 11. Return
    // takes that row, closes the list and raises one select and one key-change notice.
    key(Qt::Key_Return);
    QVERIFY(!m_nm->popupVisible());
    QCOMPARE(m_nm->keyValue(), QVariant(QStringLiteral("11")));
    QCOMPARE(m_nm->text(), QStringLiteral("Иванов Пётр"));
    QCOMPARE(m_selects, 1);
    QCOMPARE(m_keyChanges, 1);
    QVERIFY(m_nm->edit()->hasFocus());

    // Esc closes the list and takes nothing.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    // Down reopens the list and Down moves to row 2. Esc then closes it without taking row 2, so
    // key 11 stays.
    key(Qt::Key_Escape);
    QVERIFY(!m_nm->popupVisible());
    QCOMPARE(m_nm->keyValue(), QVariant(QStringLiteral("11")));
    QCOMPARE(m_selects, 1);
}

// Esc and Return are sent to the list's grid here rather than to the text box, and they act the
// same way.
void TestLookupEdit::enterAndEscInTheList() {
    focusName();
    typeText(m_nm->edit(), "пет");
    QVERIFY(searched(m_nm));
    TPopUpGrid* grid = m_nm->popUpForm()->grid();
    // Esc in the grid closes the list. No row was ever taken, so the key stays null.
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!m_nm->popupVisible());
    QVERIFY(m_nm->keyValue().isNull());

    // Down reopens the list on the row the earlier search left current.
    QTest::keyClick(m_nm->edit(), Qt::Key_Down);
    QVERIFY(m_nm->popupVisible());
    QCOMPARE(currentName(), QStringLiteral("Петров Сергей"));
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(!m_nm->popupVisible());
    QCOMPARE(m_nm->keyValue(), QVariant(QStringLiteral("13")));
    QCOMPARE(m_nm->text(), QStringLiteral("Петров Сергей"));
    QCOMPARE(m_selects, 1);
}

void TestLookupEdit::strikeOutWithOnlyFromListValues() {
    m_nm->setOnlyFromListValues(true);
    m_nm->setKeyValue(13);
    // A key that was found shows its text plainly.
    QVERIFY(!m_nm->edit()->font().strikeOut());
    focusName();
    // No customer name starts with this text, so the search closes the list and strikes the text
    // out.
    typeText(m_nm->edit(), "Щукин");
    QVERIFY(searched(m_nm));
    QVERIFY(!m_nm->popupVisible());
    QVERIFY(m_nm->edit()->font().strikeOut());
    QCOMPARE(m_nm->keyValue(), QVariant(QStringLiteral("13"))); // the key is not touched by typing

    m_nm->edit()->selectAll();
    // This text starts a customer's name, so the list opens and the strike-out goes.
    typeText(m_nm->edit(), "сидорова");
    QVERIFY(searched(m_nm));
    QVERIFY(m_nm->popupVisible());
    QVERIFY(!m_nm->edit()->font().strikeOut());

    // Leaving shows the key's customer again.
    m_other->setFocus();
    QVERIFY(!m_nm->popupVisible());
    // Losing the focus closes the list and puts back key 13's text, which was never changed by
    // typing.
    QCOMPARE(m_nm->text(), QStringLiteral("Петров Сергей"));
    QVERIFY(!m_nm->edit()->font().strikeOut());

    // So does Enter with the list closed.
    focusName();
    typeText(m_nm->edit(), "Щукин");
    QVERIFY(searched(m_nm));
    QVERIFY(m_nm->edit()->font().strikeOut());
    // Return with the list closed also puts back the key's text and ends the strike-out.
    QTest::keyClick(m_nm->edit(), Qt::Key_Return);
    QCOMPARE(m_nm->text(), QStringLiteral("Петров Сергей"));
    QVERIFY(!m_nm->edit()->font().strikeOut());

    m_nm->edit()->selectAll();
    typeText(m_nm->edit(), "Щукин");
    QVERIFY(searched(m_nm));
    // Turning the option off removes the strike-out at once, even though the text still matches no
    // customer.
    m_nm->setOnlyFromListValues(false);
    QVERIFY(!m_nm->edit()->font().strikeOut());
}

void TestLookupEdit::clickInTheListTakesTheRow() {
    focusName();
    // "и" starts a customer name, so the search opens the list.
    typeText(m_nm->edit(), "и");
    QVERIFY(searched(m_nm));
    QVERIFY(m_nm->popupVisible());
    TPopUpForm* popup = m_nm->popUpForm();
    TPopUpGrid* grid = popup->grid();

    // The text box losing the focus while the pointer is over the list (the user is clicking in it)
    // leaves the list open.
    QCursor::setPos(popup->geometry().center());
    // The focus-out event is sent straight to the text box without moving the focus. The pointer
    // over the list is what keeps the list open.
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(m_nm->edit(), &out);
    QVERIFY(m_nm->popupVisible());

    // The grid shows the table's rows in order, so the table's row index for key 13 is also the
    // grid row to click.
    const int row = m_dm->books.tbClnt.findRow("ClntID", 13);
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    // The cell must lie inside the visible viewport, or the click would land outside the row.
    QVERIFY(grid->viewport()->rect().contains(cell.center()));
    // The click takes that row, closes the list, raises one select and returns the focus to the
    // text box.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(!m_nm->popupVisible());
    QCOMPARE(m_nm->keyValue(), QVariant(QStringLiteral("13")));
    QCOMPARE(m_nm->text(), QStringLiteral("Петров Сергей"));
    QCOMPARE(m_selects, 1);
    QVERIFY(m_nm->edit()->hasFocus());
}

void TestLookupEdit::leavingOrMovingClosesTheList() {
    focusName();
    typeText(m_nm->edit(), "и");
    QVERIFY(m_nm->popupVisible());
    // The focus leaving closes the list at once, even though a search is still pending.
    m_other->setFocus();
    QVERIFY(!m_nm->popupVisible());
    // The pending search finds the list closed and does nothing.
    QVERIFY(searched(m_nm));
    QVERIFY(!m_nm->popupVisible());
    QCOMPARE(m_nm->text(), QStringLiteral("и"));

    // The list hangs under the edit: it goes when the window moves.
    focusName();
    QTest::keyClick(m_nm->edit(), Qt::Key_Down);
    QVERIFY(m_nm->popupVisible());
    m_window->move(m_window->pos() + QPoint(20, 10));
    // The move is signalled asynchronously, so QTRY_VERIFY keeps processing events until the list
    // has closed.
    QTRY_VERIFY(!m_nm->popupVisible());
}

void TestLookupEdit::buttonAndReadOnlyStates() {
    // Counts OnButtonClick notices for the whole test.
    int clicks = 0;
    const core::Subscription clicked =
        m_nm->OnButtonClick.subscribe([&clicks](TOrvelCustomDBLookupEdit*) { ++clicks; });
    QToolButton* button = m_nm->button();
    // The button's width comes from setButtonWidth(14) in init.
    QCOMPARE(button->width(), 14);
    QVERIFY(button->isEnabled());
    // The first click raises the notice, opens the list and puts the focus in the text box. The
    // second click closes the list and raises a second notice.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    QVERIFY(m_nm->popupVisible());
    QVERIFY(m_nm->edit()->hasFocus());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!m_nm->popupVisible());

    // Without typing a press on the text box opens and closes the list.
    m_nm->setDirectInput(false);
    QVERIFY(m_nm->edit()->isReadOnly());
    QTest::mouseClick(m_nm->edit(), Qt::LeftButton);
    QVERIFY(m_nm->popupVisible());
    QTest::mouseClick(m_nm->edit(), Qt::LeftButton);
    QVERIFY(!m_nm->popupVisible());
    m_nm->setDirectInput(true);
    QVERIFY(!m_nm->edit()->isReadOnly());

    // Read-only disables the button, and Down does not open the list.
    m_nm->setReadOnly(true);
    QVERIFY(m_nm->edit()->isReadOnly());
    QVERIFY(!button->isEnabled());
    QTest::keyClick(m_nm->edit(), Qt::Key_Down);
    QVERIFY(!m_nm->popupVisible());
    m_nm->setReadOnly(false);

    // Disabling the whole edit disables its button, and enabling it enables the button again.
    m_nm->setEnabled(false);
    QVERIFY(!button->isEnabled());
    m_nm->setEnabled(true);
    QVERIFY(button->isEnabled());

    // An edit with no lookup source has a disabled button and a width hint of 100.
    TOrvelDBLookupEdit bare(m_window.get());
    QVERIFY(!bare.button()->isEnabled());
    QCOMPARE(bare.sizeHint().width(), 100);
    // The presses on the read-only text box did not count as button clicks either.
    QCOMPARE(clicks, 2); // the disabled button was never clicked
}

void TestLookupEdit::typedCharactersGoThroughTheHandlerFirst() {
    QString seen;
    const core::Subscription typed =
        m_nm->OnUTF8KeyPress.subscribe([&seen](TOrvelCustomDBLookupEdit*, QString& key) {
            seen += key;
            if (key == QStringLiteral("ё")) key = QStringLiteral("е");
            if (key.at(0).isDigit()) key.clear();
        });
    focusName();
    // Typing "ё1л": the handler sees all three characters. ё becomes е, 1 is cleared and л passes,
    // so the text is "ел".
    typeText(m_nm->edit(), "ё1л");
    QCOMPARE(seen, QStringLiteral("ё1л"));
    QCOMPARE(m_nm->text(), QStringLiteral("ел"));
    QVERIFY(m_nm->popupVisible()); // the changed character counts as typed
}

void TestLookupEdit::boundToAField() {
    // Orders 1 and 2 with the statuses "В работе" and "Готов"; the edit shows and writes the status.
    m_dm->DB.exec("INSERT INTO Dvc (DvcID, N, LSts) VALUES (1, '24-0001', 2), (2, '24-0002', 4)");
    Table orders(&m_dm->DB, "tbDvc", "Dvc");
    DataSource ordersSource(&orders);
    orders.open();
    auto* sts = new TOrvelDBLookupEdit(m_window.get());
    sts->setLookupSource(&m_dm->books.dsSts);
    sts->setLookupField("StsID");
    sts->setLookupDisplay("StsNm");
    // Binding to the orders' LSts field makes the edit show the status whose key is in the current
    // order.
    sts->setDataSource(&ordersSource);
    sts->setDataField("LSts");
    int writes = 0;
    const core::Subscription wrote =
        sts->OnChangedDataField.subscribe([&writes](TOrvelCustomDBLookupEdit*) { ++writes; });
    // The first order holds 2, so the edit shows status 2's name, and its key reads back as the
    // string "2".
    QCOMPARE(sts->text(), QStringLiteral("В работе"));
    QCOMPARE(sts->keyValue(), QVariant(QStringLiteral("2")));
    // Moving to the second order makes the edit follow that order's status, 4.
    orders.next();
    QCOMPARE(sts->text(), QStringLiteral("Готов"));

    sts->show();
    sts->setFocus();
    QVERIFY(sts->edit()->hasFocus());
    QTest::keyClick(sts->edit(), Qt::Key_Down);
    QVERIFY(sts->popupVisible());
    QTest::keyClick(sts->edit(), Qt::Key_Down);
    // The chosen row is the status book's current record after the list moved. It must differ from
    // 4 so that taking it is a real change.
    const int chosen = m_dm->books.tbSts.field("StsID").asInteger();
    QVERIFY(chosen != 4);
    // Return writes the chosen key into the order, which puts the order into Edit and raises one
    // OnChangedDataField notice.
    QTest::keyClick(sts->edit(), Qt::Key_Return);
    QCOMPARE(orders.state(), DatasetState::Edit);
    QCOMPARE(orders.field("LSts").asInteger(), chosen);
    QCOMPARE(sts->text(), m_dm->books.tbSts.lookup("StsID", chosen, "StsNm").toString());
    QCOMPARE(writes, 1);

    // Esc while the order is edited puts the status back that the edit replaced.
    QTest::keyClick(sts->edit(), Qt::Key_Escape);
    QCOMPARE(orders.field("LSts").asInteger(), 4);
    QCOMPARE(sts->text(), QStringLiteral("Готов"));
    // Cancelling ends the edit, so the table is not left in Edit state.
    orders.cancel();

    // The edit cannot look up in the dataset it writes.
    QVERIFY_THROWS_EXCEPTION(DbError, sts->setLookupSource(&ordersSource));
    DataSource secondOnOrders(&orders);
    QVERIFY_THROWS_EXCEPTION(DbError, sts->setLookupSource(&secondOnOrders));
    QCOMPARE(sts->lookupSource(), &m_dm->books.dsSts);
    // The edit is a child of the window, which lives until cleanup, but the orders table and its
    // source are locals. Deleting the edit here means it never outlives the data source it is
    // bound to.
    delete sts;
}

// QTEST_MAIN creates the application and runs every private slot in turn. The moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestLookupEdit)
#include "test_orveldblookupedit.moc"
