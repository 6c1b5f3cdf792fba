// The cash-book page driven through its real widgets on a real database.
#include "app/frm_wait.h"
#include "controls/orvelcustomgrid.h"
#include "core/imagelist.h"
#include "data/dm.h"
#include "mainwindow/cashpage.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/listpage.h"
#include "mainwindow/moneygrid.h"
#include "mainwindowfixture.h"
#include "rules/datetimeformat.h"
#include "typing.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace data;
using namespace controls;
using namespace core;
using namespace db;
using namespace mainwindow;

class TestCashPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsEveryEntryWhileShown();
    void gridLayout();
    void signPictures();
    void newEntryIsUntiedAndSaved();
    void ownInsertionFromTheKeyboard();
    void deleteAsksFirst();
    void commandsOnAnEmptyBook();
    void typingReachesTheEntry_data();
    void typingReachesTheEntry();
    void escapeUndoesTheCellThenTheRow_data();
    void escapeUndoesTheCellThenTheRow();

private:
    void showCashBook();
    int rowOf(int cshId) const;
    QString cellText(int row, int column) const;
    QImage cellImage(int row, int column) const;
    TMoneyGrid* grid() const { return m_fx->main()->tsCsh->dbgCshAll; }
    // Where typed keys go: the open cell editor, or else the grid.
    QWidget* keyTarget() const { return grid()->editor() ? grid()->editor() : grid(); }

    // Made afresh in init and dropped in cleanup, so each test starts from the entries init
    // inserts.
    std::unique_ptr<MainWindowFixture> m_fx;
    TfrmWait* m_wait = nullptr;
};

void TestCashPage::init() {
    m_fx = std::make_unique<MainWindowFixture>();
    Connection& raw = m_fx->db().raw();
    // Order 1 gives entries 1 and 3 something to be tied to, shown in their link cells.
    raw.exec("INSERT INTO Dvc (DvcID, N, Dt, LSts) VALUES (1, '19-0001', '2019-09-13T00:00:00', 1)");
    // Amounts in ten-thousandths: -0.01, 0 and 0.01, an untied entry and one of the order.
    raw.exec("INSERT INTO Csh (CshID, Dvc, Dt, Amt, Nts) VALUES "
             "(1, 1, '2019-09-13T10:00:00', -100, 'минус'), (2, NULL, '2019-09-14T10:00:00', 0, 'ноль'), "
             "(3, 1, '2019-09-15T10:00:00', 100, 'плюс')");
    // The callback runs before the window is used, so the wait form is already serving the
    // fixture's waits when a page first shows.
    QVERIFY(m_fx->open([this](TfrmMain* main) {
        m_wait = new TfrmWait(main);
        m_wait->serveWaits(m_fx->waits());
    }));
}

void TestCashPage::cleanup() {
    m_wait = nullptr;
    m_fx.reset();
}

void TestCashPage::showCashBook() {
    m_fx->main()->pcMain->setCurrentWidget(m_fx->main()->tsCsh);
    // Lets the page change take effect before the test reads the grid.
    QCoreApplication::processEvents();
}

int TestCashPage::rowOf(int cshId) const {
    // Gives the grid row of an entry, or -1 when the entry is not in the query.
    return m_fx->dm().cashBook.qrCshAll.findRow("CshID", cshId);
}

QString TestCashPage::cellText(int row, int column) const {
    return grid()->model()->index(row, column).data().toString();
}

QImage TestCashPage::cellImage(int row, int column) const {
    const QRect cell = grid()->visualRect(grid()->model()->index(row, column));
    // Both grabs are converted to one format so sign pictures compare pixel by pixel.
    return grid()->viewport()->grab(cell).toImage().convertToFormat(QImage::Format_ARGB32);
}

void TestCashPage::showsEveryEntryWhileShown() {
    // The query stays closed until its page is shown.
    QVERIFY(!m_fx->dm().cashBook.qrCshAll.isActive());
    showCashBook();
    QVERIFY(m_fx->dm().cashBook.qrCshAll.isActive());
    QCOMPARE(m_wait->WaitCount(), 0);
    QVERIFY(!m_wait->isVisible());
    // Newest first, with what each entry is tied to.
    QCOMPARE(grid()->model()->rowCount(), 3);
    QCOMPARE(cellText(0, TMoneyGrid::NotesColumn), QStringLiteral("плюс"));
    QCOMPARE(cellText(0, TMoneyGrid::LinkColumn), QStringLiteral("Квитанция № 19-0001 от 13.09.2019"));
    QCOMPARE(cellText(1, TMoneyGrid::LinkColumn), QStringLiteral("-"));
    QCOMPARE(cellText(2, TMoneyGrid::NotesColumn), QStringLiteral("минус"));

    // Hidden, the book lets its entries go; shown again, it reads them afresh.
    m_fx->main()->pcMain->setCurrentWidget(m_fx->main()->tsLst);
    QVERIFY(!m_fx->dm().cashBook.qrCshAll.isActive());
    QVERIFY(!m_fx->dm().cashBook.qrCshAll_Dvc.isActive());
    // Inserted straight into the table while the page is hidden; it appears only because showing
    // the page reads the book again.
    m_fx->db().raw().exec("INSERT INTO Csh (Dvc, Dt, Amt) VALUES (NULL, '2019-09-16T10:00:00', 50000)");
    showCashBook();
    QCOMPARE(grid()->model()->rowCount(), 4);
    // 50000 ten-thousandths is 5,00, at row 0 because the 16th is the newest date.
    QCOMPARE(cellText(0, TMoneyGrid::AmountColumn), QStringLiteral("5,00"));
}

void TestCashPage::gridLayout() {
    showCashBook();
    QAbstractItemModel* m = grid()->model();
    const QStringList titles = {"Дата", "", "Сумма", "Примечания", "Привязка"};
    // The date column's width comes from the grid, at least 110 and wider than a full date and
    // time in the grid's font.
    const QList<int> widths = {grid()->DateColumnWidth(), 18, 100, 350, 350};
    QVERIFY(widths[0] >= 110);
    QVERIFY(grid()->fontMetrics().horizontalAdvance("21.12.2024 13:25:40") < widths[0]);
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), titles[c]);
        // The notes take the width the others leave free, never less than their own.
        if (c == TMoneyGrid::NotesColumn)
            QVERIFY(grid()->columnWidth(c) >= widths[c]);
        else
            QCOMPARE(grid()->columnWidth(c), widths[c]);
        // Date, amount and notes are typed in; the sign and the link are not.
        const bool editable = c == 0 || c == 2 || c == 3;
        QCOMPARE(bool(m->flags(m->index(0, c)) & Qt::ItemIsEditable), editable);
        QStyleOptionViewItem option;
        // Row 1 is the untied entry, and only its link cell is drawn in italics.
        static_cast<TOrvelGridDelegate*>(grid()->itemDelegate())->initStyleOption(&option, m->index(1, c));
        QCOMPARE(option.font.italic(), c == TMoneyGrid::LinkColumn);
    }
    int total = 0;
    for (int c = 0; c < 5; ++c)
        total += grid()->columnWidth(c);
    // The fixed columns sum to 18+100+350+350 = 818 plus the date width; when the viewport is
    // wider the notes column takes up the difference.
    QCOMPARE(total, std::max(grid()->viewport()->width(), 818 + widths[0]));
    // While a cell is edited the current row is drawn in the grid's own colour, not highlighted.
    QTest::mouseClick(m_fx->main()->tsCsh->btEdtCshAll, Qt::LeftButton);
    QVERIFY(grid()->editorMode());
    QStyleOptionViewItem current;
    current.state |= QStyle::State_Selected;
    // The option goes in marked selected; in editor mode the delegate clears that and paints the
    // base brush.
    static_cast<TOrvelGridDelegate*>(grid()->itemDelegate())->initStyleOption(&current, m->index(0, 2));
    QVERIFY(!(current.state & QStyle::State_Selected));
    QCOMPARE(current.backgroundBrush, grid()->palette().brush(QPalette::Base));
    QVERIFY(grid()->PostOnEnterPress);
    QVERIFY(grid()->alwaysShowEditor());
    QVERIFY(!grid()->disableInsert());
}

void TestCashPage::signPictures() {
    // Entry 4, dated the 1st, is the oldest and so the last row; with it current, rows 0 to 2
    // (entries 3, 2, 1 with amounts 100, 0, -100) draw without selection.
    m_fx->db().raw().exec("INSERT INTO Csh (CshID, Dt, Amt) VALUES (4, '2019-09-01T10:00:00', 0)");
    showCashBook();
    // The oldest entry is current, so no selection or editor is drawn over the three others.
    m_fx->dm().cashBook.qrCshAll.last();
    QApplication::processEvents();
    QCOMPARE(rowOf(3), 0);
    const QImage plus = cellImage(0, TMoneyGrid::SignColumn);
    const QImage zero = cellImage(1, TMoneyGrid::SignColumn);
    const QImage minus = cellImage(2, TMoneyGrid::SignColumn);
    // Zero draws nothing: it is the background the pictures are drawn on.
    auto withPicture = [&](int image) {
        QImage expected = zero;
        QPainter p(&expected);
        // The expected image is the zero row's cell with the 16 by 16 icon drawn at (2, 1): icon
        // 13 for a positive amount, 14 for a negative one.
        p.drawPixmap(2, 1, ImgLstIcon(image).pixmap(16, 16));
        return expected;
    };
    QVERIFY(plus != zero && minus != zero);
    QCOMPARE(plus, withPicture(13));
    QCOMPARE(minus, withPicture(14));
}

void TestCashPage::newEntryIsUntiedAndSaved() {
    showCashBook();
    QTest::mouseClick(m_fx->main()->tsCsh->btAddCshAll, Qt::LeftButton);
    Dataset& all = m_fx->dm().cashBook.qrCshAll;
    QCOMPARE(all.state(), DatasetState::Insert);
    // The new entry's date is set to now, checked within five seconds.
    QVERIFY(qAbs(all.field("Dt").asDateTime().secsTo(rules::nowDateTime())) < 5);
    // Ready for the amount: its cell is being edited.
    QCOMPARE(grid()->selectedColumn(), int(TMoneyGrid::AmountColumn));
    QVERIFY(grid()->editorMode());
    QCOMPARE(cellText(all.recNo(), TMoneyGrid::LinkColumn), QStringLiteral("-"));
    // An entry with no amount has no sign picture, which SignImage gives as -1.
    QCOMPARE(TMoneyGrid::SignImage(all.field("Amt").value()), -1);
    // The comma is the decimal separator; -250,5 is stored as -2505000 ten-thousandths with every
    // link column null.
    QTest::keyClicks(grid()->editor(), "-250,5");
    QTest::keyClick(grid()->editor(), Qt::Key_Return);
    // QTRY_COMPARE keeps processing events until the posted row is back in Browse or the wait
    // times out.
    QTRY_COMPARE(all.state(), DatasetState::Browse);
    QCOMPARE(m_fx->db()
                 .raw()
                 .scalar("SELECT count(*) FROM Csh WHERE Amt = -2505000 AND Dvc IS NULL AND "
                         "TMCMv IS NULL AND DvcWrk IS NULL")
                 .toInt(),
             1);
    QCOMPARE(TMoneyGrid::SignImage(all.field("Amt").value()), 14);
}

void TestCashPage::ownInsertionFromTheKeyboard() {
    showCashBook();
    Dataset& all = m_fx->dm().cashBook.qrCshAll;
    all.last();
    QApplication::processEvents();
    // Down on the last row starts a new untied entry after the three stored ones, at record 3.
    QTest::keyClick(grid(), Qt::Key_Down);
    QCOMPARE(all.state(), DatasetState::Insert);
    QCOMPARE(all.recNo(), 3);
    QVERIFY(all.field("Dvc").isNull());
    all.field("Amt").setAsString("7");
    // Down again saves the new entry and adds the next one.
    QTest::keyClick(keyTarget(), Qt::Key_Down);
    QCOMPARE(all.recordCount(), 5);
    QCOMPARE(m_fx->db().raw().scalar("SELECT count(*) FROM Csh").toInt(), 4);
    // One without an amount is not followed by another.
    QTest::keyClick(keyTarget(), Qt::Key_Down);
    QCOMPARE(all.recordCount(), 5);
}

void TestCashPage::deleteAsksFirst() {
    showCashBook();
    Dataset& all = m_fx->dm().cashBook.qrCshAll;
    all.moveTo(rowOf(2));
    // The answer is queued before the click that asks; No leaves all three entries.
    m_fx->dialogs().answer(core::Dialogs::No);
    QTest::mouseClick(m_fx->main()->tsCsh->btDelCshAll, Qt::LeftButton);
    QCOMPARE(m_fx->dialogs().count(), 1);
    QCOMPARE(m_fx->dialogs().messages()[0].text, QStringLiteral("Удалить строку?"));
    QCOMPARE(m_fx->dialogs().messages()[0].kind, core::Dialogs::Kind::Confirmation);
    QCOMPARE(m_fx->dialogs().messages()[0].buttons, core::Dialogs::Yes | core::Dialogs::No);
    QCOMPARE(all.recordCount(), 3);
    m_fx->dialogs().answer(core::Dialogs::Yes);
    QTest::mouseClick(m_fx->main()->tsCsh->btDelCshAll, Qt::LeftButton);
    QCOMPARE(all.recordCount(), 2);
    QCOMPARE(rowOf(2), -1);
    QCOMPARE(m_fx->db().raw().scalar("SELECT count(*) FROM Csh WHERE CshID = 2").toInt(), 0);
    // Ctrl+Delete in the grid asks the same.
    m_fx->dialogs().answer(core::Dialogs::Yes);
    // The third question: No, then Yes for entry 2 by button, then Yes here, leaving one row in
    // the table.
    QTest::keyClick(keyTarget(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(m_fx->dialogs().count(), 3);
    QCOMPARE(m_fx->db().raw().scalar("SELECT count(*) FROM Csh").toInt(), 1);
}

void TestCashPage::commandsOnAnEmptyBook() {
    m_fx->db().raw().exec("DELETE FROM Csh");
    showCashBook();
    // Edit and delete on an empty book do nothing and ask nothing.
    QTest::mouseClick(m_fx->main()->tsCsh->btEdtCshAll, Qt::LeftButton);
    QTest::mouseClick(m_fx->main()->tsCsh->btDelCshAll, Qt::LeftButton);
    QCOMPARE(m_fx->dialogs().count(), 0);
    QCOMPARE(m_fx->dm().cashBook.qrCshAll.state(), DatasetState::Browse);
    // Leaving the page drops a new entry that was given no amount.
    QTest::mouseClick(m_fx->main()->tsCsh->btAddCshAll, Qt::LeftButton);
    QCOMPARE(m_fx->dm().cashBook.qrCshAll.state(), DatasetState::Insert);
    // The unposted entry with no amount is dropped when the page is left, so the table stays
    // empty.
    m_fx->main()->pcMain->setCurrentWidget(m_fx->main()->tsLst);
    QCOMPARE(m_fx->db().raw().scalar("SELECT count(*) FROM Csh").toInt(), 0);
    showCashBook();
    QCOMPARE(grid()->model()->rowCount(), 0);
    // One given an amount is kept, with the amount still in its open cell editor.
    QTest::mouseClick(m_fx->main()->tsCsh->btAddCshAll, Qt::LeftButton);
    // "75" is still in the open editor, not posted, yet leaving the page stores it as 750000
    // ten-thousandths.
    QTest::keyClicks(grid()->editor(), "75");
    m_fx->main()->pcMain->setCurrentWidget(m_fx->main()->tsLst);
    QCOMPARE(m_fx->db().raw().scalar("SELECT Amt FROM Csh").toLongLong(), 750000LL);
}

void TestCashPage::typingReachesTheEntry_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("kept"); // false: the command deletes the entry typed into
    for (const char* command : {"add button", "Insert key", "Down past the last row", "edit",
                                "delete, answered No", "another row", "another page"})
        QTest::newRow(command) << QString::fromLatin1(command) << true;
    // Only a confirmed delete removes the entry typed into; every other command must keep both
    // values.
    QTest::newRow("delete, answered Yes") << QStringLiteral("delete, answered Yes") << false;
}

// An amount typed, Tab, a note typed with its editor still open in the oldest entry (the last row):
// whatever the user does next, the entry keeps both. An entry still being edited afterwards is saved
// with Enter, as the user would.
void TestCashPage::typingReachesTheEntry() {
    QFETCH(QString, command);
    QFETCH(bool, kept);
    m_fx->main()->activateWindow();
    // The window must be active so keys typed into the cell editors reach them.
    QVERIFY(QTest::qWaitForWindowActive(m_fx->main()));
    showCashBook();
    Dataset& all = m_fx->dm().cashBook.qrCshAll;
    QVERIFY(all.locate("CshID", 1));
    // Entry 1 is the oldest, so it is the last row, where Down would otherwise start a new entry.
    QCOMPARE(all.recNo(), all.recordCount() - 1);
    grid()->EditAmount();
    // Selecting all makes the typed amount replace the shown -0,01 rather than join it.
    static_cast<QLineEdit*>(grid()->editor())->selectAll();
    QTest::keyClicks(grid()->editor(), "1250,5");
    QTest::keyClick(grid()->editor(), Qt::Key_Tab);
    QCOMPARE(grid()->selectedColumn(), int(TMoneyGrid::NotesColumn));
    static_cast<QLineEdit*>(grid()->editor())->selectAll();
    // The note is left in its open editor, not committed, when the command runs.
    typeText(grid()->editor(), QStringLiteral("сдача"));

    if (command == "add button") {
        QTest::mouseClick(m_fx->main()->tsCsh->btAddCshAll, Qt::LeftButton);
    } else if (command == "Insert key") {
        QTest::keyClick(keyTarget(), Qt::Key_Insert);
    } else if (command == "Down past the last row") {
        QTest::keyClick(keyTarget(), Qt::Key_Down);
    } else if (command == "edit") {
        QTest::mouseClick(m_fx->main()->tsCsh->btEdtCshAll, Qt::LeftButton);
    } else if (command.startsWith("delete")) {
        m_fx->dialogs().answer(command.endsWith("Yes") ? core::Dialogs::Yes : core::Dialogs::No);
        QTest::mouseClick(m_fx->main()->tsCsh->btDelCshAll, Qt::LeftButton);
    } else if (command == "another row") {
        QTest::mouseClick(
            grid()->viewport(), Qt::LeftButton, {},
            grid()->visualRect(grid()->model()->index(rowOf(2), TMoneyGrid::NotesColumn)).center());
    } else if (command == "another page") {
        m_fx->main()->pcMain->setCurrentWidget(m_fx->main()->tsLst);
    }
    // A command that leaves the entry in Edit is followed by Return, so that every row's outcome
    // is a stored one.
    if (all.isActive() && all.state() == DatasetState::Edit) {
        QTest::keyClick(keyTarget(), Qt::Key_Return);
        QTRY_COMPARE(all.state(), DatasetState::Browse);
    }

    Connection& raw = m_fx->db().raw();
    QCOMPARE(raw.scalar("SELECT count(*) FROM Csh WHERE CshID = 1").toInt(), kept ? 1 : 0);
    if (kept) {
        // 1250,5 is stored as 12505000 ten-thousandths.
        QCOMPARE(raw.scalar("SELECT Amt FROM Csh WHERE CshID = 1").toLongLong(), 12505000LL);
        QCOMPARE(raw.scalar("SELECT Nts FROM Csh WHERE CshID = 1").toString(), QStringLiteral("сдача"));
    }
    // Entry 2's note is unchanged, so the click on its row did not carry the typed note there.
    QCOMPARE(raw.scalar("SELECT Nts FROM Csh WHERE CshID = 2").toString(), QStringLiteral("ноль"));
    // Only the delete commands show a question, and exactly one.
    QCOMPARE(m_fx->dialogs().count(), command.startsWith("delete") ? 1 : 0);
    if (command == "another page") QCOMPARE(all.isActive(), false);
}

void TestCashPage::escapeUndoesTheCellThenTheRow_data() {
    QTest::addColumn<bool>("newEntry");
    QTest::newRow("stored entry") << false;
    QTest::newRow("new entry") << true;
}

// An amount typed, Tab, a note typed: the first Escape takes back the note being typed (its editor stays
// open), the second the whole row; leaving the row afterwards stores nothing.
void TestCashPage::escapeUndoesTheCellThenTheRow() {
    QFETCH(bool, newEntry);
    m_fx->main()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_fx->main()));
    showCashBook();
    Dataset& all = m_fx->dm().cashBook.qrCshAll;
    QVERIFY(all.locate("CshID", 1));
    if (newEntry) QTest::keyClick(keyTarget(), Qt::Key_Insert);
    grid()->EditAmount();
    static_cast<QLineEdit*>(grid()->editor())->selectAll();
    QTest::keyClicks(grid()->editor(), "1250,5");
    QTest::keyClick(grid()->editor(), Qt::Key_Tab);
    QCOMPARE(grid()->selectedColumn(), int(TMoneyGrid::NotesColumn));
    const QString storedNote = newEntry ? QString() : QStringLiteral("минус");
    typeText(grid()->editor(), QStringLiteral("сдача"));

    QTest::keyClick(grid()->editor(), Qt::Key_Escape);
    QVERIFY(grid()->editorMode());
    // The cell returns to the stored note: "минус" for entry 1, empty for a new entry.
    QCOMPARE(static_cast<QLineEdit*>(grid()->editor())->text(), storedNote);
    QCOMPARE(all.state(), newEntry ? DatasetState::Insert : DatasetState::Edit);
    // The first Escape leaves the typed amount in the row, still in Insert or Edit.
    QCOMPARE(all.field("Amt").asString(), QStringLiteral("1250,5"));

    QTest::keyClick(grid()->editor(), Qt::Key_Escape);
    QCOMPARE(all.state(), DatasetState::Browse);
    // After the second Escape a new entry is dropped and a stored one returns to its saved values,
    // so three records remain.
    QCOMPARE(all.recordCount(), 3);
    // The editor reopens on the row, which may need events to run first.
    QTRY_VERIFY(grid()->editorMode());
    if (!newEntry) {
        QCOMPARE(all.field("CshID").asInteger(), 1);
        QCOMPARE(static_cast<QLineEdit*>(grid()->editor())->text(), storedNote);
        // The stored amount of -100 ten-thousandths shows as -0,01.
        QCOMPARE(cellText(all.recNo(), TMoneyGrid::AmountColumn), QStringLiteral("-0,01"));
    }
    // Leaving the row and coming back must store nothing: three rows, entry 1 with its old amount
    // and note.
    QTest::keyClick(keyTarget(), Qt::Key_Up);
    QTest::keyClick(keyTarget(), Qt::Key_Down);

    Connection& raw = m_fx->db().raw();
    QCOMPARE(raw.scalar("SELECT count(*) FROM Csh").toInt(), 3);
    QCOMPARE(raw.scalar("SELECT Amt FROM Csh WHERE CshID = 1").toLongLong(), -100LL);
    QCOMPARE(raw.scalar("SELECT Nts FROM Csh WHERE CshID = 1").toString(), QStringLiteral("минус"));
    QCOMPARE(m_fx->dialogs().count(), 0);
}

QTEST_MAIN(TestCashPage)
#include "test_cashpage.moc"
