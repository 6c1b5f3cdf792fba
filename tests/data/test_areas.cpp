// The intents of the reference books', settings' and cash book's areas on a real database: what they
// refuse, with which error and message, and what they leave stored.
#include "core/errors.h"
#include "data/dm.h"
#include "data/treereferencebook.h"
#include "noticeddm.h"
#include "rules/datetimeformat.h"
#include "rules/links.h"
#include "scripteddialogs.h"
#include "seedrows.h"
#include "tempdatabase.h"

#include <QtTest>

using namespace data;
using namespace db;

class TestAreas : public QObject {
    Q_OBJECT
private slots:
    void deletingABookRow();
    void newRowsOfABook();
    void treeBookFolders();
    void numberingSettingsRefusal();
    void cashBookEntries();
};

// A row other rows use stays, told once; the workshop's own row is refused without a word; a free row goes.
void TestAreas::deletingABookRow() {
    TempDatabase tmp;
    seedServices(tmp.raw());
    seedOrder(tmp.raw());
    tmp.raw().exec("UPDATE Dvc SET ServTp = 2");
    ScriptedDialogs dialogs(tmp.dialogs());
    NoticedDM dm(dialogs, tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());

    ReferenceBook services(dm.books.tbServTp, QStringLiteral("ServTpID"));
    QVERIFY(dm.books.tbServTp.locate("ServTpID", 2));
    QVERIFY_THROWS_EXCEPTION(core::AbortError, services.deleteCurrentRow());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.texts()[0].contains(QStringLiteral("в 1 заказе")), qPrintable(dialogs.texts()[0]));
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM ServTp WHERE ServTpID = 2").toInt(), 1);

    QVERIFY(dm.books.tbServTp.locate("ServTpID", 4));
    services.deleteCurrentRow();
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM ServTp WHERE ServTpID = 4").toInt(), 0);

    ReferenceBook self(dm.books.tbSelf, QStringLiteral("ClntID"));
    QVERIFY_THROWS_EXCEPTION(core::AbortError, self.deleteCurrentRow());
    QVERIFY_THROWS_EXCEPTION(core::AbortError, self.addRow());
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Clnt WHERE slf = 1").toInt(), 1);
}

// A new row nobody typed into is dropped, a typed one saved; a new customer is no workshop and added
// today.
void TestAreas::newRowsOfABook() {
    TempDatabase tmp;
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    ReferenceBook makers(dm.books.tbBrnd, QStringLiteral("BrndID"));
    makers.addRow();
    makers.dropUntypedRow();
    QCOMPARE(dm.books.tbBrnd.state(), DatasetState::Browse);
    makers.addRow();
    dm.books.tbBrnd.field("BrndNm").setValue(QStringLiteral("Эстет"));
    makers.dropUntypedRow();
    makers.saveRow();
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Brnd").toInt(), 1);

    ReferenceBook clients(dm.books.tbClnt, QStringLiteral("ClntID"));
    clients.addRow();
    dm.books.tbClnt.field("Nm").setValue(QStringLiteral("Иванова"));
    clients.saveRow();
    QCOMPARE(
        tmp.raw().scalar("SELECT slf FROM Clnt WHERE Nm = :n", {{"n", QStringLiteral("Иванова")}}).toInt(),
        0);
    QCOMPARE(tmp.raw()
                 .scalar("SELECT AddDate FROM Clnt WHERE Nm = :n", {{"n", QStringLiteral("Иванова")}})
                 .toDateTime()
                 .date(),
             QDate::currentDate());
}

// Folders made, renamed, moved and deleted through the materials' tree: a folder never goes into itself or
// below itself, and a moved folder passes the class of its new place down to the folders it holds.
void TestAreas::treeBookFolders() {
    TempDatabase tmp;
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    TreeBook book = ReferenceBooksArea::materialsTree();
    book.editable = true;
    TreeReferenceBook materials(dm.books.tbTMC, book);
    Connection& raw = tmp.raw();
    const int metals = raw.scalar("SELECT TMCID FROM TMC WHERE ClsID = -1").toInt();

    const int outer = materials.addFolder(0);
    const int inner = materials.addFolder(outer);
    QCOMPARE(raw.scalar("SELECT UpID FROM TMC WHERE TMCID = :k", {{"k", inner}}).toInt(), outer);
    QCOMPARE(raw.scalar("SELECT TMCNm FROM TMC WHERE TMCID = :k", {{"k", inner}}).toString(),
             QStringLiteral("Новый"));
    materials.renameFolder(outer, QStringLiteral("Золото"));
    materials.reread();
    QVERIFY(dm.books.tbTMC.locate("TMCID", outer));
    QCOMPARE(dm.books.tbTMC.field("TMCNm").asString(), QStringLiteral("Золото"));

    QCOMPARE(materials.moveCurrentRow(outer), MoveOutcome::OntoItself);
    QCOMPARE(materials.moveCurrentRow(inner), MoveOutcome::IntoOwnSubFolder);
    QCOMPARE(materials.moveCurrentRow(metals), MoveOutcome::MovedFolder);
    QCOMPARE(raw.scalar("SELECT UpID FROM TMC WHERE TMCID = :k", {{"k", outer}}).toInt(), metals);
    for (const int folder : {outer, inner})
        QCOMPARE(raw.scalar("SELECT ClsID FROM TMC WHERE TMCID = :k", {{"k", folder}}).toInt(), 1);

    QVERIFY(materials.deleteFolder(inner));
    QVERIFY(!materials.deleteFolder(inner));
    QCOMPARE(raw.scalar("SELECT count(*) FROM TMC WHERE TMCID = :k", {{"k", inner}}).toInt(), 0);
}

// A number format whose numbers would not fit is refused with the reason after the counter and the rest of
// the settings are saved; a fitting one is stored.
void TestAreas::numberingSettingsRefusal() {
    TempDatabase tmp;
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    dm.config.LoadSettings(true);
    dm.config.tbCfg.edit();
    dm.config.tbCfg.field("DocCntr").setValue(40);
    try {
        dm.config.saveNumberingSettings(QStringLiteral("[N]"), QStringLiteral("300"));
        QFAIL("an unfit digit count was taken");
    } catch (const core::UserError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("не может быть длиннее 255")), qPrintable(e.message()));
        QVERIFY2(e.message().endsWith(QStringLiteral("Формат и количество цифр номера не изменены.")),
                 qPrintable(e.message()));
    }
    QCOMPARE(tmp.raw().scalar("SELECT DocCntr FROM Cfg").toInt(), 40);
    QVERIFY(!tmp.raw().scalar("SELECT Data FROM Cfg").toString().contains("300"));

    dm.config.saveNumberingSettings(QStringLiteral("A-[N]"), QStringLiteral("4"));
    QCOMPARE(dm.config.NextDocNumber(), QStringLiteral("A-0040"));
}

// The cash book: a new entry is dated now and tied to nothing; leaving the book drops a new entry without
// an amount and saves one with it; an entry is deleted.
void TestAreas::cashBookEntries() {
    TempDatabase tmp;
    NoticedDM dm(tmp.path(), tmp.kind());
    QVERIFY(dm.ConnectDB());
    CashBookArea& cash = dm.cashBook;
    QVERIFY(!cash.hasEntry());
    cash.openBook();
    cash.addEntry();
    QVERIFY(cash.qrCshAll.field("Dvc").isNull() && cash.qrCshAll.field("TMCMv").isNull());
    QVERIFY(qAbs(cash.qrCshAll.field("Dt").asDateTime().secsTo(rules::nowDateTime())) < 60);
    cash.closeBook();
    QVERIFY(!cash.qrCshAll.isActive());
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Csh").toInt(), 0);

    cash.openBook();
    cash.addEntry();
    cash.qrCshAll.field("Amt").setValue(500);
    cash.closeBook();
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Csh").toInt(), 1);

    cash.openBook();
    QVERIFY(cash.hasEntry());
    QCOMPARE(cash.qrCshAll.field("clcLnk").asString(), rules::NoLinkText);
    cash.deleteEntry();
    QVERIFY(!cash.hasEntry());
    QCOMPARE(tmp.raw().scalar("SELECT count(*) FROM Csh").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestAreas)
#include "test_areas.moc"
