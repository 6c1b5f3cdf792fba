// The intents of the order list and the current order on a real database: what they refuse, and what
// they store.
#include "core/errors.h"
#include "data/dm.h"
#include "noticeddm.h"
#include "rules/datetimeformat.h"
#include "rules/links.h"
#include "scripteddialogs.h"
#include "seedrows.h"
#include "tempdatabase.h"

#include <QtTest>

using namespace data;
using namespace db;
using namespace rules;

Q_DECLARE_METATYPE(data::OrderListFilters)

class TestOrderAreas : public QObject {
    Q_OBJECT
private slots:
    void listFilters_data();
    void listFilters();
    void nothingToActOnIsRefused();
    void refusedOrderSaveRefusesTheLine();
    void moneyEntryTiedToItsLink_data();
    void moneyEntryTiedToItsLink();
    void acceptAndCancel();
    void deletingWorkLineAndOrder();
};

// What the list page's controls switch on becomes the list's filters: a text looked for in one of three
// fields as typed (wildcards kept), the service by its key (none chosen matches nothing), the period with
// both days counted; several filters at once narrow the list together.
void TestOrderAreas::listFilters_data() {
    QTest::addColumn<OrderListFilters>("filters");
    QTest::addColumn<QStringList>("numbers");
    using F = OrderListFilters::TextField;
    auto text = [](F field, const QString& t) {
        OrderListFilters f;
        f.byText = true;
        f.textField = field;
        f.text = t;
        return f;
    };
    QTest::newRow("nothing on") << OrderListFilters{} << QStringList{"4", "3", "2", "1"};
    QTest::newRow("customer, any case") << text(F::Client, "ИВАН") << QStringList{"3", "1"};
    QTest::newRow("customer, wildcard typed") << text(F::Client, "и_ан") << QStringList{"3", "1"};
    QTest::newRow("phone") << text(F::Phone, "905") << QStringList{"2"};
    QTest::newRow("number") << text(F::Number, "3") << QStringList{"3"};
    OrderListFilters textOff = text(F::Client, "Сидорова");
    textOff.byText = false;
    QTest::newRow("text typed but off") << textOff << QStringList{"4", "3", "2", "1"};
    OrderListFilters service;
    service.byService = true;
    service.service = 1;
    QTest::newRow("service") << service << QStringList{"2", "1"};
    service.service = QVariant();
    QTest::newRow("service none chosen") << service << QStringList{};
    OrderListFilters period;
    period.byPeriod = true;
    period.from = QDate(2019, 9, 10);
    period.to = QDate(2019, 9, 20);
    QTest::newRow("period, both days") << period << QStringList{"3", "2"};
    OrderListFilters both = period;
    both.byService = true;
    both.service = 1;
    QTest::newRow("period and service") << both << QStringList{"2"};
}

void TestOrderAreas::listFilters() {
    QFETCH(OrderListFilters, filters);
    QFETCH(QStringList, numbers);
    TempDatabase tmp;
    seedFilterOrders(tmp.raw());
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    // A filter applied earlier does not stay behind the next one.
    OrderListFilters narrow;
    narrow.byText = true;
    narrow.text = QStringLiteral("нет такого");
    dm.orderList.applyFilters(narrow);
    QCOMPARE(dm.orderList.qrLst.recordCount(), 0);
    dm.orderList.applyFilters(filters);
    const Query& lst = dm.orderList.qrLst;
    QStringList got;
    for (int i = 0; i < lst.recordCount(); ++i)
        got << lst.displayTextAt(i, lst.field("N"));
    QCOMPARE(got, numbers);
}

// An intent with nothing to act on does nothing and throws the silent abort: no order to add lines to,
// the order's lines not open, no current line to change or delete, no order to delete.
void TestOrderAreas::nothingToActOnIsRefused() {
    TempDatabase tmp;
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    QVERIFY(dm.orderList.qrLst.isEmpty());
    QVERIFY_THROWS_EXCEPTION(core::AbortError, dm.orderList.deleteCurrentOrder());
    dm.order.openOrder();
    QVERIFY_THROWS_EXCEPTION(core::AbortError, dm.order.addMaterialLine());
    QVERIFY_THROWS_EXCEPTION(core::AbortError, dm.order.addWorkLine());

    seedOrder(tmp.raw());
    dm.order.closeOrder();
    dm.orderList.applyFilters({});
    QVERIFY(!dm.orderList.qrLst.isEmpty());
    // The lines are closed until the order is opened.
    QVERIFY_THROWS_EXCEPTION(core::AbortError, dm.order.addMaterialLine());
    QVERIFY_THROWS_EXCEPTION(core::AbortError, dm.order.addWorkLine());
    dm.order.openOrder();
    for (const OrderArea::Lines lines : {OrderArea::Lines::Materials, OrderArea::Lines::Works}) {
        QVERIFY_THROWS_EXCEPTION(core::AbortError, dm.order.editCurrentLine(lines));
        QVERIFY_THROWS_EXCEPTION(core::AbortError, dm.order.deleteCurrentLine(lines));
    }
    dm.order.addWorkLine();
    QCOMPARE(dm.order.qrDvc_Wrk.state(), DatasetState::Insert);
    dm.order.cancelLineEdits(OrderArea::Lines::Works);
    QVERIFY(dm.order.qrDvc_Wrk.isEmpty());
    QCOMPARE(dialogs.count(), 0);
}

// Choosing the material or work of a line saves the order first; an order the database refuses to save
// (a manufacturer that is not in the book) leaves no line behind: the user was told once, by the save,
// and the choice throws the silent abort.
void TestOrderAreas::refusedOrderSaveRefusesTheLine() {
    TempDatabase tmp;
    seedOrder(tmp.raw());
    seedWork(tmp.raw());
    tmp.raw().exec("INSERT INTO TMC (TMCID, TMCNm, UpID, IsFld) VALUES (50, 'Серебро', 0, 0)");
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    QVERIFY(dm.orderList.qrLst.locate("DvcID", 1));
    dm.order.openOrder();
    auto spoilOrder = [&dm] {
        dm.orderList.changeCurrentOrder();
        dm.orderList.qrLst.field("Brnd").setValue(999);
    };
    spoilOrder();
    dm.order.addMaterialLine();
    QVERIFY_THROWS_EXCEPTION(core::AbortError, dm.order.setLineMaterial(50));
    QVERIFY(!dm.order.qrDvc_TMCMv.isEditing());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.texts()[0].startsWith("Не удалось сохранить изменения.\rqrLst: "),
             qPrintable(dialogs.texts()[0]));

    spoilOrder();
    dm.order.addWorkLine();
    QVERIFY_THROWS_EXCEPTION(core::AbortError, dm.order.setLineWork(1));
    QVERIFY(!dm.order.qrDvc_Wrk.isEditing());
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM TMCMv").toInt(), 0);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM DvcWrk").toInt(), 0);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM TMCDoc").toInt(), 0);

    // The same choice on an order that saves makes the line.
    dm.order.addWorkLine();
    dm.order.setLineWork(1);
    dm.order.acceptOrder();
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM DvcWrk WHERE Dvc = 1 AND Wrk = 1").toInt(), 1);
    QCOMPARE(dialogs.count(), 2);
}

// A money entry added from the order's menu is tied to exactly one thing: the order, a material line or
// a work line, and its link text says which.
void TestOrderAreas::moneyEntryTiedToItsLink_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("linkText");
    QTest::newRow("order") << int(MoneyLink::Order) << "Dvc" << ThisOrderText;
    QTest::newRow("material line") << int(MoneyLink::MaterialLine) << "TMCMv"
                                   << ThisOrderMaterialPrefix + "Серебро";
    QTest::newRow("work line") << int(MoneyLink::WorkLine) << "DvcWrk" << ThisOrderWorkPrefix + "Пайка";
}

void TestOrderAreas::moneyEntryTiedToItsLink() {
    QFETCH(int, kind);
    QFETCH(QString, column);
    QFETCH(QString, linkText);
    TempDatabase tmp;
    seedOrder(tmp.raw());
    seedWork(tmp.raw());
    tmp.raw().exec("INSERT INTO TMC (TMCID, TMCNm, UpID, IsFld) VALUES (50, 'Серебро', 0, 0)");
    tmp.raw().exec("INSERT INTO TMCDoc (TMCDocID, Dvc, N) VALUES (7, 1, 'S-19-0001')");
    tmp.raw().exec("INSERT INTO TMCMv (TMCMvID, TMCDoc, TMC, IQnt, Qnt) VALUES (8, 7, 50, 1, 1)");
    tmp.raw().exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Qnt, Prc, Foto) VALUES (9, 1, 1, 1, 150, 0)");
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    QVERIFY(dm.orderList.qrLst.locate("DvcID", 1));
    dm.order.openOrder();
    dm.order.openMoneyEntries();
    const qint64 id = kind == MoneyLink::Order ? 1 : kind == MoneyLink::MaterialLine ? 8 : 9;
    dm.order.addMoneyEntry({quint8(kind), id});
    Query& csh = dm.order.qrDvc_Csh;
    QCOMPARE(csh.state(), DatasetState::Insert);
    QVERIFY(!csh.field("Dt").isNull());
    csh.field("Amt").setValue(QVariant::fromValue(Currency::fromRaw(1'000'000)));
    dm.order.saveMoneyEntry();
    QVERIFY(!csh.isEditing());
    QVERIFY2(csh.field("clcLnk").asString().startsWith(linkText), qPrintable(csh.field("clcLnk").asString()));
    for (const QString& c : {QStringLiteral("Dvc"), QStringLiteral("TMCMv"), QStringLiteral("DvcWrk")})
        QCOMPARE(tmp.raw().scalar(QStringLiteral("SELECT %1 FROM Csh").arg(c)).toLongLong(),
                 c == column ? id : 0);
    dm.order.closeMoneyEntries();
    QVERIFY(!csh.isActive());
    QCOMPARE(dialogs.count(), 0);
}

// Accepting saves the new order (numbered) with its pending line; cancelling drops the pending changes of
// the order and its lines, a new order never saved included.
void TestOrderAreas::acceptAndCancel() {
    TempDatabase tmp;
    seedWork(tmp.raw());
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    dm.orderList.addOrder();
    QCOMPARE(dm.orderList.qrLst.field("Dt").asDateTime(), todayDateTime());
    QCOMPARE(dm.orderList.qrLst.field("LSts").asInteger(), 1);
    dm.order.openOrder();
    dm.order.addWorkLine();
    dm.order.setLineWork(1);
    dm.order.acceptOrder();
    QVERIFY(!dm.orderList.qrLst.isEditing() && !dm.order.qrDvc_Wrk.isEditing());
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Dvc WHERE N IS NOT NULL AND N <> ''").toInt(), 1);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM DvcWrk").toInt(), 1);

    dm.orderList.setOrderText("ClntNm", QStringLiteral("Петров"));
    dm.order.editCurrentLine(OrderArea::Lines::Works);
    dm.order.qrDvc_Wrk.field("Qnt").setValue(5.0);
    dm.order.cancelEdits();
    QVERIFY(!dm.orderList.qrLst.isEditing() && !dm.order.qrDvc_Wrk.isEditing());
    QVERIFY(tmp.raw().scalar("SELECT ClntNm FROM Dvc").isNull());
    QCOMPARE(tmp.raw().scalar("SELECT Qnt FROM DvcWrk").toDouble(), 1.0);

    dm.orderList.addOrder();
    dm.order.cancelEdits();
    QCOMPARE(dm.orderList.qrLst.recordCount(), 1);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Dvc").toInt(), 1);
    QCOMPARE(dialogs.count(), 0);
}

// Deleting a work line announces that the order's sketch may have changed; deleting the order takes its
// lines with it.
void TestOrderAreas::deletingWorkLineAndOrder() {
    TempDatabase tmp;
    seedOrder(tmp.raw());
    seedWork(tmp.raw());
    tmp.raw().exec("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Qnt, Prc, Foto) VALUES (1, 1, 1, 1, 150, 1), "
                   "(2, 1, 1, 2, 150, 0)");
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QList<bool> told;
    const core::Subscription listening =
        dm.order.sketchChanged.subscribe([&told](bool currentLineOnly) { told << currentLineOnly; });
    QVERIFY(dm.ConnectDB());
    QVERIFY(dm.orderList.qrLst.locate("DvcID", 1));
    dm.order.openOrder();
    QVERIFY(dm.order.qrDvc_Wrk.locate("DvcWrkID", 1));
    dm.order.deleteCurrentLine(OrderArea::Lines::Works);
    QCOMPARE(told, QList<bool>{false});
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM DvcWrk").toInt(), 1);
    QVERIFY(dm.order.sketchWork(false).isNull());

    dm.order.closeOrder();
    dm.orderList.deleteCurrentOrder();
    QVERIFY(dm.orderList.qrLst.isEmpty());
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Dvc").toInt(), 0);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM DvcWrk").toInt(), 0);
    QCOMPARE(dialogs.count(), 0);
}

QTEST_GUILESS_MAIN(TestOrderAreas)
#include "test_orderareas.moc"
