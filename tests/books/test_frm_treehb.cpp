// The tree reference-book window over the data module's materials and works, on a real database.
#include "books/frm_treehb.h"
#include "books/treefindcombo.h"
#include "books/treefolderview.h"
#include "books/treehbgrid.h"
#include "data/dm.h"
#include "db/treeutils.h"
#include "noticeddm.h"
#include "scripteddialogs.h"
#include "tempdatabase.h"
#include "typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace books;

using db::Dataset;

namespace {

// The materials tree every test starts from:
//   ДМ (1, class -3) ─ Золото (4, class 3) ─ Золото 585 (5, class 3) ─ Кольцо 585 (10)
//                    │                     └ Лом (11)
//                    └ Серебро (6, class 3) ─ Серебро 925 (7, class 3)
//   ДК (2, class -2) ─ Бриллиант (12)
//   Изделия (3, class -1)
//   Заготовка (13) at the top
// The three root folders (1 to 3) come with every new database.
void seedMaterials(db::Connection& db) {
    // Two units with keys 1 and 2; the elements below refer to them through Unt, while folders
    // keep Unt NULL, so a unit search only ever lands on elements.
    db.exec("INSERT INTO Unt (UntID, UntNm) VALUES (1, 'грамм'), (2, 'шт.')");
    // Folders carry IsFld 1 and class 3, elements IsFld 0 and no class. UpID 0 puts Заготовка at
    // the top level. These eight rows plus the three root folders give the 11 rows that the count
    // checks expect.
    db.exec("INSERT INTO TMC (TMCID, TMCArt, TMCNm, UpID, IsFld, ClsID, Unt) VALUES "
            "(4, NULL, 'Золото', 1, 1, 3, NULL), "
            "(5, NULL, 'Золото 585', 4, 1, 3, NULL), (6, NULL, 'Серебро', 1, 1, 3, NULL), "
            "(7, NULL, 'Серебро 925', 6, 1, 3, NULL), (10, 'K-585', 'Кольцо 585', 5, 0, NULL, 2), "
            "(11, 'L', 'Лом', 4, 0, NULL, 1), (12, 'B', 'Бриллиант', 2, 0, NULL, 2), "
            "(13, 'Z', 'Заготовка', 0, 0, NULL, 1)");
}

// Qt delivers drag events only while a real drag runs: the tree's own handlers are called as the drag
// would call them.
struct FolderViewEvents : TTreeFolderView {
    // Naming the protected handler through this derived struct is what C++ access rules allow. The
    // call through the member pointer still dispatches virtually, so the view's own override runs
    // on any TTreeFolderView.
    static void dragMove(TTreeFolderView* view, QDragMoveEvent* e) {
        (view->*&FolderViewEvents::dragMoveEvent)(e);
    }
    // Same access route for the drop handler, which is called only after the move event was
    // accepted.
    static void drop(TTreeFolderView* view, QDropEvent* e) { (view->*&FolderViewEvents::dropEvent)(e); }
};

// The caller's columns, in grid order after the marker column 0. That puts TMCNm at column 2 (read
// by gridNames), Dsc at 3, the unit lookup luUnt at 4 and Ratio at 5.
const QStringList MaterialFields{"TMCArt", "TMCNm", "Dsc", "luUnt", "Ratio"};
// Paired with MaterialFields by index; the search label, the column check boxes and the header
// titles show these texts.
const QStringList MaterialCaptions{"Артикул", "Наименование", "Примечания", "Ед. изм.", "Коэффициент"};

} // namespace

// Each test gets a fresh seeded database, data module and form from init, and cleanup tears them
// down again, so no test sees another's changes.
class TestFrmTreeHB : public QObject {
    Q_OBJECT

private slots:
    // Fixes the application font for every test, so the window size, tree width and column widths
    // the tests compare do not follow the system font.
    void initTestCase();
    void init();
    void cleanup();

    void opensTheTreeAndFiltersTheGrid();
    void bookWithoutFolders();
    void preselection_data();
    void preselection();
    void selectionResultAndPosition();
    void okOnAFolderOpensIt();
    void folderCreateAndRename();
    void folderDelete();
    void dragAndDrop_data();
    void dragAndDrop();
    void folderIsNeverMovedBelowItself();
    void gridRulesForFolders();
    void elementAddAndDelete();
    void refusedDeleteKeepsTheRow();
    void readOnlyBook();
    void widerWindowWidensTreeAndNames();
    void handlersAndFilterRestored();
    void everyListenerRunsUnderTheRules();
    void refusedNamesChangeNothing();
    void columnCheckBoxesAndSorting();
    void quickSearch();
    void typingReachesTheRow_data();
    void typingReachesTheRow();

private:
    // Shows the materials book; `inside` runs while the window is open, which is closed afterwards.
    int showMaterials(int preselect, const std::function<void()>& inside, int editable = 1,
                      const QString& tableName = QStringLiteral("TMC"));
    // Runs `call`, which opens the window and blocks until it closes, and returns its result;
    // `inside` runs once the window is on screen.
    int show(const std::function<int()>& call, const std::function<void()>& inside);
    // Null for keys that have no tree node, such as elements or deleted folders; key 0 is the
    // "Все" root.
    QTreeWidgetItem* node(int key) const { return m_form->nodeOf(key); }
    // Key of the selected tree node; 0 while the "Все" root is selected.
    int currentFolder() const { return TfrmTreeHB::nodeKey(m_form->tv->currentItem()); }
    // Key of the dataset's current record, which the grid's current row follows.
    int currentKey() const { return m_dm->books.tbTMC.field("TMCID").asInteger(); }
    // The names the grid shows, in order.
    QStringList gridNames() const;
    // Makes the row with the key current in the grid (its folder selected first).
    void goToRow(int key);
    // Drops the grid's current row onto a node of the tree, as the mouse does.
    void dropOn(QTreeWidgetItem* target);
    // Reads through the raw connection, not the dataset, so the checks see what was actually
    // stored in the database.
    QVariant stored(const QString& sql) { return m_tmp->raw().scalar(sql); }
    // A value of a row as the materials dataset holds it, whatever its filter shows.
    QVariant held(int key, const QString& field) const {
        // Searches every row the dataset holds, including rows its filter hides; a missing key
        // gives an invalid QVariant.
        const db::Row* row = m_dm->books.tbTMC.findStoredRow("TMCID", key);
        return row ? m_dm->books.tbTMC.storedValue(*row, m_dm->books.tbTMC.field(field)) : QVariant();
    }

    // The temporary database: its raw connection seeds and checks the data, and its path and kind
    // open the data module.
    std::unique_ptr<TempDatabase> m_tmp;
    // Records every message shown and gives the queued answers to confirmations.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<NoticedDM> m_dm; // its notices shown as message boxes
    std::unique_ptr<QWidget> m_main;
    // Child of m_main; cleanup deletes it explicitly before m_main, and deleting a child detaches
    // it from its parent, so it is not deleted twice.
    TfrmTreeHB* m_form = nullptr;
};

void TestFrmTreeHB::initTestCase() {
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
}

void TestFrmTreeHB::init() {
    m_tmp = std::make_unique<TempDatabase>();
    // Seeds through the raw connection; the data module, connected afterwards, reads these rows as
    // its starting data.
    seedMaterials(m_tmp->raw());
    // The raw connection is closed before the data module opens the same database file.
    m_tmp->closeRaw();
    m_dialogs = std::make_unique<ScriptedDialogs>(m_tmp->dialogs());
    // The data module works on the same database as m_tmp, so its reads and writes are visible to
    // stored() and raw().exec.
    m_dm = std::make_unique<NoticedDM>(*m_dialogs, m_tmp->path(), m_tmp->kind());
    // Without a connection no dataset exists, so the test stops here.
    QVERIFY(m_dm->ConnectDB());
    m_main = std::make_unique<QWidget>();
    m_main->setGeometry(50, 50, 1200, 700);
    m_main->show();
    // Created once per test; each test opens it through ShowTreeHB.
    m_form = new TfrmTreeHB(*m_dialogs, m_main.get());
}

void TestFrmTreeHB::cleanup() {
    // The form goes first, then its parent, then the data module and dialogs it used, and the
    // temporary database last, once nothing refers to it.
    delete m_form;
    m_form = nullptr;
    m_main.reset();
    m_dm.reset();
    m_dialogs.reset();
    m_tmp.reset();
}

int TestFrmTreeHB::show(const std::function<int()>& call, const std::function<void()>& inside) {
    // Posted with a zero delay, so it runs inside the event loop that call() enters while the
    // window is open. Using m_form as the context drops the call if the form is gone.
    QTimer::singleShot(0, m_form, [this, inside] {
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        inside();
        // Commands such as OK, Cancel or the close icon may already have closed the window;
        // otherwise rejecting it ends call() with the "no choice" result.
        if (m_form->isVisible()) m_form->reject();
    });
    return call();
}

int TestFrmTreeHB::showMaterials(int preselect, const std::function<void()>& inside, int editable,
                                 const QString& tableName) {
    // The lambda captures by reference, which holds because call() runs before showMaterials
    // returns.
    return show(
        [&] {
            books::TreeBook book;
            book.table = tableName;
            book.keyField = "TMCID";
            book.parentField = "UpID";
            book.nameField = "TMCNm";
            book.folderField = "IsFld";
            book.classField = "ClsID";
            book.title = "Справочник: <ТМЦ>";
            book.fieldNames = MaterialFields;
            book.captions = MaterialCaptions;
            // Only the value 1 makes the book editable; readOnlyBook passes 0.
            book.editable = editable == 1;
            // With a picture folder the picture panel is enabled; bookWithoutFolders, which sets
            // none, sees it disabled.
            book.pictureFolder = m_tmp->dir();
            // Preselect -1 opens the book for browsing only (no OK/Cancel panel, result -1); 0 or
            // a key opens it for choosing.
            return m_form->ShowTreeHB(m_dm->books.tbTMC, book, preselect);
        },
        inside);
}

QStringList TestFrmTreeHB::gridNames() const {
    QAbstractItemModel* model = m_form->dbg->model();
    QStringList names;
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->index(r, 2).data().toString();
    return names;
}

void TestFrmTreeHB::goToRow(int key) {
    // The parent is read from the database, so this works for rows that the grid's current filter
    // hides.
    const int folder =
        m_tmp->raw().scalar(QStringLiteral("SELECT UpID FROM TMC WHERE TMCID = %1").arg(key)).toInt();
    // Selecting a folder filters the grid to its rows. A top-level row has UpID 0, which selects
    // the "Все" root node.
    m_form->tv->setCurrentItem(node(folder));
    // The row is now inside the filter, so locate can make it current.
    QVERIFY(m_dm->books.tbTMC.locate("TMCID", key));
}

void TestFrmTreeHB::dropOn(QTreeWidgetItem* target) {
    // The caller owns the returned data; it is null when dragging is not allowed, as in a
    // read-only book.
    std::unique_ptr<QMimeData> mime(m_form->dbg->OnStartDrag());
    QVERIFY(mime);
    // The node must be scrolled into view, otherwise its rect would not be a point inside the
    // viewport.
    m_form->tv->scrollToItem(target);
    const QPoint at = m_form->tv->visualItemRect(target).center();
    QDragMoveEvent over(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    FolderViewEvents::dragMove(m_form->tv, &over);
    // A drop counts only after the move event was accepted, as in a real drag; a refused target
    // fails here before any drop.
    QVERIFY(over.isAccepted());
    QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    FolderViewEvents::drop(m_form->tv, &drop);
}

// ---------------------------------------------------------------- showing

void TestFrmTreeHB::opensTheTreeAndFiltersTheGrid() {
    const int result = showMaterials(-1, [this] {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Справочник: <ТМЦ>"));
        // Expected size for the parent geometry set in init and the font fixed in initTestCase.
        QCOMPARE(m_form->size(), QSize(1100, 487));
        // "Все" and its folders ordered by name; the sub-folders below their parents.
        QTreeWidgetItem* root = m_form->tv->topLevelItem(0);
        QCOMPARE(m_form->tv->topLevelItemCount(), 1);
        QCOMPARE(root->text(0), QStringLiteral("Все"));
        QVERIFY(root->isExpanded());
        QStringList top;
        for (int i = 0; i < root->childCount(); ++i)
            top << root->child(i)->text(0);
        // The tree orders folders by name: ДК comes before ДМ because К sorts before М, although
        // ДМ has key 1.
        QCOMPARE(top, (QStringList{"ДК", "ДМ", "Изделия"}));
        QCOMPARE(node(5)->parent(), node(4));
        QCOMPARE(node(7)->parent(), node(6));
        // ДМ holds both Золото and Серебро, while Золото 585 and Серебро 925 hang one level lower.
        QCOMPARE(node(4)->parent()->childCount(), 2);
        QVERIFY(!node(10)); // elements are not in the tree

        // Browsing starts at the top: the top-level rows, folders and elements together.
        QCOMPARE(currentFolder(), 0);
        // The grid lists top-level rows in key order (1, 2, 3, then 13), not by name as the tree
        // does.
        QCOMPARE(gridNames(), (QStringList{"ДМ", "ДК", "Изделия", "Заготовка"}));
        m_form->tv->setCurrentItem(node(1));
        QCOMPARE(gridNames(), (QStringList{"Золото", "Серебро"}));
        // Up from ДМ goes to its parent, the "Все" root with key 0.
        m_form->btUp->click();
        QCOMPARE(currentFolder(), 0);

        // The marker column, then the caller's columns; search and column controls for each of them.
        QAbstractItemModel* model = m_form->dbg->model();
        QStringList titles;
        for (int c = 0; c < model->columnCount(); ++c)
            titles << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList{"*"} + MaterialCaptions);
        QCOMPARE(m_form->dbg->columnWidth(0), 20);
        // One search action for each of the five caller columns.
        QCOMPARE(m_form->pmFind->actions().size(), 5);
        QVERIFY(m_form->lcbFind->isVisible());
        // Search starts on the first caller column.
        QCOMPARE(m_form->lbFind->text(), QStringLiteral("Поиск по <Артикул>"));
        // Check boxes are named after their grid column, so cbCol_2 belongs to the name column.
        auto* box = m_form->pnlDbgCols->findChild<QCheckBox*>("cbCol_2");
        QVERIFY(box && box->isChecked());
        QCOMPARE(box->text(), QStringLiteral("Наименование"));
        QCOMPARE(box->toolTip(), QStringLiteral("Показать/спрятать колонку \"Наименование\""));
        // Browsing (preselect -1) hides the OK/Cancel panel.
        QVERIFY(!m_form->pnlBtn->isVisible());
        QVERIFY(m_form->btAdd->isEnabled() && m_form->pnlFoto->isVisible() &&
                m_form->btShowFoto->isChecked());

        // The tree and the picture panel hide and come back with their buttons.
        m_form->btShowTV->click();
        m_form->btShowFoto->click();
        QVERIFY(!m_form->tv->isVisible() && !m_form->pnlFoto->isVisible());
        // Hiding the tree leaves the grid's folder filter as it was.
        QCOMPARE(gridNames(), (QStringList{"ДМ", "ДК", "Изделия", "Заготовка"}));
        m_form->btShowTV->click();
        m_form->btShowFoto->click();
        QVERIFY(m_form->tv->isVisible() && m_form->pnlFoto->isVisible());
    });
    QCOMPARE(result, -1);
}

void TestFrmTreeHB::bookWithoutFolders() {
    m_tmp->raw().exec("INSERT INTO Wrk (WrkID, WrkNm, WrkPrc, UpID, IsFld) VALUES (1, 'Пайка', 150, 0, 0)");
    // The row was inserted through the raw connection, so the dataset must be read again to show
    // it.
    m_dm->books.tbWrk.refresh();
    const int result = show(
        [&] {
            books::TreeBook book;
            book.table = "Wrk";
            book.keyField = "WrkID";
            book.parentField = "UpID";
            book.nameField = "WrkNm";
            book.folderField = "IsFld";
            book.title = "Справочник: <Работы>";
            book.fieldNames = {"WrkArt", "WrkNm", "WrkPrc"};
            book.captions = {"Артикул", "Наименование", "Цена"};
            book.editable = true;
            return m_form->ShowTreeHB(m_dm->books.tbWrk, book, -1);
        },
        [this] {
            QCOMPARE(m_form->tv->topLevelItemCount(), 1);
            // The only row is an element, so the root has no folders below it.
            QCOMPARE(m_form->tv->topLevelItem(0)->childCount(), 0);
            QCOMPARE(m_form->dbg->model()->rowCount(), 1);
            QCOMPARE(m_form->dbg->model()->index(0, 2).data().toString(), QStringLiteral("Пайка"));
            // Without a picture folder the picture panel is off.
            QVERIFY(!m_form->btShowFoto->isEnabled() && !m_form->pnlFoto->isVisible());
        });
    QCOMPARE(result, -1);
}

void TestFrmTreeHB::preselection_data() {
    QTest::addColumn<int>("preselect");
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("row");
    QTest::newRow("element in a sub-folder") << 10 << 5 << 10;
    QTest::newRow("element at the top") << 13 << 0 << 13;
    // An unknown key falls back to the top level, with its first row (ДМ, key 1) current.
    QTest::newRow("missing key") << 999 << 0 << 1;
    // 0 opens the book for choosing with nothing preselected, which gives the same start as an
    // unknown key.
    QTest::newRow("nothing") << 0 << 0 << 1;
}

void TestFrmTreeHB::preselection() {
    QFETCH(int, preselect);
    QFETCH(int, folder);
    QFETCH(int, row);
    const int result = showMaterials(preselect, [&] {
        QCOMPARE(currentFolder(), folder);
        QCOMPARE(currentKey(), row);
        // The grid's current row must be the dataset's record number, so the row shown as current
        // is the row the dataset holds.
        QCOMPARE(m_form->dbg->currentIndex().row(), m_dm->books.tbTMC.recNo());
        // Any preselect of 0 or more shows the OK/Cancel panel.
        QVERIFY(m_form->pnlBtn->isVisible());
    });
    // The window was rejected by show(), which returns 0.
    QCOMPARE(result, 0); // closed without a choice
}

// ---------------------------------------------------------------- choosing

void TestFrmTreeHB::selectionResultAndPosition() {
    int result = showMaterials(0, [this] {
        goToRow(11);
        // OK on an element closes the window with its key.
        m_form->btOk->click();
    });
    QCOMPARE(result, 11);
    // After closing, the dataset stays on the chosen row, with its filter off and all 11 rows
    // back.
    QCOMPARE(currentKey(), 11);
    QCOMPARE(m_dm->books.tbTMC.filtered(), false);
    QCOMPARE(m_dm->books.tbTMC.recordCount(), 11);

    // A double-click chooses as OK does; Cancel chooses nothing.
    result = showMaterials(12, [this] {
        // The name cell of the preselected row, Бриллиант under ДК.
        const QModelIndex cell = m_form->dbg->model()->index(m_dm->books.tbTMC.recNo(), 2);
        QTest::mouseDClick(m_form->dbg->viewport(), Qt::LeftButton, {},
                           m_form->dbg->visualRect(cell).center());
    });
    QCOMPARE(result, 12);
    result = showMaterials(12, [this] { m_form->btCancel->click(); });
    QCOMPARE(result, 0);
}

void TestFrmTreeHB::okOnAFolderOpensIt() {
    const int result = showMaterials(4, [this] {
        QCOMPARE(currentKey(), 4);
        m_form->btOk->click();
        // OK on a folder keeps the window open and opens that folder instead of choosing it.
        QVERIFY(m_form->isVisible());
        QCOMPARE(currentFolder(), 4);
        QCOMPARE(gridNames(), (QStringList{"Золото 585", "Лом"}));
    });
    // Closed by show() without a choice.
    QCOMPARE(result, 0);
}

// ---------------------------------------------------------------- folders

void TestFrmTreeHB::folderCreateAndRename() {
    // Quotes, a semicolon, a comment marker, a %1 placeholder and a named parameter: the stored
    // name must match this text exactly, so none of them may be read as SQL or as a format
    // argument.
    const QString typed = QStringLiteral("Кольца \"Люкс\" 'N'; -- %1 :pNm");
    showMaterials(-1, [&] {
        m_form->tv->setCurrentItem(node(4));
        // The popup handler sets the captions and enabled states from the selected node.
        m_form->pmtvPopup();
        QCOMPARE(m_form->miNewNode->text(), QStringLiteral("Создать папку вложенную в <Золото>"));
        QCOMPARE(m_form->miRenNode->text(), QStringLiteral("Переименовать <Золото>"));
        QCOMPARE(m_form->miDelNode->text(), QStringLiteral("Удалить <Золото> ..."));
        QVERIFY(m_form->miNewNode->isEnabled() && m_form->miRenNode->isEnabled());
        // The "Все" root may get new folders but cannot be renamed or deleted.
        m_form->tv->setCurrentItem(m_form->tv->topLevelItem(0));
        m_form->pmtvPopup();
        QVERIFY(m_form->miNewNode->isEnabled() && !m_form->miRenNode->isEnabled() &&
                !m_form->miDelNode->isEnabled());

        // A new folder under Золото: mark 1, the absolute class of the folders above, selected, its
        // label being edited.
        m_form->tv->setCurrentItem(node(4));
        m_form->miNewNode->trigger();
        QTreeWidgetItem* created = m_form->tv->currentItem();
        const int key = TfrmTreeHB::nodeKey(created);
        // The new key lies above 13, the largest seeded key.
        QVERIFY(key > 13);
        QCOMPARE(created->parent(), node(4));
        QCOMPARE(stored(QString("SELECT TMCNm FROM TMC WHERE TMCID = %1").arg(key)).toString(), "Новый");
        QCOMPARE(stored(QString("SELECT IsFld FROM TMC WHERE TMCID = %1").arg(key)).toInt(), 1);
        QCOMPARE(stored(QString("SELECT UpID FROM TMC WHERE TMCID = %1").arg(key)).toInt(), 4);
        // ДМ's class -3 appears on Золото as 3, and the new folder below Золото gets the same 3.
        QCOMPARE(stored(QString("SELECT ClsID FROM TMC WHERE TMCID = %1").arg(key)).toInt(), 3);
        // A new folder holds no rows, so its grid is empty.
        QVERIFY(gridNames().isEmpty());

        // The name typed in the label is stored as typed.
        auto* editor = m_form->tv->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the edit ends a moment after the key
        QCOMPARE(created->text(0), typed);
        QCOMPARE(stored(QString("SELECT TMCNm FROM TMC WHERE TMCID = %1").arg(key)).toString(), typed);
        // TreeFullName joins the names from the top down with "->".
        QCOMPARE(db::TreeFullName(key, m_dm->books.tbTMC, "TMCNm", "TMCID", "UpID"), "ДМ->Золото->" + typed);
        // 11 seeded rows plus the new folder; the rename added no row.
        QCOMPARE(stored("SELECT COUNT(*) FROM TMC").toInt(), 12);
    });
}

void TestFrmTreeHB::folderDelete() {
    showMaterials(-1, [this] {
        // A folder with rows inside stays.
        m_form->tv->setCurrentItem(node(4));
        m_form->miDelNode->trigger();
        // Золото holds Золото 585 and Лом, so the only result is this message and the folder
        // stays.
        QCOMPARE(m_dialogs->texts(), QStringList{"Невозможно удалить <Золото>. Имеются вложенные элементы."});
        QVERIFY(node(4));
        // Clears the recorded texts, so later checks see only new messages.
        m_dialogs->clear();

        // An empty one goes after a yes, not after a no.
        m_form->tv->setCurrentItem(node(7));
        // The queued answer goes to the next confirmation.
        m_dialogs->answer(core::Dialogs::No);
        m_form->miDelNode->trigger();
        QVERIFY(node(7));
        m_dialogs->answer(core::Dialogs::Yes);
        m_form->miDelNode->trigger();
        QCOMPARE(m_dialogs->messages().last().text, QStringLiteral("Удалить <Серебро 925>."));
        QCOMPARE(m_dialogs->messages().last().kind, core::Dialogs::Kind::Confirmation);
        QVERIFY(!node(7));
        QCOMPARE(node(6)->childCount(), 0);
        // After the delete, the selection moves to the deleted folder's parent, Серебро.
        QCOMPARE(currentFolder(), 6);
        QCOMPARE(stored("SELECT COUNT(*) FROM TMC WHERE TMCID = 7").toInt(), 0);
    });
}

// ---------------------------------------------------------------- moving

void TestFrmTreeHB::dragAndDrop_data() {
    // Key of the dragged row, key of the target node, the UpID expected afterwards and the
    // expected message, empty if none.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("parentAfter");
    QTest::addColumn<QString>("message");
    QTest::newRow("element to another folder") << 11 << 5 << 5 << QString();
    QTest::newRow("element to the top") << 10 << 0 << 0 << QString();
    QTest::newRow("element onto its own folder") << 11 << 4 << 4 << QString();
    // The move is refused with a message, and Золото stays under ДМ (1).
    QTest::newRow("folder onto itself") << 4 << 4 << 1 << "Нельзя переместить папку саму в себя.";
    QTest::newRow("folder into its sub-folder")
        << 4 << 5 << 1 << "Нельзя переместить папку <Золото> в папку <Золото 585>, вложенную в неё.";
    // The root folder ДМ stays at the top (UpID 0), without any message.
    QTest::newRow("special folder stays") << 1 << 2 << 0 << QString();
}

void TestFrmTreeHB::dragAndDrop() {
    QFETCH(int, row);
    QFETCH(int, target);
    QFETCH(int, parentAfter);
    QFETCH(QString, message);
    showMaterials(-1, [&] {
        // Selects the row's folder and makes the row current, so the drag starts from it.
        goToRow(row);
        dropOn(node(target));
        QCOMPARE(m_dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(stored(QString("SELECT UpID FROM TMC WHERE TMCID = %1").arg(row)).toInt(), parentAfter);
    });
}

void TestFrmTreeHB::folderIsNeverMovedBelowItself() {
    showMaterials(-1, [this] {
        // Серебро with its sub-folder goes under ДК: both take the class of ДК.
        goToRow(6);
        dropOn(node(2));
        QCOMPARE(stored("SELECT UpID FROM TMC WHERE TMCID = 6").toInt(), 2);
        // ДК's class -2 is stored as 2, both on Серебро and on its sub-folder Серебро 925.
        QCOMPARE(stored("SELECT ClsID FROM TMC WHERE TMCID = 6").toInt(), 2);
        QCOMPARE(stored("SELECT ClsID FROM TMC WHERE TMCID = 7").toInt(), 2);
        // held reads the dataset, not the database, so this shows the dataset took the new class
        // too.
        QCOMPARE(held(7, "ClsID").toInt(), 2); // the dataset was read again
        QCOMPARE(node(6)->parent(), node(2));
        QCOMPARE(node(7)->parent(), node(6));
        // The selection stays on ДМ, where the drag started; only Золото is left there.
        QCOMPARE(currentFolder(), 1);
        QCOMPARE(gridNames(), QStringList{"Золото"});

        // And back under ДМ, but never under its own sub-folder: the tree stays a tree.
        m_form->tv->setCurrentItem(node(2));
        // With ДК selected, Серебро (6) is in the grid and can be made current.
        QVERIFY(m_dm->books.tbTMC.locate("TMCID", 6));
        dropOn(node(7));
        // Exactly one message, the refusal; nothing moved.
        QCOMPARE(m_dialogs->count(), 1);
        QCOMPARE(stored("SELECT UpID FROM TMC WHERE TMCID = 6").toInt(), 2);
        QCOMPARE(stored("SELECT UpID FROM TMC WHERE TMCID = 7").toInt(), 6);
        QCOMPARE(db::TreeFullName(7, m_dm->books.tbTMC, "TMCNm", "TMCID", "UpID"),
                 QStringLiteral("ДК->Серебро->Серебро 925"));
    });
}

// ---------------------------------------------------------------- grid rules

void TestFrmTreeHB::gridRulesForFolders() {
    showMaterials(-1, [this] {
        // A folder is not renamed in the grid.
        goToRow(4);
        // The name cell of the Золото folder row.
        m_form->dbg->setCurrentIndex(m_form->dbg->model()->index(m_dm->books.tbTMC.recNo(), 2));
        m_form->dbg->setFocus();
        // Typing starts the cell editor, and Return tries to post the change, which the folder
        // rule refuses.
        QTest::keyClicks(m_form->dbg, "X");
        QTest::keyClick(m_form->dbg->focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(m_dialogs->texts(),
                 QStringList{"Для переименования папки воспользуйтесь контекстным меню дерева папок."});
        // The refused edit is cancelled, so the dataset is back in Browse with the old name.
        QCOMPARE(m_dm->books.tbTMC.state(), db::DatasetState::Browse);
        QCOMPARE(m_dm->books.tbTMC.field("TMCNm").asString(), QStringLiteral("Золото"));
        m_dialogs->clear();

        // Nor deleted there.
        m_form->btDel->click();
        QCOMPARE(m_dialogs->texts(),
                 QStringList{"Для удаления папки воспользуйтесь контекстным меню дерева папок."});
        QCOMPARE(stored("SELECT COUNT(*) FROM TMC WHERE TMCID = 4").toInt(), 1);
    });
}

void TestFrmTreeHB::elementAddAndDelete() {
    showMaterials(-1, [this] {
        // A new row is an element of the shown folder.
        m_form->tv->setCurrentItem(node(5));
        // The new row opens in Insert, with the cursor on column 1, the first caller column.
        m_form->btAdd->click();
        QCOMPARE(m_dm->books.tbTMC.state(), db::DatasetState::Insert);
        QCOMPARE(m_form->dbg->currentIndex().column(), 1);
        m_dm->books.tbTMC.field("TMCNm").setValue(QStringLiteral("Серьги"));
        // Selecting another folder posts the pending row. The rules set IsFld 0 and UpID to the
        // folder that was shown (5).
        m_form->tv->setCurrentItem(node(4)); // leaving the folder saves the row into it
        QCOMPARE(stored("SELECT IsFld FROM TMC WHERE TMCNm = 'Серьги'").toInt(), 0);
        QCOMPARE(stored("SELECT UpID FROM TMC WHERE TMCNm = 'Серьги'").toInt(), 5);

        // An element goes only after a yes.
        QVERIFY(m_dm->books.tbTMC.locate("TMCID", 11));
        m_dialogs->answer(core::Dialogs::No);
        m_form->btDel->click();
        // The confirmation is shown once, and the No keeps the row.
        QCOMPARE(m_dialogs->texts(), QStringList{"Удалить <Лом> ?"});
        QCOMPARE(stored("SELECT COUNT(*) FROM TMC WHERE TMCID = 11").toInt(), 1);
        m_dialogs->answer(core::Dialogs::Yes);
        m_form->btDel->click();
        QCOMPARE(stored("SELECT COUNT(*) FROM TMC WHERE TMCID = 11").toInt(), 0);
        // Лом is gone; Золото 585 is the last row in Золото.
        QCOMPARE(gridNames(), QStringList{"Золото 585"});
    });
}

void TestFrmTreeHB::refusedDeleteKeepsTheRow() {
    // Кольцо 585 is used by an order's material line.
    m_tmp->raw().exec("INSERT INTO Dvc (DvcID, N, LSts) VALUES (1, '19-0001', 1)");
    m_tmp->raw().exec("INSERT INTO TMCDoc (TMCDocID, Dvc) VALUES (1, 1)");
    m_tmp->raw().exec("INSERT INTO TMCMv (TMCMvID, TMC, TMCDoc) VALUES (1, 10, 1)");
    showMaterials(-1, [this] {
        goToRow(10);
        m_dialogs->answer(core::Dialogs::Yes);
        m_form->btDel->click();
        const QStringList texts = m_dialogs->texts();
        // The confirmation, then the failure to save the delete.
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0], QStringLiteral("Удалить <Кольцо 585> ?"));
        // "\r" separates the general failure text from the dataset's own reason.
        QCOMPARE(texts[1], QStringLiteral("Не удалось сохранить изменения.\rtbTMC: Запись используется в 1 "
                                          "строке материалов заказов, поэтому удалить её нельзя."));
        QCOMPARE(stored("SELECT COUNT(*) FROM TMC WHERE TMCID = 10").toInt(), 1);
        // The failed delete leaves the grid in folder 5, with the row still there.
        QCOMPARE(gridNames(), QStringList{"Кольцо 585"}); // still the same folder
    });
}

// Width a window gains goes to the folder tree too and, in the grid, to the name column: long names are
// not cut while there is room. Narrowed again, the tree keeps its least width.
void TestFrmTreeHB::widerWindowWidensTreeAndNames() {
    showMaterials(-1, [this] {
        const int tree = m_form->tv->width();
        const int name = m_form->dbg->columnWidth(2);
        // Layout settles after the resize, so the checks poll with QTRY.
        m_form->resize(m_form->width() + 400, m_form->height());
        QTRY_VERIFY(m_form->tv->width() >= tree + 40);
        QVERIFY(m_form->dbg->columnWidth(2) >= name + 200);
        m_form->resize(700, m_form->height());
        // Narrower than the starting width, the tree settles at its least width of 150.
        QTRY_COMPARE(m_form->tv->width(), 150);
    });
}

void TestFrmTreeHB::readOnlyBook() {
    showMaterials(
        -1,
        [this] {
            // A read-only book disables adding and deleting, and every tree menu item.
            QVERIFY(!m_form->btAdd->isEnabled() && !m_form->btDel->isEnabled());
            m_form->pmtvPopup();
            QVERIFY(!m_form->miNewNode->isEnabled() && !m_form->miRenNode->isEnabled() &&
                    !m_form->miDelNode->isEnabled());
            // Whatever reaches the dataset is refused without a word.
            QVERIFY_THROWS_EXCEPTION(core::AbortError, m_dm->books.tbTMC.insert());
            QVERIFY(m_dm->books.tbTMC.locate("TMCID", 13));
            QVERIFY_THROWS_EXCEPTION(core::AbortError, m_dm->books.tbTMC.remove());
            QVERIFY_THROWS_EXCEPTION(core::AbortError, m_dm->books.tbTMC.edit());
            QCOMPARE(m_dm->books.tbTMC.state(), db::DatasetState::Browse);
            goToRow(11);
            std::unique_ptr<QMimeData> mime(m_form->dbg->OnStartDrag());
            // No drag data means a read-only row cannot be dragged.
            QVERIFY(!mime);
        },
        0);
    // Checked after the window closed: nothing was added or removed.
    QCOMPARE(stored("SELECT COUNT(*) FROM TMC").toInt(), 11);
}

void TestFrmTreeHB::handlersAndFilterRestored() {
    Dataset& tb = m_dm->books.tbTMC;
    int ownScrolls = 0, ownPosts = 0;
    // Listeners subscribed before the window opens; they must keep running while the window's
    // rules are installed.
    const core::Subscription scrolls = tb.AfterScroll.subscribe([&](Dataset&) { ++ownScrolls; });
    const core::Subscription posts = tb.BeforePost.subscribe([&](Dataset&) { ++ownPosts; });
    // A filter text with filtering off, which the window must hand back as it found it.
    tb.setFilterText("IsFld = 0");
    tb.setFiltered(false);
    showMaterials(-1, [&] {
        // The window's rules run the dataset's own listeners too.
        const int scrollsBefore = ownScrolls;
        m_form->tv->setCurrentItem(node(4));
        QVERIFY(ownScrolls > scrollsBefore);
        // While open, the window filters the dataset by the selected folder.
        QCOMPARE(tb.filterText(), QStringLiteral("UpID = 4"));
        // The window's insert rule is set only while the window is open.
        QVERIFY(tb.BeforeInsert);
    });
    QCOMPARE(tb.filterText(), QStringLiteral("IsFld = 0"));
    QCOMPARE(tb.filtered(), false);
    // Closing removes every rule the window set.
    QVERIFY(!tb.BeforeInsert && !tb.BeforeDelete && !tb.AfterInsert && !tb.BeforeEdit);
    // The own listeners run as they did, without the rules.
    const int postsBefore = ownPosts;
    QVERIFY(tb.locate("TMCID", 4));
    tb.edit();
    tb.field("TMCNm").setValue(QStringLiteral("Золото 999"));
    // Renaming a folder is refused only while the window is open; now the post goes through and
    // reaches the own listener.
    tb.post(); // no folder rule refuses it now
    QCOMPARE(ownPosts, postsBefore + 1);
    QCOMPARE(stored("SELECT TMCNm FROM TMC WHERE TMCID = 4").toString(), QStringLiteral("Золото 999"));

    // With the "IsFld = 0" filter on, only the four elements (10, 11, 12, 13) are visible.
    tb.setFiltered(true);
    showMaterials(10, [] {});
    QCOMPARE(tb.filtered(), true);
    // Closing restores the filter as active, so four records remain visible.
    QCOMPARE(tb.recordCount(), 4);
}

void TestFrmTreeHB::everyListenerRunsUnderTheRules() {
    Dataset& tb = m_dm->books.tbTMC;
    QStringList log;
    std::vector<core::Subscription> listening;
    // Two listeners on each of three events, subscribed in this order.
    for (const QString& who : {QStringLiteral("first"), QStringLiteral("second")}) {
        listening.push_back(tb.AfterInsert.subscribe([&log, who](Dataset&) { log << who + " insert"; }));
        listening.push_back(tb.BeforePost.subscribe([&log, who](Dataset&) { log << who + " post"; }));
        listening.push_back(tb.BeforeDelete.subscribe([&log, who](Dataset&) { log << who + " delete"; }));
    }
    showMaterials(-1, [&] {
        m_form->tv->setCurrentItem(node(5));
        m_form->btAdd->click();
        tb.field("TMCNm").setValue(QStringLiteral("Серьги"));
        m_form->tv->setCurrentItem(node(4));
        QCOMPARE(stored("SELECT UpID FROM TMC WHERE TMCNm = 'Серьги'").toInt(), 5);
        // Each event reaches the listeners in the order they subscribed, and the insert comes
        // before the post.
        QCOMPARE(log, (QStringList{"first insert", "second insert", "first post", "second post"}));
        log.clear();

        // A delete the rules refuse reaches no listener; an allowed one reaches both, in order.
        QVERIFY(tb.locate("TMCID", 11));
        m_dialogs->answer(core::Dialogs::No);
        m_form->btDel->click();
        // A delete answered No reaches no delete listener.
        QVERIFY(log.isEmpty());
        m_dialogs->answer(core::Dialogs::Yes);
        m_form->btDel->click();
        QCOMPARE(log, (QStringList{"first delete", "second delete"}));
    });
}

void TestFrmTreeHB::refusedNamesChangeNothing() {
    Dataset& tb = m_dm->books.tbTMC;
    const int result = showMaterials(
        10, [] { QFAIL("the window must not open"); }, 1, QStringLiteral("TMC; DROP TABLE TMC"));
    QCOMPARE(result, 0);
    QCOMPARE(m_dialogs->count(), 1);
    // The single message names the refused table.
    QVERIFY(m_dialogs->texts()[0].contains("TMC; DROP TABLE TMC"));
    // Nothing was installed on the dataset, and its filter is untouched.
    QVERIFY(!tb.BeforeInsert && !tb.filtered());
    // The table still holds all 11 rows.
    QCOMPARE(stored("SELECT COUNT(*) FROM TMC").toInt(), 11);
}

// ---------------------------------------------------------------- columns, sorting, search

void TestFrmTreeHB::columnCheckBoxesAndSorting() {
    showMaterials(-1, [this] {
        auto box = [this](int column) {
            return m_form->pnlDbgCols->findChild<QCheckBox*>(QString("cbCol_%1").arg(column));
        };
        // The check boxes are laid out in column order.
        QVERIFY(box(1)->x() < box(2)->x() && box(4)->x() < box(5)->x());
        // Hiding columns 1 to 4 leaves only column 5 visible, without any message.
        for (int c = 1; c <= 4; ++c)
            box(c)->click();
        QVERIFY(m_form->dbg->isColumnHidden(4) && !m_form->dbg->isColumnHidden(5));
        QCOMPARE(m_dialogs->count(), 0);
        // Hiding the last visible column is refused with a message, and its box stays checked.
        box(5)->click(); // the last one stays
        QCOMPARE(m_dialogs->texts(), QStringList{"Должна быть видима минимум одна колонка."});
        QVERIFY(box(5)->isChecked() && !m_form->dbg->isColumnHidden(5));
        box(2)->click();
        QVERIFY(!m_form->dbg->isColumnHidden(2));

        // A title click sorts by its column and marks it.
        QHeaderView* header = m_form->dbg->horizontalHeader();
        // Clicks inside the name column's header section.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
        // Sorted by name, the top level reads ДК, ДМ, Заготовка, Изделия, instead of the key order
        // checked earlier.
        QCOMPARE(gridNames(), (QStringList{"ДК", "ДМ", "Заготовка", "Изделия"}));
        // Sorting puts the dataset on the first row.
        QCOMPARE(m_dm->books.tbTMC.recNo(), 0);
        // Only the sorted column is coloured.
        QVERIFY(m_form->dbg->columnColor(2).isValid() && !m_form->dbg->columnColor(1).isValid());
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), 2);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    });
}

void TestFrmTreeHB::quickSearch() {
    showMaterials(-1, [this] {
        m_form->tv->setCurrentItem(node(4));
        // By name: the list holds the rows of the selected folder; choosing one moves the grid.
        m_form->pmFindItemClick(2);
        QCOMPARE(m_form->lbFind->text(), QStringLiteral("Поиск по <Наименование>"));
        m_form->lcbFind->showPopup();
        // The list holds only the rows of the selected folder Золото: its two rows.
        QCOMPARE(m_form->lcbFind->count(), 2);
        QCOMPARE(m_form->lcbFind->itemText(1), QStringLiteral("Лом"));
        m_form->lcbFind->view()->setCurrentIndex(m_form->lcbFind->model()->index(1, 0));
        QTest::keyClick(m_form->lcbFind->view(), Qt::Key_Return);
        QVERIFY(!m_form->lcbFind->popupOpen());
        // Choosing Лом in the list makes row 11 current.
        QCOMPARE(currentKey(), 11);

        // By unit, a lookup column: the list of units; the grid goes to the first row with the unit.
        m_form->tv->setCurrentItem(node(0));
        // Column 4 is the unit lookup, so the list offers the unit names.
        m_form->pmFindItemClick(4);
        m_form->lcbFind->showPopup();
        QCOMPARE(m_form->lcbFind->count(), 2);
        // The list offers the unit names, грамм first and шт. second.
        QCOMPARE(m_form->lcbFind->itemText(0), QStringLiteral("грамм"));
        m_form->lcbFind->view()->setCurrentIndex(m_form->lcbFind->model()->index(0, 0));
        QTest::keyClick(m_form->lcbFind->view(), Qt::Key_Return);
        // Among the top-level rows only Заготовка has a unit, грамм, so it becomes current.
        QCOMPARE(currentKey(), 13);
    });
}

void TestFrmTreeHB::typingReachesTheRow_data() {
    QTest::addColumn<QString>("command");
    // true means the row survives with the typed text.
    QTest::addColumn<bool>("kept"); // false: the command deletes the row typed into
    // Every command but a confirmed delete keeps the row.
    for (const char* command :
         {"add", "delete, answered No", "OK", "Cancel", "close icon", "another folder", "up", "another row"})
        QTest::newRow(command) << QString::fromLatin1(command) << true;
    QTest::newRow("delete, answered Yes") << QStringLiteral("delete, answered Yes") << false;
}

// The description of Лом typed with its cell editor still open, the book opened to choose: whatever the
// user does next, the row keeps it. The window is closed afterwards when the command left it open.
void TestFrmTreeHB::typingReachesTheRow() {
    QFETCH(QString, command);
    QFETCH(bool, kept);
    showMaterials(11, [&] {
        // Preselecting 11 opens Золото with Лом current.
        QCOMPARE(currentKey(), 11);
        TTreeHBGrid* grid = m_form->dbg;
        grid->setFocus();
        // Column 3 is Dsc (Примечания).
        grid->setSelectedColumn(3);
        grid->setEditorMode(true);
        auto* editor = qobject_cast<QLineEdit*>(grid->editor());
        QVERIFY(editor);
        editor->setFocus();
        // The text stays in the open editor: it has not been committed to the row yet.
        typeText(editor, QStringLiteral("обрезки"));
        if (command == "add") {
            m_form->btAdd->click();
        } else if (command.startsWith("delete")) {
            m_dialogs->answer(command.endsWith("Yes") ? core::Dialogs::Yes : core::Dialogs::No);
            m_form->btDel->click();
        } else if (command == "OK") {
            m_form->btOk->click();
        } else if (command == "Cancel") {
            m_form->btCancel->click();
        } else if (command == "close icon") {
            m_form->close();
        } else if (command == "another folder") {
            m_form->tv->setCurrentItem(node(6));
        } else if (command == "up") {
            m_form->btUp->click();
        } else if (command == "another row") {
            // findRow gives the grid row index of key 5 within the current folder.
            const int other = m_dm->books.tbTMC.findRow("TMCID", 5);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(other, 1)).center());
            QCOMPARE(currentKey(), 5);
        }
    });
    // Checked in the database after the window closed, so the typed text must have been posted,
    // not only held.
    QCOMPARE(stored("SELECT count(*) FROM TMC WHERE TMCID = 11").toInt(), kept ? 1 : 0);
    if (kept) QCOMPARE(stored("SELECT Dsc FROM TMC WHERE TMCID = 11").toString(), QStringLiteral("обрезки"));
    // The typed text did not land on another row, which matters for the "another row" command.
    QVERIFY(stored("SELECT Dsc FROM TMC WHERE TMCID = 5").isNull());
    // Only the delete commands raise a message, the confirmation.
    QCOMPARE(m_dialogs->count(), command.startsWith("delete") ? 1 : 0);
}

QTEST_MAIN(TestFrmTreeHB)
#include "test_frm_treehb.moc"
