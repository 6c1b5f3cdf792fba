// The main window's reference-book menu: each flat book opens in the flat window as the menu promises.
#include "books/frm_hdbk.h"
#include "books/quicksearchcombo.h"
#include "controls/orveldbgrid.h"
#include "data/dm.h"
#include "mainwindow/frm_main.h"
#include "mainwindow/referencebooks.h"
#include "scripteddialogs.h"
#include "tempdatabase.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace data;

class TestReferenceBooks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuOfTheToolButton();
    void flatBookOpensInBrowsingMode_data();
    void flatBookOpensInBrowsingMode();

private:
    std::unique_ptr<TempDatabase> m_tmp;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TfrmMain> m_main;
};

void TestReferenceBooks::init() {
    m_tmp = std::make_unique<TempDatabase>();
    m_tmp->raw().exec("INSERT INTO Clnt (Nm, slf, AddDate) VALUES ('Иванов', 0, '2019-09-01T00:00:00')");
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_dm = std::make_unique<TDM>(m_tmp->path(), m_tmp->kind());
    QVERIFY(m_dm->ConnectDB());
    DM = m_dm.get();
    m_main = std::make_unique<TfrmMain>();
    new TfrmHdBk(m_main.get());
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TestReferenceBooks::cleanup() {
    m_main.reset();
    QCOMPARE(frmHdBk, nullptr);
    DM = nullptr;
    m_dm.reset();
    m_dialogs.reset();
    m_tmp.reset();
}

void TestReferenceBooks::menuOfTheToolButton() {
    QMenu* menu = m_main->findChild<QMenu*>("pmHB");
    QVERIFY(menu);
    QStringList items;
    for (QAction* a : menu->actions()) {
        items << a->objectName() + "=" + (a->isSeparator() ? "-" : a->text());
        QCOMPARE(a->icon().isNull(), a->isSeparator());
    }
    QCOMPARE(items, (QStringList{"miSelf=Свои реквизиты...", "miClnt=Клиенты...", "miSpr1=-",
                                 "miDvcTp=Типы изделий...", "miBrnd=Изготовитель...", "miSrvTp=Услуги...",
                                 "miSpr2=-", "miUnt=Ед. изм. ...", "miMat=Материалы...", "miWrk=Работы..."}));
    QTest::mouseClick(m_main->tbHB, Qt::LeftButton);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
}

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
    QTimer::singleShot(0, frmHdBk, [&] {
        TfrmHdBk* form = frmHdBk;
        if (QTest::qWaitForWindowExposed(form)) {
            seen = true;
            QCOMPARE(form->windowTitle(), title);
            QStringList headers;
            for (int c = 0; c < form->dbg->model()->columnCount(); ++c)
                headers << form->dbg->model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(headers, columns);
            QCOMPARE(form->DtSourc->dataSet()->name(), table);
            QCOMPARE(form->dbg->model()->rowCount(), rows);
            QVERIFY(!form->pnlBtn->isVisible());
            QVERIFY(!form->selectionMode());
            QCOMPARE(form->lcbHdBkFind->keyField(), key);
        }
        form->reject();
    });
    m_main->findChild<QAction*>(item)->trigger();
    QVERIFY(seen);
    QVERIFY(!frmHdBk->isVisible());
    QCOMPARE(frmHdBk->DtSourc->dataSet(), nullptr);
}

QTEST_MAIN(TestReferenceBooks)
#include "test_referencebooks.moc"
