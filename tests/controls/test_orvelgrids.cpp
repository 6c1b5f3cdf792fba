// The program's two grids on a real database: saving with Enter, the per-cell editor switch, disabled
// inserting, and the extended grid's key commands, dialogs, quick filter, row selection and titles.
#include "controls/orveldbgrid.h"
#include "controls/orvelrxdbgrid.h"
#include "core/windowdialogs.h"
#include "db/hzdatasets.h"
#include "scripteddialogs.h"
#include "seedrows.h"
#include "tempdatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace data;
using namespace controls;
using namespace db;
using db::FilterOp;

// Registers FilterSettings with Qt's meta-type system so that QTest::addColumn and QFETCH can
// carry whole sets of filter conditions as one column of filterConditions_data.
Q_DECLARE_METATYPE(controls::gridcmd::FilterSettings)

namespace {

// Services in a real database, shown in a grid in a window that has a second field to take the focus.
// Rows in database order: Ремонт (Р, 0), Изготовление (И, 7,5), Чистка (Р, 3), Гравировка (Г, 10).
struct Fixture {
    // rx picks the extended grid or the standard one, and withRows false leaves the service table
    // empty, as disabledInsertOnEmptyDataset needs. The steps run in a fixed order: rows are
    // seeded before the connection opens, the grid is bound to the source and given its columns
    // before the dataset opens, and the window is shown last.
    explicit Fixture(bool rx = true, bool withRows = true)
        : table(&db, "tbServTp", "ServTp"), source(&table) {
        // Seeds through the raw connection before the dataset's connection opens, so the table
        // sees the four rows when it opens.
        if (withRows) seedServices(tmp.raw());
        db.open(tmp.path());
        // Hands the window the dialogs object of the temporary database. Tests that wrap that same
        // object in ScriptedDialogs then count and read the messages the grid shows.
        core::giveDialogs(window, tmp.dialogs());
        auto* layout = new QVBoxLayout(&window);
        if (rx)
            grid = new TOrvelRxDBGrid(&window);
        else
            grid = new TOrvelDBGrid(&window);
        other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->setDataSource(&source);
        grid->setColumns({{"Nm", "Услуга", 150}, {"Code", "Код", 50}, {"Loss", "Потери, %", 70}});
        // With QtTest reporting, any break of the item-model contract during the test fails the
        // running test slot, not only a later assertion.
        tester = std::make_unique<QAbstractItemModelTester>(
            grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Opened only after the source, the columns and the tester are in place, so the tester
        // also watches the model signals that opening the dataset produces.
        table.open();
        window.resize(520, 320);
        window.show();
        window.activateWindow();
        // The focus checks made through focused() need an active window. A window that never
        // activates only warns here, and the later focus comparisons are left to fail if they
        // depend on it.
        if (!QTest::qWaitForWindowActive(&window)) qWarning("the test window did not become active");
        // Every test starts with the grid holding the focus, so key clicks sent to the grid and
        // focused() comparisons begin from the same place.
        grid->setFocus();
    }
    // Returns null when the fixture was built with rx false. Only tests on the extended grid call
    // it.
    TOrvelRxDBGrid* rx() const { return qobject_cast<TOrvelRxDBGrid*>(grid); }
    // The names of the rows the dataset shows, in order.
    QStringList names() const {
        QStringList out;
        // Walks the dataset rather than the grid's model, so the list shows what the dataset's own
        // filter and sort let through. Using the displayed text keeps numbers in the shown form,
        // such as 7,5.
        for (int i = 0; i < table.recordCount(); ++i)
            out << table.displayTextAt(i, table.field("Nm"));
        return out;
    }
    // Reads straight from the database through the raw connection, so it shows what was posted and
    // not the row buffer. enterPostsTheRow uses it to tell a posted row from one still in Edit.
    QString storedName(const QString& code) {
        return tmp.raw()
            .scalar(QStringLiteral("SELECT Nm FROM ServTp WHERE Code = '%1'").arg(code))
            .toString();
    }
    // Puts the current cell on a row and column of the grid.
    void goTo(int row, int column) {
        // The dataset's current record decides the grid's row; the column is set on the grid on
        // its own.
        table.moveTo(row);
        grid->setSelectedColumn(column);
    }
    // Builds the style option the grid's delegate prepares for painting, so tests can read a
    // cell's text, palette and selection state without drawing. The static_cast relies on the
    // grid's delegate being a TOrvelGridDelegate.
    QStyleOptionViewItem cellStyle(int row, int column) const {
        QStyleOptionViewItem opt;
        opt.initFrom(grid);
        static_cast<TOrvelGridDelegate*>(grid->itemDelegate())
            ->initStyleOption(&opt, grid->model()->index(row, column));
        return opt;
    }

    TempDatabase tmp;
    Connection db;
    THZTable table;
    DataSource source;
    QWidget window;
    TOrvelCustomGrid* grid = nullptr;
    QLineEdit* other = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

QWidget* focused() {
    return QApplication::focusWidget();
}

// Control is always pressed; extra adds Keypad or Shift for the keys that have two spellings.
void ctrlKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers extra = Qt::NoModifier) {
    QTest::keyClick(w, key, Qt::ControlModifier | extra);
}

// Gives null when there is no command dialog, when the open dialog is of another class
// (qobject_cast fails), or when the dialog exists but is hidden.
template <class Dialog> Dialog* openedDialog(TOrvelRxDBGrid* grid) {
    auto* dialog = qobject_cast<Dialog*>(grid->commandDialog());
    if (dialog && !dialog->isVisible()) return nullptr;
    return dialog;
}

// Selects an entry by its item data, such as a column index or a FilterOp value, not by its
// visible text. A missing entry fails the test and leaves the box unchanged.
void chooseData(QComboBox* box, int data) {
    const int i = box->findData(data);
    QVERIFY2(i >= 0, "no such entry");
    box->setCurrentIndex(i);
}

} // namespace

// Each slot builds its own Fixture or database, so no state carries over from one test to the
// next.
class TestOrvelGrids : public QObject {
    Q_OBJECT
private slots:
    void rowInsertAndDeleteKeepThePlace();
    void badConditionRefusedLikeOwnFilter();
    void enterPostsTheRow_data();
    void enterPostsTheRow();
    void editorSwitchedOffPerCell();
    void hidingEditorWhenGridCannotTakeFocus();
    void alwaysShownEditorMovesWithTheCell();
    void escapeTakesBackTheCellThenTheRow_data();
    void escapeTakesBackTheCellThenTheRow();
    void disabledInsertOnEmptyDataset_data();
    void disabledInsertOnEmptyDataset();
    void keysMapToCommands_data();
    void keysMapToCommands();
    void findDialogMovesToMatchingRows();
    void filterConditions_data();
    void filterConditions();
    void filterDialogFiltersAndClears();
    void sortDialogSorts();
    void quickFilterNarrowsOwnFilter();
    void columnsDialogHidesColumns();
    void selectDeselectInvert();
    void copyCellAndOptimizeWidths();
    void fillColumnTakesTheSpareWidth();
    void multiLevelTitles();
    void greyColumnsAndMemoCaption();
};

// ---------------------------------------------------------------- editing behaviour of both grids

void TestOrvelGrids::enterPostsTheRow_data() {
    QTest::addColumn<bool>("rx");
    QTest::addColumn<bool>("postOnEnter");
    QTest::addColumn<bool>("typedInEditor");
    // Three nested pairs give eight rows, for example "extended, posts, editor" and "standard, no
    // post, grid".
    for (bool rx : {true, false})
        for (bool post : {true, false})
            for (bool typed : {true, false})
                QTest::addRow("%s, %s, %s", rx ? "extended" : "standard", post ? "posts" : "no post",
                              typed ? "editor" : "grid")
                    << rx << post << typed;
}

// Both branches end with the name set to "zed" on row 1 (Изготовление) and Return pressed. Only
// where the text was typed differs: in the cell editor, or straight into the field while the row
// is in Edit.
void TestOrvelGrids::enterPostsTheRow() {
    QFETCH(bool, rx);
    QFETCH(bool, postOnEnter);
    QFETCH(bool, typedInEditor);
    Fixture f(rx);
    f.grid->PostOnEnterPress = postOnEnter;
    f.goTo(1, 0);
    if (typedInEditor) {
        QTest::keyClick(f.grid, Qt::Key_Z); // opens the editor with the typed letter
        QVERIFY(f.grid->editorMode());
        QCOMPARE(focused(), f.grid->editor());
        // Z, then "ed", gives "zed", the same value the other branch sets directly.
        QTest::keyClicks(focused(), "ed");
        QTest::keyClick(focused(), Qt::Key_Return);
    } else {
        // The row is being edited without an open editor (as after a tool bar command).
        f.table.edit();
        f.table.field("Nm").setAsString("zed");
        QTest::keyClick(f.grid, Qt::Key_Return);
    }
    // Waits until the editor has closed, then lets pending events run before the field and the
    // stored row are read.
    QTRY_VERIFY(!f.grid->editorMode());
    QCoreApplication::processEvents();
    QCOMPARE(f.table.field("Nm").asString(), QStringLiteral("zed"));
    // Only PostOnEnterPress decides whether Return posts. With it off, the row stays in Edit and
    // storedName still finds the old name in the database.
    QCOMPARE(f.table.state(), postOnEnter ? DatasetState::Browse : DatasetState::Edit);
    QCOMPARE(f.storedName("И"), postOnEnter ? QStringLiteral("zed") : QStringLiteral("Изготовление"));
    // Return does not move on to the next row; the record stays at 1.
    QCOMPARE(f.table.recNo(), 1);
}

void TestOrvelGrids::editorSwitchedOffPerCell() {
    Fixture f(false);
    QList<QObject*> senders;
    // The handler runs once for each editor the grid opens and switches it off only in the name
    // column. senders records which object asked, and the check inside confirms that every editor
    // arrives enabled.
    const core::Subscription asked = f.grid->OnEditorEnable.subscribe([&](QObject* sender, bool& enable) {
        senders << sender;
        QVERIFY(enable); // a new editor starts enabled
        enable = f.grid->selectedColumn() != 0;
    });
    f.goTo(1, 0);
    // X in column 0 opens the editor, but the handler has disabled it. The focus stays on the
    // grid, so the letters, Backspace and Delete that follow never reach the editor or the field.
    QTest::keyClick(f.grid, Qt::Key_X);
    QCOMPARE(senders, QList<QObject*>{f.grid});
    QVERIFY(f.grid->editorMode());
    QVERIFY(f.grid->editorDisabled());
    QCOMPARE(focused(), f.grid);
    QTest::keyClicks(focused(), "abc");
    QTest::keyClick(focused(), Qt::Key_Backspace);
    QTest::keyClick(focused(), Qt::Key_Delete);
    auto* editor = qobject_cast<QLineEdit*>(f.grid->editor());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Изготовление"));
    QCOMPARE(f.table.state(), DatasetState::Browse);
    QCOMPARE(f.table.field("Nm").asString(), QStringLiteral("Изготовление"));

    // Focusing the grid leaves the disabled editor and focuses the grid itself.
    QVERIFY(f.grid->editorMode());
    // Moving the focus to the other field leaves the disabled editor open. Focusing the grid again
    // is what closes it.
    f.other->setFocus();
    QCOMPARE(focused(), f.other);
    QVERIFY(f.grid->editorMode());
    f.grid->setFocus();
    QVERIFY(!f.grid->editorMode());
    QCOMPARE(focused(), f.grid);

    // Another column's editor is enabled and takes the typing.
    f.grid->setSelectedColumn(1);
    // Column 1 is not switched off, so the handler is asked a second time and the typed letter
    // goes into an enabled editor.
    QTest::keyClick(f.grid, Qt::Key_Q);
    QCOMPARE(senders.size(), 2);
    QVERIFY(f.grid->editorMode());
    QVERIFY(!f.grid->editorDisabled());
    // Return writes "q" into Code. The row stays in Edit because PostOnEnterPress is left at the
    // grid's default here.
    QTest::keyClick(focused(), Qt::Key_Return);
    QTRY_COMPARE(f.table.field("Code").asString(), QStringLiteral("q"));
    QCOMPARE(f.table.state(), DatasetState::Edit);
}

void TestOrvelGrids::hidingEditorWhenGridCannotTakeFocus() {
    Fixture f(false);
    f.goTo(1, 0);
    f.grid->setEditorMode(true);
    QVERIFY(f.grid->editorMode());
    auto* editor = qobject_cast<QLineEdit*>(f.grid->editor());
    QVERIFY(editor);
    QCOMPARE(focused(), editor);
    editor->setText(QStringLiteral("Пайка"));
    // The window closes while the editor is open: the value is kept, the hidden grid is not focused.
    f.window.hide();
    // Closing the editor while the window is hidden still writes the editor's text into the field.
    // The grid does not take the focus, because a hidden widget cannot.
    f.grid->setEditorMode(false);
    QVERIFY(!f.grid->editorMode());
    QVERIFY(!f.grid->hasFocus());
    QCOMPARE(f.table.field("Nm").asString(), QStringLiteral("Пайка"));
    // An untouched cell leaves the row as it was.
    f.table.cancel();
    f.window.show();
    f.grid->setFocus();
    // An editor opened and closed without typing must not switch the dataset to Edit.
    f.grid->setEditorMode(true);
    f.grid->setEditorMode(false);
    QCOMPARE(f.table.state(), DatasetState::Browse);
}

void TestOrvelGrids::alwaysShownEditorMovesWithTheCell() {
    Fixture f;
    TOrvelRxDBGrid* grid = f.rx();
    // With the editor always shown, the editor is opened again on each cell the grid moves to.
    grid->setAlwaysShowEditor(true);
    grid->setEditorMode(true);
    QVERIFY(grid->editorMode());
    QCOMPARE(focused(), grid->editor());
    // Moving on from an untouched cell neither edits nor saves the row it leaves.
    QTest::keyClick(focused(), Qt::Key_Down);
    QCOMPARE(f.table.recNo(), 1);
    // The editor reopens on the new row only after events run, so this check waits for it.
    QTRY_VERIFY(grid->editorMode());
    QCOMPARE(focused(), grid->editor());
    QCOMPARE(qobject_cast<QLineEdit*>(grid->editor())->text(), QStringLiteral("Изготовление"));
    QCOMPARE(f.table.state(), DatasetState::Browse);
    // In the editor Ctrl+A selects the text, not the rows; the dialogs open from there too.
    ctrlKey(focused(), Qt::Key_A);
    QVERIFY(grid->selectedBookmarks().isEmpty());
    QCOMPARE(qobject_cast<QLineEdit*>(grid->editor())->selectedText(), QStringLiteral("Изготовление"));
    ctrlKey(focused(), Qt::Key_F);
    QVERIFY(openedDialog<controls::gridcmd::TGridFindDialog>(grid));
    // Closes the Find dialog so that it does not outlive the test's fixture.
    grid->commandDialog()->reject();
}

void TestOrvelGrids::escapeTakesBackTheCellThenTheRow_data() {
    // Three cases: the extended and the standard grid with the editor always shown, and the
    // extended grid opening its editor on typing.
    QTest::addColumn<bool>("rx");
    QTest::addColumn<bool>("alwaysShown");
    QTest::newRow("extended grid, editor always shown") << true << true;
    QTest::newRow("plain grid, editor always shown") << false << true;
    QTest::newRow("extended grid, editor on typing") << true << false;
}

// A name typed and left with Tab, a code being typed: the first Escape drops the code typed, the second
// the row's changes; the editor stays open only where the grid always shows it.
void TestOrvelGrids::escapeTakesBackTheCellThenTheRow() {
    QFETCH(bool, rx);
    QFETCH(bool, alwaysShown);
    Fixture f(rx);
    f.grid->setAlwaysShowEditor(alwaysShown);
    f.goTo(1, 0);
    // When the editor is always shown, selecting all its text first makes the first key replace
    // the old value. Otherwise that key opens the editor holding the letter. text + 1 is the rest
    // of the string, empty for "Q".
    auto typeInCell = [&](const char* text) {
        if (alwaysShown) {
            QTRY_VERIFY(f.grid->editorMode());
            qobject_cast<QLineEdit*>(f.grid->editor())->selectAll();
        }
        QTest::keyClick(focused(), text[0]); // without an open editor the first key opens one
        QVERIFY(f.grid->editorMode());
        QTest::keyClicks(focused(), text + 1);
    };
    // Where the editor is always shown it is opened here, before the first typing.
    if (alwaysShown) f.grid->setEditorMode(true);
    typeInCell("zed");
    // Tab writes "zed" into the name field and moves to the Code column; the row is now in Edit.
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(f.grid->selectedColumn(), 1);
    QCOMPARE(f.table.state(), DatasetState::Edit);
    typeInCell("Q");

    // The first Escape undoes only the cell being typed: Code goes back to "И" while Nm keeps
    // "zed" and the row stays in Edit.
    QTest::keyClick(focused(), Qt::Key_Escape);
    QCOMPARE(f.grid->editorMode(), alwaysShown);
    if (alwaysShown) QCOMPARE(qobject_cast<QLineEdit*>(f.grid->editor())->text(), QStringLiteral("И"));
    QCOMPARE(f.table.field("Code").asString(), QStringLiteral("И"));
    QCOMPARE(f.table.field("Nm").asString(), QStringLiteral("zed"));
    QCOMPARE(f.table.state(), DatasetState::Edit);

    // The second Escape cancels the whole row. Both the field and the model's cell show the stored
    // name again.
    QTest::keyClick(focused(), Qt::Key_Escape);
    QCOMPARE(f.table.state(), DatasetState::Browse);
    QCOMPARE(f.table.field("Nm").asString(), QStringLiteral("Изготовление"));
    QCOMPARE(f.grid->model()->index(1, 0).data().toString(), QStringLiteral("Изготовление"));
    QCOMPARE(f.grid->editorMode(), alwaysShown);
    // Moving down would post a row still in Edit. storedName shows the database kept the old name,
    // confirming nothing was posted.
    QTest::keyClick(focused(), Qt::Key_Down);
    QCOMPARE(f.table.recNo(), 2);
    QCOMPARE(f.storedName("И"), QStringLiteral("Изготовление"));
}

void TestOrvelGrids::disabledInsertOnEmptyDataset_data() {
    QTest::addColumn<bool>("disableInsert");
    QTest::newRow("inserting disabled") << true;
    QTest::newRow("inserting allowed") << false;
}

void TestOrvelGrids::disabledInsertOnEmptyDataset() {
    // The fixture is built with no seeded rows, so the service table is empty.
    QFETCH(bool, disableInsert);
    Fixture f(true, false);
    TOrvelRxDBGrid* grid = f.rx();
    grid->setDisableInsert(disableInsert);
    QVERIFY(f.table.isEmpty());
    // In both cases, typing, Backspace and asking for the editor must create no row and open no
    // editor. The dataset stays in Browse; only the command keys depend on the setting.
    QTest::keyClicks(grid, "ab");
    QTest::keyClick(grid, Qt::Key_Backspace);
    grid->setEditorMode(true);
    QVERIFY(!grid->editorMode());
    QCOMPARE(f.table.state(), DatasetState::Browse);
    // With inserting disabled not even the commands work.
    ctrlKey(grid, Qt::Key_F);
    // The Find dialog opens only when inserting is allowed.
    QCOMPARE(openedDialog<controls::gridcmd::TGridFindDialog>(grid) != nullptr, !disableInsert);
    // Closes the dialog if one opened, so that it does not outlive the fixture.
    if (QDialog* d = grid->commandDialog()) d->reject();
}

// ---------------------------------------------------------------- commands of the extended grid

void TestOrvelGrids::keysMapToCommands_data() {
    // Keys, modifier flags and commands are stored as int so the data rows need no extra meta-type
    // registration.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("command"); // -1: none
    const int ctrl = Qt::ControlModifier, pad = Qt::KeypadModifier, shift = Qt::ShiftModifier;
    auto row = [](const char* name, int key, int mods, int cmd) {
        QTest::newRow(name) << key << mods << cmd;
    };
    // Minus, star and plus each map the same with the keypad and with their shifted main-keyboard
    // spelling. The last rows check that a missing Ctrl, an extra Shift or Alt, or an unmapped key
    // gives no command.
    row("Ctrl+F", Qt::Key_F, ctrl, int(GridCommand::ShowFindDialog));
    row("Ctrl+W", Qt::Key_W, ctrl, int(GridCommand::ShowColumnsDialog));
    row("Ctrl+T", Qt::Key_T, ctrl, int(GridCommand::ShowFilterDialog));
    row("Ctrl+S", Qt::Key_S, ctrl, int(GridCommand::ShowSortDialog));
    row("Ctrl+Q", Qt::Key_Q, ctrl, int(GridCommand::ShowQuickFilter));
    row("Ctrl+H", Qt::Key_H, ctrl, int(GridCommand::HideQuickFilter));
    row("Ctrl+A", Qt::Key_A, ctrl, int(GridCommand::SelectAll));
    row("Ctrl+C", Qt::Key_C, ctrl, int(GridCommand::CopyCellValue));
    row("Ctrl+pad minus", Qt::Key_Minus, ctrl | pad, int(GridCommand::DeselectAll));
    row("Ctrl+minus", Qt::Key_Minus, ctrl, int(GridCommand::DeselectAll));
    row("Ctrl+pad star", Qt::Key_Asterisk, ctrl | pad, int(GridCommand::InvertSelection));
    row("Ctrl+Shift+8 star", Qt::Key_Asterisk, ctrl | shift, int(GridCommand::InvertSelection));
    row("Ctrl+pad plus", Qt::Key_Plus, ctrl | pad, int(GridCommand::OptimizeColumnsWidth));
    row("Ctrl+Shift+= plus", Qt::Key_Plus, ctrl | shift, int(GridCommand::OptimizeColumnsWidth));
    row("F alone", Qt::Key_F, 0, -1);
    row("Ctrl+Shift+F", Qt::Key_F, ctrl | shift, -1);
    row("Ctrl+Alt+F", Qt::Key_F, ctrl | int(Qt::AltModifier), -1);
    row("pad minus alone", Qt::Key_Minus, pad, -1);
    row("Ctrl+Insert", Qt::Key_Insert, ctrl, -1);
    row("Ctrl+X", Qt::Key_X, ctrl, -1);
}

void TestOrvelGrids::keysMapToCommands() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, command);
    // commandForKey is static and reads only the event's key and modifiers, so a bare event with
    // no widget is enough.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    const auto found = TOrvelRxDBGrid::commandForKey(&event);
    // An empty result is turned into -1 to match the "none" rows.
    QCOMPARE(found ? int(*found) : -1, command);
}

void TestOrvelGrids::findDialogMovesToMatchingRows() {
    Fixture f;
    // Records the messages the grid shows instead of displaying them, so the test can count and
    // read them.
    ScriptedDialogs dialogs(f.tmp.dialogs());
    TOrvelRxDBGrid* grid = f.rx();
    // The current cell starts on row 0 (Ремонт) in the Code column.
    f.goTo(0, 1);
    ctrlKey(grid, Qt::Key_F);
    auto* dlg = openedDialog<controls::gridcmd::TGridFindDialog>(grid);
    QVERIFY(dlg);
    QCOMPARE(dlg->column(), 1); // starts on the current column
    chooseData(dlg->cbColumn, 0);
    // The match is not case-sensitive and searches forward from the current row. "КА" is not in
    // Изготовление, so the first hit is Чистка at row 2, and the grid's column moves to the
    // searched one.
    dlg->edText->setText(QStringLiteral("КА"));
    QTest::mouseClick(dlg->btFind, Qt::LeftButton);
    QCOMPARE(f.table.field("Nm").asString(), QStringLiteral("Чистка"));
    QCOMPARE(grid->selectedColumn(), 0);
    QTest::mouseClick(dlg->btFind, Qt::LeftButton);
    QCOMPARE(f.table.field("Nm").asString(), QStringLiteral("Гравировка"));
    QCOMPARE(dialogs.count(), 0);
    // Past Гравировка there is no further match, so one "not found" message appears and the
    // current row stays.
    QTest::mouseClick(dlg->btFind, Qt::LeftButton);
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Запись не найдена.")});
    QCOMPARE(f.table.field("Nm").asString(), QStringLiteral("Гравировка"));
    // Searching backwards from Гравировка finds Чистка again.
    dlg->cbDirection->setCurrentIndex(1); // backwards
    QTest::mouseClick(dlg->btFind, Qt::LeftButton);
    QCOMPARE(f.table.field("Nm").asString(), QStringLiteral("Чистка"));
    // Whole field, with case: "чистка" is not "Чистка"; a number column is searched by its shown text.
    dlg->cbDirection->setCurrentIndex(0);
    // Back on the first row, a whole-field, case-sensitive search for "чистка" finds nothing,
    // which gives the second message.
    f.table.first();
    dlg->cbMatch->setCurrentIndex(int(gridcmd::FindMatch::Whole));
    dlg->cbCaseSensitive->setChecked(true);
    dlg->edText->setText(QStringLiteral("чистка"));
    QTest::mouseClick(dlg->btFind, Qt::LeftButton);
    QCOMPARE(f.table.recNo(), 0);
    QCOMPARE(dialogs.count(), 2); // not found once more
    chooseData(dlg->cbColumn, 2);
    // The Loss column is compared by its shown text, so "7,5" with a comma finds Изготовление.
    dlg->edText->setText(QStringLiteral("7,5"));
    QTest::mouseClick(dlg->btFind, Qt::LeftButton);
    QCOMPARE(f.table.field("Nm").asString(), QStringLiteral("Изготовление"));
    QTest::mouseClick(dlg->btClose, Qt::LeftButton);
    // The dialog is closed after the click is handled, so the check waits for commandDialog to
    // become null.
    QTRY_VERIFY(!grid->commandDialog());
}

void TestOrvelGrids::filterConditions_data() {
    // Each FilterSettings holds a list of conditions (grid column, operation, value) and a flag:
    // false means every condition must hold, true means any one may. The grid columns are 0 Nm, 1
    // Code, 2 Loss. For example, "any of two" keeps Ремонт for Loss < 1 and Гравировка for Code Г.
    QTest::addColumn<QString>("ownFilter");
    QTest::addColumn<controls::gridcmd::FilterSettings>("settings");
    QTest::addColumn<QStringList>("shown");
    using S = controls::gridcmd::FilterSettings;
    QTest::newRow("number greater") << "" << S{{{2, FilterOp::Greater, "5"}}, false}
                                    << QStringList{"Изготовление", "Гравировка"};
    QTest::newRow("number with comma") << "" << S{{{2, FilterOp::GreaterOrEqual, "7,5"}}, false}
                                       << QStringList{"Изготовление", "Гравировка"};
    QTest::newRow("number less or equal")
        << "" << S{{{2, FilterOp::LessOrEqual, "3"}}, false} << QStringList{"Ремонт", "Чистка"};
    // Lower-case "р" matches the code Р, so text comparisons ignore case.
    QTest::newRow("text any case") << "" << S{{{1, FilterOp::Equal, "р"}}, false}
                                   << QStringList{"Ремонт", "Чистка"};
    QTest::newRow("text not equal") << "" << S{{{1, FilterOp::NotEqual, "Р"}}, false}
                                    << QStringList{"Изготовление", "Гравировка"};
    QTest::newRow("contains") << "" << S{{{0, FilterOp::Contains, "ВКА"}}, false}
                              << QStringList{"Гравировка"};
    QTest::newRow("does not contain")
        << "" << S{{{0, FilterOp::NotContains, "а"}}, false} << QStringList{"Ремонт", "Изготовление"};
    QTest::newRow("starts with") << "" << S{{{0, FilterOp::StartsWith, "ч"}}, false} << QStringList{"Чистка"};
    // Every seeded row has a Loss value, so the empty test shows nothing and the not-empty test
    // shows all four rows.
    QTest::newRow("empty") << "" << S{{{2, FilterOp::IsEmpty, ""}}, false} << QStringList{};
    QTest::newRow("not empty") << "" << S{{{2, FilterOp::NotEmpty, ""}}, false}
                               << QStringList{"Ремонт", "Изготовление", "Чистка", "Гравировка"};
    QTest::newRow("all of two") << "" << S{{{1, FilterOp::Equal, "Р"}, {2, FilterOp::Greater, "1"}}, false}
                                << QStringList{"Чистка"};
    QTest::newRow("any of two") << "" << S{{{2, FilterOp::Less, "1"}, {1, FilterOp::Equal, "Г"}}, true}
                                << QStringList{"Ремонт", "Гравировка"};
    // A condition with column -1 is skipped, leaving only Code = И.
    QTest::newRow("unused rows ignored")
        << "" << S{{{-1, FilterOp::Equal, "x"}, {1, FilterOp::Equal, "И"}}, false}
        << QStringList{"Изготовление"};
    QTest::newRow("narrows own filter")
        << "Code='Р'" << S{{{2, FilterOp::Greater, "1"}}, false} << QStringList{"Чистка"};
    // The own filter keeps Ремонт and Чистка. Within it, Loss > 8 matches neither and StartsWith Р
    // keeps Ремонт, so the grid's conditions narrow the own filter rather than replace it.
    QTest::newRow("own filter with or")
        << "Code='Р'" << S{{{2, FilterOp::Greater, "8"}, {0, FilterOp::StartsWith, "Р"}}, true}
        << QStringList{"Ремонт"};
}

// The own filter is switched on only when its text is not empty. After the grid's settings are
// cleared, the same rows, filter text and filtered flag must come back, so the grid leaves the
// dataset's own filter intact.
void TestOrvelGrids::filterConditions() {
    QFETCH(QString, ownFilter);
    QFETCH(controls::gridcmd::FilterSettings, settings);
    QFETCH(QStringList, shown);
    Fixture f;
    f.table.setFilterText(ownFilter);
    f.table.setFiltered(!ownFilter.isEmpty());
    const QStringList before = f.names();
    f.rx()->setFilterSettings(settings);
    QCOMPARE(f.names(), shown);
    QCOMPARE(f.grid->model()->rowCount(), int(shown.size()));
    f.rx()->setFilterSettings({});
    QCOMPARE(f.names(), before);
    QCOMPARE(f.table.filterText(), ownFilter);
    QCOMPARE(f.table.filtered(), !ownFilter.isEmpty());
}

void TestOrvelGrids::filterDialogFiltersAndClears() {
    Fixture f;
    ScriptedDialogs dialogs(f.tmp.dialogs());
    TOrvelRxDBGrid* grid = f.rx();
    f.goTo(3, 0); // Гравировка stays current while it passes
    ctrlKey(grid, Qt::Key_T);
    auto* dlg = openedDialog<controls::gridcmd::TGridFilterDialog>(grid);
    QVERIFY(dlg);
    // Index 0 of the dialog's arrays is its first condition row: Loss > 5, which keeps
    // Изготовление (7,5) and Гравировка (10).
    chooseData(dlg->cbField[0], 2);
    chooseData(dlg->cbOp[0], int(FilterOp::Greater));
    dlg->edValue[0]->setText("5");
    QTest::mouseClick(dlg->btOK, Qt::LeftButton);
    QTRY_VERIFY(!grid->commandDialog());
    QCOMPARE(f.names(), (QStringList{"Изготовление", "Гравировка"}));
    QCOMPARE(f.table.field("Nm").asString(), QStringLiteral("Гравировка"));
    QVERIFY(grid->gridFilterActive());

    // Opened again it shows the filter; a value the column cannot hold is refused and the dialog stays.
    ctrlKey(grid, Qt::Key_T);
    dlg = openedDialog<controls::gridcmd::TGridFilterDialog>(grid);
    QVERIFY(dlg);
    QCOMPARE(dlg->cbField[0]->currentData().toInt(), 2);
    QCOMPARE(dlg->edValue[0]->text(), QStringLiteral("5"));
    // "пять" cannot be a Loss value. OK shows one warning and keeps the dialog open, and the rows
    // stay as they were.
    dlg->edValue[0]->setText("пять");
    QTest::mouseClick(dlg->btOK, Qt::LeftButton);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.messages().first().kind, core::Dialogs::Kind::Warning);
    QVERIFY(dlg->isVisible());
    QCOMPARE(f.names(), (QStringList{"Изготовление", "Гравировка"}));
    // The empty-value conditions need no value.
    chooseData(dlg->cbOp[0], int(FilterOp::IsEmpty));
    QVERIFY(!dlg->edValue[0]->isEnabled());
    // Clear closes the dialog, drops the grid's filter and leaves the dataset unfiltered with no
    // stored settings.
    QTest::mouseClick(dlg->btClear, Qt::LeftButton);
    QTRY_VERIFY(!grid->commandDialog());
    QCOMPARE(f.names(), (QStringList{"Ремонт", "Изготовление", "Чистка", "Гравировка"}));
    QVERIFY(!grid->gridFilterActive());
    QVERIFY(!f.table.filtered());
    QVERIFY(grid->filterSettings().isEmpty());

    // Other columns drop the filter made for the old ones; so does another data source.
    grid->setFilterSettings({{{1, FilterOp::Equal, "Р"}}, false});
    QCOMPARE(f.names(), (QStringList{"Ремонт", "Чистка"}));
    // Conditions refer to columns by index, so new columns empty the settings. The grid's filter
    // becomes inactive only after events run, which is why the check waits.
    grid->setColumns({{"Code", "Код"}, {"Nm", "Услуга"}});
    QVERIFY(grid->filterSettings().isEmpty());
    QTRY_VERIFY(!grid->gridFilterActive());
    QCOMPARE(f.names().size(), 4);
    grid->setFilterSettings({{{0, FilterOp::Equal, "Р"}}, false});
    QCOMPARE(f.names(), (QStringList{"Ремонт", "Чистка"}));
    // A second source on the same table also drops the filter. The fixture's source is restored
    // because otherSource is destroyed at the end of the test while the grid lives on in the
    // fixture.
    DataSource otherSource(&f.table);
    grid->setDataSource(&otherSource);
    QVERIFY(!grid->gridFilterActive());
    QCOMPARE(f.names().size(), 4);
    grid->setDataSource(&f.source);
}

void TestOrvelGrids::sortDialogSorts() {
    Fixture f;
    TOrvelRxDBGrid* grid = f.rx();
    ctrlKey(grid, Qt::Key_S);
    auto* dlg = openedDialog<controls::gridcmd::TGridSortDialog>(grid);
    QVERIFY(dlg);
    // Loss in the second direction entry orders 10, 7,5, 3, 0: Гравировка, Изготовление, Чистка,
    // Ремонт.
    chooseData(dlg->cbSortField[0], 2);
    dlg->cbSortDir[0]->setCurrentIndex(1);
    QTest::mouseClick(dlg->btOK, Qt::LeftButton);
    QTRY_VERIFY(!grid->commandDialog());
    QCOMPARE(f.names(), (QStringList{"Гравировка", "Изготовление", "Чистка", "Ремонт"}));

    ctrlKey(grid, Qt::Key_S);
    dlg = openedDialog<controls::gridcmd::TGridSortDialog>(grid);
    QVERIFY(dlg);
    QCOMPARE(dlg->cbSortField[0]->currentData().toInt(), 2); // shows the current order
    // Code descending, then name descending (the stored order would put Ремонт first among the "Р").
    chooseData(dlg->cbSortField[0], 1);
    dlg->cbSortDir[0]->setCurrentIndex(1);
    chooseData(dlg->cbSortField[1], 0);
    dlg->cbSortDir[1]->setCurrentIndex(1);
    // By Code in the second direction the order is Р, И, Г, and within Р name descending puts
    // Чистка before Ремонт.
    QTest::mouseClick(dlg->btOK, Qt::LeftButton);
    QTRY_VERIFY(!grid->commandDialog());
    QCOMPARE(f.names(), (QStringList{"Чистка", "Ремонт", "Изготовление", "Гравировка"}));
    QCOMPARE(grid->sortLevels().size(), size_t(2));

    // Cancel changes nothing.
    ctrlKey(grid, Qt::Key_S);
    dlg = openedDialog<controls::gridcmd::TGridSortDialog>(grid);
    QVERIFY(dlg);
    // An emptied first level followed by Cancel must leave both sort levels in place.
    chooseData(dlg->cbSortField[0], -1);
    QTest::mouseClick(dlg->btCancel, Qt::LeftButton);
    QTRY_VERIFY(!grid->commandDialog());
    QCOMPARE(grid->sortLevels().size(), size_t(2));
}

void TestOrvelGrids::quickFilterNarrowsOwnFilter() {
    Fixture f;
    TOrvelRxDBGrid* grid = f.rx();
    // The own filter keeps only the Р rows, Ремонт and Чистка.
    f.table.setFilterText("Code='Р'");
    f.table.setFiltered(true);
    QCOMPARE(f.names(), (QStringList{"Ремонт", "Чистка"}));
    // The header's height before the quick-filter row appears. Showing the row makes the header
    // taller, and hiding it restores this height.
    const int plainHeight = grid->horizontalHeader()->height();
    f.goTo(0, 2);
    // Ctrl+Q focuses the quick-filter field of the current column, Loss, which is placed at that
    // column's left edge.
    ctrlKey(grid, Qt::Key_Q);
    QVERIFY(grid->quickFilterVisible());
    QLineEdit* lossEdit = grid->quickFilterEdit(2);
    QVERIFY(lossEdit);
    QCOMPARE(focused(), lossEdit);
    QTRY_VERIFY(grid->horizontalHeader()->height() > plainHeight);
    QVERIFY(lossEdit->isVisible());
    QCOMPARE(lossEdit->geometry().left(), grid->horizontalHeader()->sectionViewportPosition(2));

    // "3" on Loss keeps Чистка (3) and drops Ремонт (0) from what the own filter lets through.
    QTest::keyClicks(lossEdit, "3");
    QCOMPARE(f.names(), QStringList{"Чистка"});
    QVERIFY(grid->gridFilterActive());
    // Two columns narrow together, without regard to case.
    grid->quickFilterEdit(0)->setText(QStringLiteral("ЧИС"));
    QCOMPARE(f.names(), QStringList{"Чистка"});
    grid->quickFilterEdit(0)->setText(QStringLiteral("рем"));
    QCOMPARE(f.names(), QStringList{});
    grid->quickFilterEdit(0)->clear();
    QCOMPARE(f.names(), QStringList{"Чистка"});

    // Hiding the row from inside it drops the quick filter and gives the dataset its own filter back.
    ctrlKey(lossEdit, Qt::Key_H);
    QVERIFY(!grid->quickFilterVisible());
    QVERIFY(!lossEdit->isVisible());
    QCOMPARE(grid->quickFilterText(2), QString());
    QCOMPARE(focused(), grid);
    QCOMPARE(f.names(), (QStringList{"Ремонт", "Чистка"}));
    QCOMPARE(f.table.filterText(), QStringLiteral("Code='Р'"));
    QTRY_COMPARE(grid->horizontalHeader()->height(), plainHeight);

    // The owner's new filter and the grid's combine: each narrows what the other lets through.
    grid->showQuickFilter();
    // Loss "7" within the Р rows (0 and 3) leaves nothing. A new own filter on И keeps the quick
    // text, and Изготовление (7,5) passes both.
    grid->setQuickFilterText(2, "7");
    QCOMPARE(f.names(), QStringList{});
    f.table.setFilterText("Code='И'");
    QVERIFY(grid->gridFilterActive());
    QCOMPARE(grid->quickFilterText(2), QStringLiteral("7"));
    QCOMPARE(f.names(), QStringList{"Изготовление"});
    // An empty quick text leaves the dataset's own filter text as the owner set it.
    grid->setQuickFilterText(2, QString());
    QCOMPARE(f.names(), QStringList{"Изготовление"});
    QCOMPARE(f.table.filterText(), QStringLiteral("Code='И'"));
}

void TestOrvelGrids::columnsDialogHidesColumns() {
    Fixture f;
    ScriptedDialogs dialogs(f.tmp.dialogs());
    TOrvelRxDBGrid* grid = f.rx();
    ctrlKey(grid, Qt::Key_W);
    auto* dlg = openedDialog<controls::gridcmd::TGridColumnsDialog>(grid);
    QVERIFY(dlg);
    QCOMPARE(dlg->lwColumns->count(), 3);
    // With every column hidden, OK is refused with one message and the dialog stays. Showing
    // columns 0 and 2 again leaves only Code hidden.
    for (int i = 0; i < 3; ++i)
        dlg->setColumnVisible(i, false);
    QTest::mouseClick(dlg->btOK, Qt::LeftButton);
    QCOMPARE(dialogs.count(), 1); // at least one column stays
    QVERIFY(dlg->isVisible());
    dlg->setColumnVisible(0, true);
    dlg->setColumnVisible(2, true);
    QTest::mouseClick(dlg->btOK, Qt::LeftButton);
    QTRY_VERIFY(!grid->commandDialog());
    QVERIFY(!grid->isColumnHidden(0));
    QVERIFY(grid->isColumnHidden(1));
    QVERIFY(!grid->isColumnHidden(2));
}

void TestOrvelGrids::selectDeselectInvert() {
    Fixture f;
    TOrvelRxDBGrid* grid = f.rx();
    // Ctrl+A selects all four rows, and Ctrl+keypad minus clears them.
    ctrlKey(grid, Qt::Key_A);
    QCOMPARE(grid->selectedBookmarks().size(), 4);
    ctrlKey(grid, Qt::Key_Minus, Qt::KeypadModifier);
    QVERIFY(grid->selectedBookmarks().isEmpty());
    // Inverting with only row 0 selected leaves rows 1 to 3 selected, and a selected row's cell is
    // drawn with the selected state.
    grid->setRowSelected(0, true);
    ctrlKey(grid, Qt::Key_Asterisk, Qt::KeypadModifier);
    QCOMPARE(grid->selectedBookmarks().size(), 3);
    QVERIFY(!grid->isRowSelected(0));
    QVERIFY(grid->isRowSelected(3));
    QVERIFY(f.cellStyle(3, 1).state & QStyle::State_Selected);
    // Ctrl+click takes a row out of the selection and back.
    f.goTo(0, 0);
    // Each Ctrl+click at the centre of row 2 toggles that row, taking it out of the selection and
    // then back.
    const QPoint row2 = grid->visualRect(grid->model()->index(2, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, row2);
    QVERIFY(!grid->isRowSelected(2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, row2);
    QVERIFY(grid->isRowSelected(2));
    // The selection is kept by row, not by position.
    grid->setSortLevels({{0, false}});
    QCOMPARE(f.names().first(), QStringLiteral("Гравировка"));
    QVERIFY(grid->isRowSelected(0));
    QVERIFY(!grid->isRowSelected(2)); // Ремонт
    QVERIFY(grid->isRowSelected(3));
}

void TestOrvelGrids::copyCellAndOptimizeWidths() {
    Fixture f;
    TOrvelRxDBGrid* grid = f.rx();
    f.goTo(1, 2);
    ctrlKey(grid, Qt::Key_C);
    // Copy puts the cell's shown text, with its comma, on the clipboard.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("7,5"));
    f.goTo(3, 0);
    ctrlKey(grid, Qt::Key_C);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Гравировка"));

    // Column 0 is set too narrow and column 2 too wide. Optimizing must widen the name to its
    // longest value and narrow Loss to under 300 while keeping room for its title.
    grid->setColumnWidth(0, 10);
    grid->setColumnWidth(2, 300);
    ctrlKey(grid, Qt::Key_Plus, Qt::KeypadModifier);
    const QFontMetrics fm = grid->fontMetrics();
    QVERIFY(grid->columnWidth(0) >= fm.horizontalAdvance(QStringLiteral("Изготовление")));
    QVERIFY(grid->columnWidth(0) < 300);
    QVERIFY(grid->columnWidth(2) >= fm.horizontalAdvance(QStringLiteral("Потери, %")));
    QVERIFY(grid->columnWidth(2) < 300);
}

// The name column takes what the other columns leave of the grid's width, follows the window and the
// other columns, and never becomes narrower than its own width (as set, or as the user drags it).
void TestOrvelGrids::fillColumnTakesTheSpareWidth() {
    Fixture f(false);
    TDBGrid* grid = f.grid;
    // Column 0 becomes the fill column and takes the viewport width minus the widths of the
    // columns shown.
    grid->setFillColumn(0);
    auto others = [&] { return grid->columnWidth(1) + grid->columnWidth(2); };
    QCOMPARE(grid->columnWidth(0), grid->viewport()->width() - others());
    QVERIFY(grid->columnWidth(0) > 150);
    f.window.resize(800, 320);
    // The window resize is handled through events, so the check waits for the new width.
    QTRY_COMPARE(grid->columnWidth(0), grid->viewport()->width() - others());
    grid->setColumnWidth(2, 200); // another column widened: the name gives way
    QCOMPARE(grid->columnWidth(0), grid->viewport()->width() - others());
    // A hidden column is left out of the sum, so the name takes its width too.
    grid->setColumnHidden(1, true);
    QCOMPARE(grid->columnWidth(0), grid->viewport()->width() - grid->columnWidth(2));
    grid->setColumnHidden(1, false);
    // At 300 pixels the spare width is under 150, so the name falls back to its set width of 150.
    f.window.resize(300, 320); // no room left: the set width, and a scroll bar
    QTRY_COMPARE(grid->columnWidth(0), 150);
    // A width set later becomes the new least width; at 320 pixels the name keeps 180.
    grid->setColumnWidth(0, 180);
    f.window.resize(320, 320);
    QTRY_COMPARE(grid->columnWidth(0), 180);
}

void TestOrvelGrids::multiLevelTitles() {
    Fixture f;
    TOrvelRxDBGrid* grid = f.rx();
    // Titles split into levels at "|", and "\n" breaks a level over two lines. Columns 1 to 3
    // share the top level "Оприходовано", and columns 1 and 2 share "В ед. изм.".
    grid->setColumns({{"Nm", "Наименование", 120},
                      {"Code", "Оприходовано|В ед. изм.|Кол-во", 50},
                      {"Loss", "Оприходовано|В ед. изм.|Ед.изм.", 60},
                      {"ServTpID", "Оприходовано|В граммах\n(всего)", 70},
                      {"Nm", "Списано|Потери", 80}});
    TMultiLevelHeader* h = grid->multiLevelHeader();
    QCOMPARE(h->depth(), 3);
    const int line = h->fontMetrics().height();
    QVERIFY(h->titleHeight() >= 4 * line); // three levels, one of them on two lines
    QCOMPARE(grid->horizontalHeader()->sizeHint().height(), h->titleHeight());

    // levelRect takes a column and a level. Every member of a group gets the same rectangle, which
    // spans them all: 50 + 60 + 70 = 180 for the top group.
    const QRect top = h->levelRect(1, 0);
    QCOMPARE(h->levelRect(2, 0), top);
    QCOMPARE(h->levelRect(3, 0), top);
    QCOMPARE(top.left(), h->sectionViewportPosition(1));
    QCOMPARE(top.width(), 50 + 60 + 70);
    QCOMPARE(top.top(), 0);
    const QRect units = h->levelRect(1, 1);
    QCOMPARE(h->levelRect(2, 1), units);
    QCOMPARE(units.width(), 50 + 60);
    QCOMPARE(units.top(), top.bottom() + 1);
    // A column's last level fills the rows below it; one-level titles take the whole height.
    const QRect grams = h->levelRect(3, 1);
    QCOMPARE(grams.width(), 70);
    QCOMPARE(grams.bottom(), h->titleHeight() - 1);
    QVERIFY(grams.height() >= 2 * line);
    // A single-level title spans the whole header height from x 0 with its own width, 120.
    QCOMPARE(h->levelRect(0, 0), QRect(0, 0, 120, h->titleHeight()));
    QCOMPARE(h->levelRect(1, 2).width(), 50);
    // Column 4 has a top level of its own, 80 wide. With two levels, it has no rectangle at level
    // 2.
    QCOMPARE(h->levelRect(4, 0).width(), 80); // another group
    QVERIFY(h->levelRect(4, 2).isEmpty());

    // Moving a column between the members of a group splits it; hiding one narrows it.
    h->moveSection(4, 2);
    QCOMPARE(h->levelRect(1, 0).width(), 50);
    QCOMPARE(h->levelRect(2, 0).width(), 60 + 70);
    h->moveSection(2, 4);
    grid->setColumnHidden(2, true);
    QCOMPARE(h->levelRect(1, 0).width(), 50 + 70);
    QVERIFY(h->levelRect(2, 0).isEmpty());
    // The titles draw.
    const QImage image = grid->grab().toImage();
    QVERIFY(!image.isNull());
    // The dialogs name a column by all its levels.
    const auto infos = grid->columnInfos();
    QCOMPARE(infos[1].title, QStringLiteral("Оприходовано / В ед. изм. / Кол-во"));
    QCOMPARE(infos[3].title, QStringLiteral("Оприходовано / В граммах (всего)"));
}

void TestOrvelGrids::greyColumnsAndMemoCaption() {
    Fixture f;
    TOrvelRxDBGrid* grid = f.rx();
    // The grey column draws its text in the grid's disabled text colour, while other columns keep
    // theirs.
    grid->setColumnGrey(1);
    const QColor grey = grid->palette().color(QPalette::Disabled, QPalette::Text);
    QCOMPARE(f.cellStyle(0, 1).palette.color(QPalette::Text), grey);
    QVERIFY(f.cellStyle(0, 0).palette.color(QPalette::Text) != grey);
    QCOMPARE(f.cellStyle(0, 0).text, QStringLiteral("Ремонт"));

    // A memo field shows its caption and is not edited in the cell.
    seedOrder(f.tmp.raw());
    // The document row is written through the raw connection before the docs table opens, so the
    // new dataset sees it.
    f.tmp.raw().exec("INSERT INTO TMCDoc (Dvc, N, Nts) VALUES (1, 'S-1', 'Длинное примечание')");
    THZTable docs(&f.db, "tbTMCDoc", "TMCDoc");
    DataSource docsSource(&docs);
    // A second grid on the same window, with its own tester, shows the TMCDoc table and its memo
    // field Nts.
    TOrvelRxDBGrid docsGrid(&f.window);
    docsGrid.setDataSource(&docsSource);
    docsGrid.setColumns({{"N", "Номер"}, {"Nts", "Примечания"}});
    QAbstractItemModelTester tester(docsGrid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    docs.open();
    docsGrid.show();
    auto docStyle = [&](int column) {
        QStyleOptionViewItem opt;
        static_cast<TOrvelGridDelegate*>(docsGrid.itemDelegate())
            ->initStyleOption(&opt, docsGrid.model()->index(0, column));
        return opt;
    };
    // With the caption shown, the memo cell displays memoCaption() and refuses the editor. Once
    // the caption is off, the cell shows the text and the editor opens; closing it untouched
    // leaves the dataset in Browse.
    QCOMPARE(docStyle(1).text, TOrvelRxDBGrid::memoCaption());
    QCOMPARE(TOrvelRxDBGrid::memoCaption(), QStringLiteral("(примечание)"));
    QCOMPARE(docStyle(0).text, QStringLiteral("S-1"));
    docsGrid.setFocus();
    docsGrid.setSelectedColumn(1);
    docsGrid.setEditorMode(true);
    QVERIFY(!docsGrid.editorMode());
    docsGrid.setShowMemoCaption(false);
    QCOMPARE(docStyle(1).text, QStringLiteral("Длинное примечание"));
    docsGrid.setEditorMode(true);
    QVERIFY(docsGrid.editorMode());
    docsGrid.setEditorMode(false);
    QCOMPARE(docs.state(), DatasetState::Browse);
}

// Adding a row, cancelling it and deleting one reach the view as row events: the view keeps its scroll
// position and the current row, and nothing is reset.
void TestOrvelGrids::rowInsertAndDeleteKeepThePlace() {
    TempDatabase tmp;
    QStringList rows;
    // Two hundred names padded to three digits, Марка 000 to Марка 199, inserted in one statement.
    for (int i = 0; i < 200; ++i)
        rows << QStringLiteral("('Марка %1')").arg(i, 3, 10, QLatin1Char('0'));
    tmp.raw().exec("INSERT INTO Brnd (BrndNm) VALUES " + rows.join(", "));
    Connection db;
    db.open(tmp.path());
    THZTable brands(&db, "tbBrnd", "Brnd");
    DataSource source(&brands);
    QWidget window;
    core::giveDialogs(window, tmp.dialogs());
    auto* grid = new TOrvelRxDBGrid(&window);
    grid->setDataSource(&source);
    grid->setColumns({{"BrndNm", "Изготовитель", 150}});
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    brands.open();
    window.resize(300, 300);
    grid->resize(300, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The current record is moved to 150, and events are processed so the view follows it.
    brands.moveTo(150);
    QCoreApplication::processEvents();
    // The current row in the middle of the rows shown.
    grid->scrollTo(grid->model()->index(147, 0), QAbstractItemView::PositionAtTop);
    const int scroll = grid->verticalScrollBar()->value();
    QVERIFY(scroll > 0);
    // The spies count the model's signals; a reset at any step would fail the final check.
    QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(grid->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(grid->model(), &QAbstractItemModel::rowsRemoved);

    // Inserting adds one row before the current one, which becomes current at row 150, and leaves
    // the scroll position unchanged.
    brands.insert(); // before the current row, which it becomes
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(grid->model()->rowCount(), 201);
    QCOMPARE(grid->currentIndex().row(), 150);
    QCOMPARE(grid->verticalScrollBar()->value(), scroll);
    // Cancelling removes the new row and returns to Марка 150.
    brands.cancel();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(grid->model()->rowCount(), 200);
    QCOMPARE(grid->verticalScrollBar()->value(), scroll);
    QCOMPARE(brands.field("BrndNm").asString(), QStringLiteral("Марка 150"));

    // Deleting removes Марка 150, and Марка 151 becomes current at the same position.
    brands.remove();
    QCOMPARE(removed.count(), 2);
    QCOMPARE(grid->model()->rowCount(), 199);
    QCOMPARE(grid->currentIndex().row(), brands.recNo());
    QCOMPARE(brands.field("BrndNm").asString(), QStringLiteral("Марка 151"));
    QCOMPARE(grid->verticalScrollBar()->value(), scroll);

    // Append and post add one row, so the database is back to 200 rows: 200, minus one, plus one.
    brands.append();
    brands.field("BrndNm").setValue("Новая");
    brands.post();
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(grid->model()->rowCount(), 200);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Brnd").toInt(), 200);
}

// A condition whose value the column cannot hold is refused with the same message as the dataset's own
// filter text gives; the rows shown stay as they were.
void TestOrvelGrids::badConditionRefusedLikeOwnFilter() {
    Fixture f;
    ScriptedDialogs dialogs(f.tmp.dialogs());
    QString own;
    // Setting a non-numeric Loss filter on the dataset throws DbError, and its message is kept for
    // comparison with the grid's.
    try {
        f.table.setFilterText("Loss='abc'");
    } catch (const DbError& e) {
        own = e.message();
    }
    QVERIFY(!own.isEmpty());
    // The grid's condition on Loss with the same value shows that message once, as an error, and
    // leaves the grid filter off with all four rows.
    f.rx()->setFilterSettings(controls::gridcmd::FilterSettings{{{2, FilterOp::Greater, "abc"}}, false});
    QCOMPARE(dialogs.texts(), QStringList{own});
    QCOMPARE(dialogs.messages()[0].kind, core::Dialogs::Kind::Error);
    QVERIFY(!f.rx()->gridFilterActive());
    QCOMPARE(f.names().size(), 4);
}

// QTEST_MAIN creates the QApplication the widgets need. The moc include is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestOrvelGrids)
#include "test_orvelgrids.moc"
