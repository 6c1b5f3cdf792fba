// The main window's reference-book menu: each flat book opens in the flat window as the menu promises.
#include "books/frm_hdbk.h"
#include "books/quicksearchcombo.h"
#include "controls/orveldbgrid.h"
#include "data/dm.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/referencebooks.h"
#include "mainwindowfixture.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace data;
using namespace books;

// Opens each flat reference book from the main window's menu and checks the book form against a
// table of expected titles, columns, datasets and keys.
class TestReferenceBooks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuOfTheToolButton();
    void flatBookOpensInBrowsingMode_data();
    void flatBookOpensInBrowsingMode();

private:
    // Built afresh in init and destroyed in cleanup, so each test function and each data row gets
    // its own window and database.
    std::unique_ptr<MainWindowFixture> m_fx;
};

void TestReferenceBooks::init() {
    m_fx = std::make_unique<MainWindowFixture>();
    // The customers row's expected count of 1 rests on this one client, inserted before the window
    // opens.
    m_fx->db().raw().exec("INSERT INTO Clnt (Nm, slf, AddDate) VALUES ('Иванов', 0, '2019-09-01T00:00:00')");
    QVERIFY(m_fx->open());
}

void TestReferenceBooks::cleanup() {
    m_fx.reset();
}

// Separators are recorded as "-" so that the expected list fixes both the order and the place of
// each divider.
void TestReferenceBooks::menuOfTheToolButton() {
    QMenu* menu = m_fx->main()->findChild<QMenu*>("pmHB");
    QVERIFY(menu);
    QStringList items;
    for (QAction* a : menu->actions()) {
        items << a->objectName() + "=" + (a->isSeparator() ? "-" : a->text());
        // Each item with text has an icon, and no separator has one.
        QCOMPARE(a->icon().isNull(), a->isSeparator());
    }
    QCOMPARE(items, (QStringList{"miSelf=Свои реквизиты...", "miClnt=Клиенты...", "miSpr1=-",
                                 "miDvcTp=Типы изделий...", "miBrnd=Изготовитель...", "miSrvTp=Услуги...",
                                 "miSpr2=-", "miUnt=Ед. изм. ...", "miMat=Материалы...", "miWrk=Работы..."}));
    // The menu is then hidden so that no popup stays open when the fixture is torn down.
    QTest::mouseClick(m_fx->main()->tbHB, Qt::LeftButton);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
}

// One row per flat book. "rows" is the grid's expected row count, and "key" is the field the
// quick-search combo looks up by.
void TestReferenceBooks::flatBookOpensInBrowsingMode_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("rows");
    QTest::newRow("own details") << "miSelf"
                                 << "Справочник: <Свои реквизиты>"
                                 << QStringList{"Наим./ФИО", "Тел.", "EMail", "WWW", "Адрес", "ИНН", "ОГРН"}
                                 << "tbSelf"
                                 << "ClntID" << 1;
    QTest::newRow("customers") << "miClnt"
                               << "Справочник: <Клиенты>"
                               << QStringList{"Наим./ФИО",       "Тел.", "EMail", "Адрес",
                                              "Дата добавления", "ИНН",  "ОГРН"}
                               << "tbClnt"
                               << "ClntID" << 1;
    QTest::newRow("item types") << "miDvcTp"
                                << "Справочник: <Тип изделия>" << QStringList{"Наименование"} << "tbDvcTp"
                                << "DvcTpID" << 0;
    QTest::newRow("manufacturers") << "miBrnd"
                                   << "Справочник: <Изготовитель>" << QStringList{"Наименование"} << "tbBrnd"
                                   << "BrndID" << 0;
    QTest::newRow("services") << "miSrvTp"
                              << "Справочник: <Услуги>" << QStringList{"Услуга", "Код", "Потери"}
                              << "tbServTp"
                              << "ServTpID" << 0;
    QTest::newRow("units") << "miUnt"
                           << "Справочник: <Ед. изм.>" << QStringList{"Наименование"} << "tbUnt"
                           << "UntID" << 0;
}

void TestReferenceBooks::flatBookOpensInBrowsingMode() {
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(QStringList, columns);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(int, rows);
    bool seen = false;
    TfrmHdBk* form = m_fx->main()->frmHdBk;
    // The checks are queued before the action fires. The test expects trigger() to return only
    // after the form has run its own event loop, where this zero-delay timer fires. reject()
    // closes the form so that trigger() returns, and "seen" shows that the checks ran while the
    // form was exposed.
    QTimer::singleShot(0, form, [&] {
        if (QTest::qWaitForWindowExposed(form)) {
            seen = true;
            QCOMPARE(form->windowTitle(), title);
            QStringList headers;
            for (int c = 0; c < form->dbg->model()->columnCount(); ++c)
                headers << form->dbg->model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(headers, columns);
            QCOMPARE(form->DtSourc->dataSet()->name(), table);
            QCOMPARE(form->dbg->model()->rowCount(), rows);
            // Browsing mode: the button panel stays hidden and the form is not in selection mode.
            QVERIFY(!form->pnlBtn->isVisible());
            QVERIFY(!form->selectionMode());
            QCOMPARE(form->lcbHdBkFind->keyField(), key);
        }
        form->reject();
    });
    m_fx->main()->findChild<QAction*>(item)->trigger();
    QVERIFY(seen);
    // Once closed, the form is hidden and its data source no longer holds a dataset.
    QVERIFY(!form->isVisible());
    QCOMPARE(form->DtSourc->dataSet(), nullptr);
}

QTEST_MAIN(TestReferenceBooks)
#include "test_referencebooks.moc"
