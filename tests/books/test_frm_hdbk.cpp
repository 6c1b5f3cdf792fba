// The flat reference-book window over the data module's tables, driven through its widgets while it is
// shown modally.
#include "books/frm_hdbk.h"
#include "books/quicksearchcombo.h"
#include "controls/orveldbgrid.h"
#include "data/dm.h"
#include "noticeddm.h"
#include "scripteddialogs.h"
#include "seedrows.h"
#include "tempdatabase.h"
#include "typing.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

using namespace data;
using namespace books;
using namespace db;
using Dlg = core::Dialogs;

namespace {} // namespace

// For every test, init builds a new seeded database, a connected NoticedDM and a shown owner
// widget, and makes the form a child of that owner. The tests drive the modal ShowHdBk through
// show() and check the database afterwards through stored().
class TestFrmHdBk : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowAsCreated();
    void everyShowingRebuildsColumnsAndSearch();
    void selectionResult_data();
    void selectionResult();
    void browsingModeReturnsZeroAndStaysOnDoubleClick();
    void addedRowIsSavedOnClose();
    void untouchedNewRowIsNotKept();
    void deleteAsksFirst();
    void refusedDeleteSaysWhatUsesTheRow();
    void ownDetailsAreEditedButNeverAddedOrDeleted();
    void quickSearchOnDataColumns();
    void quickSearchOnLookupColumn();
    void quickSearchOnCalculatedColumn();
    void quickSearchOnUnknownField();
    void typingReachesTheRow_data();
    void typingReachesTheRow();
    void untypedLongTextIsKept();

private:
    using Action = std::function<void()>;
    // Shows the window and runs the action while it is up; the window is closed afterwards if the action
    // left it open (a failed check included).
    QVariant show(Dataset& ds, const QStringList& fields, const QStringList& captions, const QString& key,
                  const QString& select, const Action& whileShown);
    // Collects the grid's horizontal header titles, in column order.
    QStringList headers() const;
    // Collects the quick-search combo's entries, in list order.
    QStringList searchEntries() const;
    // Opens the grid's cell editor on the current row in the given column and types text into it,
    // replacing the old value.
    void typeInCell(int column, const QString& text);
    void chooseInList(const QString& text);
    // Reads one value through the raw connection, past every dataset, so it shows what was really
    // saved.
    QVariant stored(const QString& sql) { return m_tmp->raw().scalar(sql); }

    std::unique_ptr<TempDatabase> m_tmp;
    // Records every message raised and gives the next message the answer set beforehand with
    // answer().
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<NoticedDM> m_dm; // its notices shown as message boxes
    std::unique_ptr<QWidget> m_owner;
    // Owned by m_owner through Qt parenting, so cleanup only clears this pointer.
    TfrmHdBk* m_form = nullptr;
};

void TestFrmHdBk::init() {
    m_tmp = std::make_unique<TempDatabase>();
    Connection& raw = m_tmp->raw();
    // The ids are fixed so the tests can name keys: type 3 is 'Цепочка' and type 2 is 'Серьги'.
    raw.exec("INSERT INTO DvcTp (DvcTpID, DvcTpNm) VALUES (1, 'Кольцо'), (2, 'Серьги'), (3, 'Цепочка')");
    raw.exec("INSERT INTO Unt (UntID, UntNm) VALUES (1, 'г'), (2, 'шт')");
    // Two TMC rows share unit 2 and one has unit 1; the lookup search test relies on this.
    raw.exec("INSERT INTO TMC (TMCNm, UpID, IsFld, Unt) VALUES ('Золото', 0, 0, 2), ('Серебро', 0, 0, 1), "
             "('Бриллиант', 0, 0, 2)");
    // Петров has a null INN, which the null-value selection row and the typing test rely on.
    raw.exec("INSERT INTO Clnt (Nm, slf, INN) VALUES ('Иванов', 0, '7701'), ('Петров', 0, NULL)");
    // An order of the type 'Серьги': that type is in use.
    raw.exec("INSERT INTO Dvc (N, LSts, DvcTp) VALUES ('19-0001', 1, 2)");
    // seedServices provides the service rows the ServTp tests count on; the grid checks expect
    // four of them.
    seedServices(raw);
    m_dialogs = std::make_unique<ScriptedDialogs>(m_tmp->dialogs());
    m_dm = std::make_unique<NoticedDM>(*m_dialogs, m_tmp->path(), m_tmp->kind());
    // The data module must be connected before the form is built, because the tests show the
    // module's tables.
    QVERIFY(m_dm->ConnectDB());
    m_owner = std::make_unique<QWidget>();
    // The owner is shown and exposed so that the form opens over a visible parent.
    m_owner->setGeometry(100, 100, 900, 700);
    m_owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_owner.get()));
    m_form = new TfrmHdBk(*m_dialogs, m_owner.get());
}

void TestFrmHdBk::cleanup() {
    // Destruction runs in reverse order of creation: widgets first, then the data module that
    // reports through m_dialogs, then m_dialogs, and last the database file.
    m_owner.reset(); // takes the window along
    m_form = nullptr;
    m_dm.reset();
    m_dialogs.reset();
    m_tmp.reset();
}

QVariant TestFrmHdBk::show(Dataset& ds, const QStringList& fields, const QStringList& captions,
                           const QString& key, const QString& select, const Action& whileShown) {
    // ShowHdBk runs a modal loop and returns only when the window closes, so the action is queued
    // with a zero-delay timer to run inside that loop. Because a failing QVERIFY returns from the
    // lambda, the reject that follows still ends the loop.
    QTimer::singleShot(0, m_form, [this, whileShown] {
        if (QTest::qWaitForWindowExposed(m_form)) whileShown();
        if (m_form->isVisible()) m_form->reject();
    });
    // The result is what ShowHdBk returns. In the tests it is the select field's value in
    // selection mode and 0 otherwise.
    return m_form->ShowHdBk(&ds, fields, captions, QStringLiteral("Справочник: <Тест>"), key, select);
}

QStringList TestFrmHdBk::headers() const {
    QStringList out;
    QAbstractItemModel* model = m_form->dbg->model();
    for (int c = 0; c < model->columnCount(); ++c)
        out << model->headerData(c, Qt::Horizontal).toString();
    return out;
}

QStringList TestFrmHdBk::searchEntries() const {
    QStringList out;
    for (int i = 0; i < m_form->lcbHdBkFind->count(); ++i)
        out << m_form->lcbHdBkFind->itemText(i);
    return out;
}

void TestFrmHdBk::typeInCell(int column, const QString& text) {
    // The grid takes focus and the column before the editor opens, so the editor opens on the
    // intended cell of the current row.
    m_form->dbg->setFocus();
    m_form->dbg->setSelectedColumn(column);
    m_form->dbg->setEditorMode(true);
    auto* editor = qobject_cast<QLineEdit*>(m_form->dbg->editor());
    QVERIFY(editor);
    // Selecting everything makes the typed text replace the cell's value rather than being added
    // to it.
    editor->selectAll();
    typeText(editor, text);
}

// Opens the quick-search list, goes to the entry and takes it with Enter, as the user does.
void TestFrmHdBk::chooseInList(const QString& text) {
    TQuickSearchCombo* combo = m_form->lcbHdBkFind;
    // The entry's position in the combo is also its row in the popup list, and the combo's current
    // index must end on it.
    const int row = combo->findText(text);
    QVERIFY2(row >= 0, qPrintable(text));
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    list->setCurrentIndex(list->model()->index(row, 0));
    // Return in the open list takes the current entry and closes the popup, as a click would.
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!list->window()->isVisible());
    QCOMPARE(combo->currentIndex(), row);
    QCoreApplication::processEvents(); // the close is told once the entry is chosen
}

// The form is checked as constructed, before any ShowHdBk has changed its title or columns.
void TestFrmHdBk::windowAsCreated() {
    QCOMPARE(m_form->objectName(), QStringLiteral("frmHdBk"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Справочник"));
    QCOMPARE(m_form->size(), QSize(691, 537));
    QVERIFY(m_form->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QCOMPARE(m_form->btAdd->text(), QStringLiteral("Добавить запись"));
    QCOMPARE(m_form->btAdd->toolTip(), QStringLiteral("Добавить запись"));
    QCOMPARE(m_form->btDel->toolTip(), QStringLiteral("Удалить запись"));
    QCOMPARE(m_form->btOk->text(), QStringLiteral("OK"));
    QCOMPARE(m_form->btCancel->text(), QStringLiteral("Отмена"));
    QCOMPARE(m_form->btOk->size(), QSize(75, 30));
    QCOMPARE(m_form->pnlFind->width(), 526);
    QCOMPARE(m_form->lcbHdBkFind->width(), 250);
    QCOMPARE(m_form->lbFind->text(), QStringLiteral("Быстрый поиск по"));
    QVERIFY(m_form->lbFind->font().underline());
    QCOMPARE(m_form->lbFind1->text(), QStringLiteral(" : "));
}

void TestFrmHdBk::everyShowingRebuildsColumnsAndSearch() {
    // The same form is shown three times with different tables and columns; each showing must
    // replace columns, menu and search list.
    show(m_dm->books.tbServTp, {"Nm", "Code", "Loss"}, {"Услуга", "Код", "Потери"}, "ServTpID", "", [&] {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Справочник: <Тест>"));
        QCOMPARE(headers(), (QStringList{"Услуга", "Код", "Потери"}));
        QCOMPARE(m_form->dbg->model()->rowCount(), 4);
        // The search menu holds one action per column, and each action's data is its column index.
        QCOMPARE(m_form->pmFind->actions().size(), 3);
        QCOMPARE(m_form->pmFind->actions()[2]->text(), QStringLiteral("Потери"));
        QCOMPARE(m_form->pmFind->actions()[2]->data().toInt(), 2);
        // Searching by the first column; two blanks before the bracket.
        QCOMPARE(m_form->lbFind->text(), QStringLiteral("Быстрый поиск по  <Услуга>"));
        QCOMPARE(m_form->findColumn(), 0);
        QVERIFY(m_form->lbFind->isVisible() && m_form->lbFind1->isVisible() &&
                m_form->lcbHdBkFind->isVisible());
        QCOMPARE(m_form->lcbHdBkFind->currentIndex(), -1);
        // An empty select field means browsing mode, in which the OK and Cancel panel stays
        // hidden.
        QVERIFY(!m_form->pnlBtn->isVisible());
    });
    // After closing, the form has released the dataset from both of its data sources, so no link
    // remains to a table it no longer shows.
    QCOMPARE(m_form->DtSourc->dataSet(), nullptr);
    QCOMPARE(m_form->ds_lcb->dataSet(), nullptr);

    show(m_dm->books.tbDvcTp, {"DvcTpNm"}, {"Наименование"}, "DvcTpID", "", [&] {
        QCOMPARE(headers(), QStringList{"Наименование"});
        QCOMPARE(m_form->pmFind->actions().size(), 1);
        QCOMPARE(m_form->lbFind->text(), QStringLiteral("Быстрый поиск по  <Наименование>"));
        QCOMPARE(searchEntries(), (QStringList{"Кольцо", "Серьги", "Цепочка"}));
    });

    // With no columns at all there are no menu actions, and all three search widgets are hidden.
    show(m_dm->books.tbDvcTp, {}, {}, "DvcTpID", "", [&] {
        QCOMPARE(headers(), QStringList{});
        QVERIFY(m_form->pmFind->actions().isEmpty());
        QVERIFY(!m_form->lbFind->isVisible() && !m_form->lbFind1->isVisible() &&
                !m_form->lcbHdBkFind->isVisible());
    });
    QCOMPARE(m_form->DtSourc->dataSet(), nullptr);
}

void TestFrmHdBk::selectionResult_data() {
    QTest::addColumn<QString>("selectField");
    // The tests return selectField's value from whichever row is current when the window closes.
    QTest::addColumn<QString>("customer"); // the row made current first
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("expected"); // "key": the customer's key
    QTest::newRow("OK gives the key") << "ClntID"
                                      << "Петров"
                                      << "ok"
                                      << "key";
    QTest::newRow("double click gives the key") << "ClntID"
                                                << "Петров"
                                                << "dblclick"
                                                << "key";
    QTest::newRow("Cancel gives 0") << "ClntID"
                                    << "Петров"
                                    << "cancel"
                                    << "0";
    QTest::newRow("the close icon gives 0") << "ClntID"
                                            << "Петров"
                                            << "close"
                                            << "0";
    QTest::newRow("Esc gives 0") << "ClntID"
                                 << "Петров"
                                 << "esc"
                                 << "0";
    QTest::newRow("OK on another field") << "INN"
                                         << "Иванов"
                                         << "ok"
                                         << "7701";
    // A null in the select field is returned as 0, not as an empty value.
    QTest::newRow("OK on a null value gives 0") << "INN"
                                                << "Петров"
                                                << "ok"
                                                << "0";
}

void TestFrmHdBk::selectionResult() {
    QFETCH(QString, selectField);
    QFETCH(QString, customer);
    QFETCH(QString, how);
    QFETCH(QString, expected);
    const QVariant result =
        show(m_dm->books.tbClnt, {"Nm", "INN"}, {"Наим./ФИО", "ИНН"}, "ClntID", selectField, [&] {
            QVERIFY(m_form->pnlBtn->isVisible());
            // Moving the dataset moves the grid's current row too, and that row decides the
            // result.
            QVERIFY(m_dm->books.tbClnt.locate("Nm", customer));
            if (how == "ok") {
                QTest::mouseClick(m_form->btOk, Qt::LeftButton);
            } else if (how == "cancel") {
                QTest::mouseClick(m_form->btCancel, Qt::LeftButton);
            } else if (how == "close") {
                m_form->close();
            } else if (how == "esc") {
                QTest::keyClick(m_form->dbg, Qt::Key_Escape);
            } else {
                QAbstractItemView* grid = m_form->dbg;
                // The dataset's record number is used as the grid row, so the double click lands
                // on the located customer.
                const QRect cell = grid->visualRect(grid->model()->index(m_dm->books.tbClnt.recNo(), 0));
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            }
            // QTRY_VERIFY waits, because the close may be completed by queued events rather than
            // right away.
            QTRY_VERIFY(!m_form->isVisible());
        });
    if (expected == "key")
        expected = stored(QStringLiteral("SELECT ClntID FROM Clnt WHERE Nm = '%1'").arg(customer)).toString();
    QCOMPARE(result.toString(), expected);
    // Only OK and a double click count as acceptance; every other way out returns 0.
    QCOMPARE(m_form->accepted(), how == "ok" || how == "dblclick");
}

void TestFrmHdBk::browsingModeReturnsZeroAndStaysOnDoubleClick() {
    const QVariant result = show(m_dm->books.tbDvcTp, {"DvcTpNm"}, {"Наименование"}, "DvcTpID", "", [&] {
        // With no select field the window browses, and a double click marks it accepted but leaves
        // it open.
        QVERIFY(!m_form->pnlBtn->isVisible());
        QAbstractItemView* grid = m_form->dbg;
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->model()->index(1, 0)).center());
        QVERIFY(m_form->accepted());
        QVERIFY(m_form->isVisible());
    });
    // Browsing mode returns 0 even though the window was accepted.
    QCOMPARE(result, QVariant(0));
}

// A new row, typed into and left in insert state, is saved when the window closes; in selection mode
// the result is its new key.
void TestFrmHdBk::addedRowIsSavedOnClose() {
    const QVariant key =
        show(m_dm->books.tbClnt, {"Nm", "INN"}, {"Наим./ФИО", "ИНН"}, "ClntID", "ClntID", [&] {
            QTest::mouseClick(m_form->btAdd, Qt::LeftButton);
            // Add puts the table into Insert with the new row counted among the records, and moves
            // focus to the grid so typing goes there.
            QCOMPARE(m_dm->books.tbClnt.state(), DatasetState::Insert);
            QCOMPARE(m_dm->books.tbClnt.recordCount(), 3);
            QVERIFY(m_form->dbg->hasFocus());
            typeInCell(0, "Сидоров");
            // OK posts the pending insert before the window takes the key, which is why the
            // returned key is the new row's.
            QTest::mouseClick(m_form->btOk, Qt::LeftButton);
        });
    QCOMPARE(key, stored("SELECT ClntID FROM Clnt WHERE Nm = 'Сидоров'"));
    QVERIFY(key.toInt() > 0);
    // After the window closes the table is back in Browse, with no insert left pending.
    QCOMPARE(m_dm->books.tbClnt.state(), DatasetState::Browse);

    // Browsing mode, closed with the close icon while the editor is still open.
    show(m_dm->books.tbDvcTp, {"DvcTpNm"}, {"Наименование"}, "DvcTpID", "", [&] {
        QTest::mouseClick(m_form->btAdd, Qt::LeftButton);
        typeInCell(0, "Браслет");
        m_form->close();
    });
    QCOMPARE(stored("SELECT count(*) FROM DvcTp WHERE DvcTpNm = 'Браслет'").toInt(), 1);
}

// Leaving the grid drops a new row nobody typed into; it is never saved as an empty row.
void TestFrmHdBk::untouchedNewRowIsNotKept() {
    // Runs once ending with OK and once ending with the close icon.
    for (const bool closeIcon : {false, true}) {
        const QVariant result =
            show(m_dm->books.tbDvcTp, {"DvcTpNm"}, {"Наименование"}, "DvcTpID", "DvcTpID", [&] {
                // 'Цепочка' has key 3, so OK is expected to return 3 once the empty row is
                // dropped.
                QVERIFY(m_dm->books.tbDvcTp.locate("DvcTpNm", QStringLiteral("Цепочка")));
                QTest::mouseClick(m_form->btAdd, Qt::LeftButton);
                QCOMPARE(m_dm->books.tbDvcTp.state(), DatasetState::Insert);
                if (closeIcon)
                    m_form->close();
                else
                    QTest::mouseClick(m_form->btOk, Qt::LeftButton);
            });
        QCOMPARE(m_dm->books.tbDvcTp.state(), DatasetState::Browse);
        // Still three types: the untouched new row was never posted.
        QCOMPARE(stored("SELECT count(*) FROM DvcTp").toInt(), 3);
        // The row that was current before the insert is the one chosen.
        QCOMPARE(result.toInt(), closeIcon ? 0 : 3);
    }
}

void TestFrmHdBk::deleteAsksFirst() {
    show(m_dm->books.tbDvcTp, {"DvcTpNm"}, {"Наименование"}, "DvcTpID", "", [&] {
        QVERIFY(m_dm->books.tbDvcTp.locate("DvcTpNm", QStringLiteral("Цепочка")));
        // The answer is set before the click, because the question is raised modally during the
        // click.
        m_dialogs->answer(Dlg::No);
        QTest::mouseClick(m_form->btDel, Qt::LeftButton);
        QCOMPARE(m_dialogs->count(), 1);
        const Dlg::Message question = m_dialogs->messages()[0];
        QCOMPARE(question.text, QStringLiteral("Удалить запись ?"));
        QCOMPARE(question.kind, Dlg::Kind::Warning);
        QCOMPARE(question.buttons, Dlg::Yes | Dlg::No);
        // Answering No leaves all three rows.
        QCOMPARE(m_dm->books.tbDvcTp.recordCount(), 3);

        // Ctrl+Del in the grid asks the same.
        m_dialogs->answer(Dlg::Yes);
        m_form->dbg->setFocus();
        QTest::keyClick(m_form->dbg, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_dialogs->texts(), (QStringList{"Удалить запись ?", "Удалить запись ?"}));
        // Answering Yes removes the row from both the dataset and the grid, and the window stays
        // open.
        QCOMPARE(m_dm->books.tbDvcTp.recordCount(), 2);
        QCOMPARE(m_form->dbg->model()->rowCount(), 2);
        QVERIFY(m_form->isVisible());
    });
    QCOMPARE(stored("SELECT count(*) FROM DvcTp WHERE DvcTpNm = 'Цепочка'").toInt(), 0);

    // An empty table: the question, then nothing.
    show(m_dm->books.tbBrnd, {"BrndNm"}, {"Наименование"}, "BrndID", "", [&] {
        // Drops the messages from the first showing, so only this showing's texts are compared.
        m_dialogs->clear();
        m_dialogs->answer(Dlg::Yes);
        QTest::mouseClick(m_form->btDel, Qt::LeftButton);
        QCOMPARE(m_dialogs->texts(), QStringList{"Удалить запись ?"});
    });
}

// A type some orders use cannot be deleted. The data module's tables tell it themselves (and re-read),
// saying how many orders use the row; a table without that handling leaves it to the window's own box
// with the engine's words. Either way the row stays.
void TestFrmHdBk::refusedDeleteSaysWhatUsesTheRow() {
    // Together with the order from init, three orders now use type 2.
    m_tmp->raw().exec("INSERT INTO Dvc (N, LSts, DvcTp) VALUES ('19-0002', 1, 2), ('19-0003', 1, 2)");
    // A second Table is opened directly on the module's connection over the same DvcTp table; the
    // loop runs the same delete through both datasets.
    Table plain(&m_dm->DB, QStringLiteral("tbPlain"), QStringLiteral("DvcTp"));
    plain.open();
    for (Dataset* ds : std::initializer_list<Dataset*>{&m_dm->books.tbDvcTp, &plain}) {
        m_dialogs->clear();
        show(*ds, {"DvcTpNm"}, {"Наименование"}, "DvcTpID", "", [&] {
            QVERIFY(ds->locate("DvcTpNm", QStringLiteral("Серьги")));
            m_dialogs->answer(Dlg::Yes);
            QTest::mouseClick(m_form->btDel, Qt::LeftButton);
            // Two messages: the question and then the refusal.
            QCOMPARE(m_dialogs->count(), 2);
            const Dlg::Message refusal = m_dialogs->messages()[1];
            if (ds == &plain) {
                const QString prefix = QStringLiteral("Невозможно удалить запись.\n\rДрайвер БД сообщает: ");
                QVERIFY2(refusal.text.startsWith(prefix), qPrintable(refusal.text));
                // More than a few characters must follow the prefix, so the engine's own message
                // is actually present.
                QVERIFY(refusal.text.size() > prefix.size() + 3); // the engine's message follows
            } else {
                QCOMPARE(refusal.text,
                         QStringLiteral("Не удалось сохранить изменения.\rtbDvcTp: Запись "
                                        "используется в 3 заказах, поэтому удалить её нельзя."));
            }
            QCOMPARE(refusal.kind, ds == &plain ? Dlg::Kind::Error : Dlg::Kind::Warning);
            QCOMPARE(refusal.buttons, Dlg::Ok);
            QVERIFY(m_form->isVisible());
            // The row stays in the dataset and in the grid after the refusal.
            QCOMPARE(ds->recordCount(), 3);
            QCOMPARE(m_form->dbg->model()->rowCount(), 3);
        });
    }
    QCOMPARE(stored("SELECT count(*) FROM DvcTp WHERE DvcTpNm = 'Серьги'").toInt(), 1);
}

void TestFrmHdBk::ownDetailsAreEditedButNeverAddedOrDeleted() {
    // tbSelf shows only the own-details row, the one with slf = 1, which the final checks count.
    show(m_dm->books.tbSelf, {"Nm", "WWW"}, {"Наим./ФИО", "WWW"}, "ClntID", "", [&] {
        QCOMPARE(m_form->dbg->model()->rowCount(), 1);
        QTest::mouseClick(m_form->btAdd, Qt::LeftButton);
        // Add is ignored: the table stays in Browse and the grid keeps its one row.
        QCOMPARE(m_dm->books.tbSelf.state(), DatasetState::Browse);
        QCOMPARE(m_form->dbg->model()->rowCount(), 1);
        m_dialogs->answer(Dlg::Yes);
        QTest::mouseClick(m_form->btDel, Qt::LeftButton);
        // Delete still asks, but answering Yes removes nothing.
        QCOMPARE(m_dialogs->texts(), QStringList{"Удалить запись ?"}); // nothing after the question
        QCOMPARE(m_form->dbg->model()->rowCount(), 1);
        // Editing still works: the typed site is saved when the window closes.
        typeInCell(1, "gemvora.ru");
        m_form->close();
    });
    QCOMPARE(stored("SELECT count(*) FROM Clnt WHERE slf = 1").toInt(), 1);
    QCOMPARE(stored("SELECT WWW FROM Clnt WHERE slf = 1").toString(), QStringLiteral("gemvora.ru"));
}

void TestFrmHdBk::quickSearchOnDataColumns() {
    // Browsing: the list offers the shown table's rows keyed by its key field; choosing moves the grid.
    show(m_dm->books.tbServTp, {"Nm", "Code"}, {"Услуга", "Код"}, "ServTpID", "", [&] {
        // In browsing mode the list is keyed by the shown table's key field and reads from that
        // same table.
        QCOMPARE(m_form->lcbHdBkFind->keyField(), QStringLiteral("ServTpID"));
        QCOMPARE(m_form->ds_lcb->dataSet(), &m_dm->books.tbServTp);
        chooseInList("Чистка");
        QCOMPARE(m_dm->books.tbServTp.field("Nm").asString(), QStringLiteral("Чистка"));
        // The key of the chosen 'Чистка' row is 3.
        QCOMPARE(m_form->lcbHdBkFind->keyValue().toInt(), 3);
        // After a choice focus goes back to the grid.
        QVERIFY(m_form->dbg->hasFocus());

        // Another column from the label's menu: a fresh list of that column, nothing chosen.
        QTest::mouseClick(m_form->lbFind, Qt::LeftButton);
        QTRY_VERIFY(m_form->pmFind->isVisible());
        // The menu opened by the click is hidden before the action is triggered, so no popup is
        // left over the window.
        m_form->pmFind->hide();
        m_form->pmFind->actions()[1]->trigger();
        QCOMPARE(m_form->lbFind->text(), QStringLiteral("Быстрый поиск по  <Код>"));
        QCOMPARE(m_form->findColumn(), 1);
        QCOMPARE(m_form->lcbHdBkFind->currentIndex(), -1);
        // There is one entry per row in the table's order, and duplicate codes are kept.
        QCOMPARE(searchEntries(), (QStringList{"Р", "И", "Р", "Г"}));
        QVERIFY(m_form->lcbHdBkFind->hasFocus());
        // Typing in the closed box jumps as well.
        typeText(m_form->lcbHdBkFind, "Г");
        QCOMPARE(m_dm->books.tbServTp.field("Nm").asString(), QStringLiteral("Гравировка"));
    });
    // Selecting: the list is keyed by the selection field.
    show(m_dm->books.tbServTp, {"Nm"}, {"Услуга"}, "ServTpID", "Code", [&] {
        QCOMPARE(m_form->lcbHdBkFind->keyField(), QStringLiteral("Code"));
        chooseInList("Изготовление");
        // The entry is chosen by its name, and the grid lands on the row with ServTpID 2.
        QCOMPARE(m_dm->books.tbServTp.field("ServTpID").asInteger(), 2);
    });
}

// A lookup column is searched in the looked-up table; the grid goes to the first row with that key.
void TestFrmHdBk::quickSearchOnLookupColumn() {
    Dataset& tmc = m_dm->books.tbTMC;
    show(tmc, {"TMCNm", "luUnt"}, {"Наименование", "Ед. изм."}, "TMCID", "", [&] {
        QVERIFY(tmc.locate("TMCNm", QStringLiteral("Бриллиант")));
        // Column 1 is a lookup column, so the list switches to the looked-up unit table, keyed by
        // UntID.
        m_form->pmFind->actions()[1]->trigger();
        QCOMPARE(m_form->ds_lcb->dataSet(), &m_dm->books.tbUnt);
        QCOMPARE(m_form->lcbHdBkFind->keyField(), QStringLiteral("UntID"));
        QCOMPARE(searchEntries(), (QStringList{"г", "шт"}));
        chooseInList("шт");
        // 'шт' is unit 2. Both 'Золото' and 'Бриллиант' have it, and the grid moves to 'Золото',
        // the first, even though 'Бриллиант' was current.
        QCOMPARE(tmc.field("TMCNm").asString(), QStringLiteral("Золото"));
        chooseInList("г");
        // 'г' is unit 1, which only 'Серебро' has.
        QCOMPARE(tmc.field("TMCNm").asString(), QStringLiteral("Серебро"));
        QVERIFY(m_form->dbg->hasFocus());
    });
}

void TestFrmHdBk::quickSearchOnCalculatedColumn() {
    Table types(&m_dm->DB, QStringLiteral("tbTypes"), QStringLiteral("DvcTp"));
    // The table is built field by field so that a calculated column exists. Its value is "№"
    // followed by the row's id.
    types.addField("DvcTpID", FieldType::AutoInc).readOnly = true;
    types.addField("DvcTpNm", FieldType::Text);
    types.addField("clcNm", FieldType::Text, FieldKind::Calculated);
    const core::Subscription calc = types.OnCalcFields.subscribe(
        [](Dataset& d) { d.field("clcNm").setValue(QStringLiteral("№") + d.field("DvcTpID").asString()); });
    types.open();
    show(types, {"DvcTpNm", "clcNm"}, {"Наименование", "Номер"}, "DvcTpID", "", [&] {
        m_form->pmFind->actions()[1]->trigger();
        // The entries are the calculated values, one per row.
        QCOMPARE(searchEntries(), (QStringList{"№1", "№2", "№3"}));
        // '№2' belongs to id 2, so the grid lands on 'Серьги'.
        chooseInList("№2");
        QCOMPARE(types.field("DvcTpNm").asString(), QStringLiteral("Серьги"));
    });
}

// A column whose field the dataset does not have shows nothing and offers an empty search.
void TestFrmHdBk::quickSearchOnUnknownField() {
    show(m_dm->books.tbDvcTp, {"DvcTpNm", "NoSuchField"}, {"Наименование", "Нет"}, "DvcTpID", "", [&] {
        QCOMPARE(headers(), (QStringList{"Наименование", "Нет"}));
        m_form->pmFind->actions()[1]->trigger();
        QCOMPARE(m_form->lbFind->text(), QStringLiteral("Быстрый поиск по  <Нет>"));
        // The list gets no dataset, so it stays empty; the grid cell stays blank as well.
        QCOMPARE(m_form->ds_lcb->dataSet(), nullptr);
        QCOMPARE(m_form->lcbHdBkFind->count(), 0);
        QCOMPARE(m_form->dbg->model()->index(0, 1).data().toString(), QString());
    });
}

void TestFrmHdBk::typingReachesTheRow_data() {
    QTest::addColumn<QString>("command");
    // Every command keeps the typed value except a confirmed delete.
    QTest::addColumn<bool>("kept"); // false: the command deletes the row typed into
    for (const char* command :
         {"add", "delete, answered No", "OK", "Cancel", "close icon", "another row", "quick search"})
        QTest::newRow(command) << QString::fromLatin1(command) << true;
    QTest::newRow("delete, answered Yes") << QStringLiteral("delete, answered Yes") << false;
}

// A customer's tax number typed with its cell editor still open: whatever the user does next, the row
// keeps it. The window is closed afterwards when the command left it open.
void TestFrmHdBk::typingReachesTheRow() {
    QFETCH(QString, command);
    QFETCH(bool, kept);
    Dataset& clnt = m_dm->books.tbClnt;
    show(clnt, {"Nm", "INN"}, {"Наим./ФИО", "ИНН"}, "ClntID", "ClntID", [&] {
        QVERIFY(clnt.locate("Nm", QStringLiteral("Иванов")));
        // The editor is still open when the command runs; nothing has posted the typed value yet.
        typeInCell(1, "7702");
        QVERIFY(m_form->dbg->editorMode());
        if (command == "add") {
            QTest::mouseClick(m_form->btAdd, Qt::LeftButton);
        } else if (command.startsWith("delete")) {
            m_dialogs->answer(command.endsWith("Yes") ? Dlg::Yes : Dlg::No);
            QTest::mouseClick(m_form->btDel, Qt::LeftButton);
        } else if (command == "OK") {
            QTest::mouseClick(m_form->btOk, Qt::LeftButton);
        } else if (command == "Cancel") {
            QTest::mouseClick(m_form->btCancel, Qt::LeftButton);
        } else if (command == "close icon") {
            m_form->close();
        } else if (command == "another row") {
            QAbstractItemView* grid = m_form->dbg;
            // Finds Петров's row so the click lands on that grid cell.
            const int other = clnt.findRow("Nm", QStringLiteral("Петров"));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(other, 0)).center());
            QCOMPARE(clnt.field("Nm").asString(), QStringLiteral("Петров"));
        } else if (command == "quick search") {
            chooseInList(QStringLiteral("Петров"));
            QCOMPARE(clnt.field("Nm").asString(), QStringLiteral("Петров"));
        }
    });
    // A kept row holds the typed tax number, which shows the open editor's text reached the
    // database whatever the command was.
    QCOMPARE(stored("SELECT count(*) FROM Clnt WHERE Nm = 'Иванов'").toInt(), kept ? 1 : 0);
    if (kept) QCOMPARE(stored("SELECT INN FROM Clnt WHERE Nm = 'Иванов'").toString(), QStringLiteral("7702"));
    // Петров's tax number is still null, so the typed value did not follow the move to another
    // row.
    QVERIFY(stored("SELECT INN FROM Clnt WHERE Nm = 'Петров'").isNull());
    // Only the delete commands raise a message, and that message is the question.
    QCOMPARE(m_dialogs->count(), command.startsWith("delete") ? 1 : 0);
}

// A text longer than a cell editor takes (32 767 characters) is left whole when its editor was opened
// and nothing typed.
void TestFrmHdBk::untypedLongTextIsKept() {
    // 100000 copies of one character plus a distinct ending, far past what a cell editor holds.
    const QString longName = QString(100000, QChar(0x0416)) + QStringLiteral("конец");
    m_tmp->raw().exec("UPDATE Clnt SET Nm = :n WHERE INN = '7701'", {{"n", longName}});
    // Refresh re-reads the table so the dataset sees the value written through the raw connection.
    m_dm->books.tbClnt.refresh();
    show(m_dm->books.tbClnt, {"Nm", "INN"}, {"Наим./ФИО", "ИНН"}, "ClntID", "", [&] {
        QVERIFY(m_dm->books.tbClnt.locate("INN", QStringLiteral("7701")));
        m_form->dbg->setFocus();
        m_form->dbg->setSelectedColumn(0);
        // The editor opens on the long name and nothing is typed before the window closes.
        m_form->dbg->setEditorMode(true);
        QVERIFY(m_form->dbg->editorMode());
        m_form->close();
    });
    // The name is stored whole: opening the editor did not cut it to the editor's length.
    QCOMPARE(stored("SELECT Nm FROM Clnt WHERE INN = '7701'").toString(), longName);
    // No edit is left pending after the close.
    QCOMPARE(m_dm->books.tbClnt.state(), DatasetState::Browse);
}

QTEST_MAIN(TestFrmHdBk)
#include "test_frm_hdbk.moc"
