// A template over a dataset of the program, on a real database: the visible rows in their order, data
// and calculated fields by name.
#include "db/query.h"
#include "reports/engine/datasetrowsource.h"
#include "reports/engine/report.h"
#include "reports/engine/reporterror.h"
#include "tempdatabase.h"

#include <QtTest>

using namespace reports;

using namespace reports::engine;

class TestDatasetRowSource : public QObject {
    Q_OBJECT
private slots:
    void templateWalksTheDataset();
};

void TestDatasetRowSource::templateWalksTheDataset() {
    TempDatabase tmp;
    // The rows are inserted through the raw handle before the connection opens, and their ids are
    // left to the table.
    tmp.raw().exec("INSERT INTO DvcTp (DvcTpNm) VALUES ('Серьги'), ('Кольцо'), ('Брошь'), ('Цепь')");
    db::Connection db;
    tmp.open(db);
    db::Query q(&db, "qrTp", "SELECT DvcTpID, DvcTpNm FROM DvcTp ORDER BY DvcTpNm");
    q.addField("DvcTpID", db::FieldType::AutoInc);
    q.addField("DvcTpNm", db::FieldType::Text);
    // clcLen is set on each row by the OnCalcFields handler; each Cyrillic letter is one UTF-16
    // unit, so "Брошь" gives 5.
    q.addField("clcLen", db::FieldType::Integer, db::FieldKind::Calculated);
    const core::Subscription calc = q.OnCalcFields.subscribe(
        [](db::Dataset& d) { d["clcLen"].setValue(d["DvcTpNm"].asString().size()); });
    q.open();
    // The filter hides "Цепь", which sorts last, so only the three other rows are visible.
    q.setFilter([](const db::Dataset& d, const db::Row& row) {
        return d.storedValue(row, d.field("DvcTpNm")).toString() != QStringLiteral("Цепь");
    });
    q.setFiltered(true);
    q.last(); // the report starts from the first row whatever the current one is

    Report r;
    r.loadFromString(R"(<report><page>
        <band kind="masterData" dataset="qrTp" height="5">
          <text name="Row" w="80" h="5">[Line]. [qrTp."DvcTpNm"] ([qrTp.clcLen])</text>
        </band>
        <band kind="summary" height="5"><text name="Count" w="80" h="5">[COUNT(qrTp.DvcTpID)]</text></band>
      </page></report>)");
    // rows reads q under the dataset name the template uses.
    DatasetRowSource rows(q);
    r.setDataSource("qrTp", &rows);
    const PreparedReport& p = r.prepare();
    QStringList printed;
    for (const PreparedItem* it : p.items("Row"))
        printed << it->text();
    // Line numbers the printed rows from 1, and the summary's COUNT counts only the visible rows,
    // giving 3.
    QCOMPARE(printed, (QStringList{"1. Брошь (5)", "2. Кольцо (6)", "3. Серьги (6)"}));
    QCOMPARE(p.items("Count").front()->text(), QStringLiteral("3"));

    r.loadFromString(R"(<report><page><band kind="title" height="5">
        <text name="Bad">[qrTp."DvcNm"]</text></band></page></report>)",
                     "x.lrf");
    try {
        r.prepare();
        QFAIL("no error");
    } catch (const ReportError& e) {
        QCOMPARE(
            e.message(),
            QStringLiteral(
                "Шаблон отчета «x.lrf», строка 2: объект «Bad»: в наборе данных «qrTp» нет поля «DvcNm»"));
    }
}

QTEST_MAIN(TestDatasetRowSource)
#include "test_datasetrowsource.moc"
