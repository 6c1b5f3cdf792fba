// The band report engine on small templates: prepared pages compared with stored dumps, the messages of
// damaged templates, a PDF read back with pdftotext, and the preview's "save as PDF".
#include "moneyvalue.h"
#include "programrun.h"
#include "reports/amountinwords.h"
#include "reports/engine/memoryrowsource.h"
#include "reports/engine/report.h"
#include "reports/engine/reporterror.h"
#include "reports/ui/previewpageview.h"
#include "reports/ui/reportpreview.h"
#include "reports/ui/reportprinting.h"
#include "scripteddialogs.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

using namespace reports;

using namespace reports::engine;
using rules::Currency;

namespace {

// Detail rows: those of `rows` whose first value is the master's current key.
class DetailRows : public RowSource {
public:
    // Holds a reference to the master source, so the master must outlive this object. The field
    // list goes to an inner MemoryRowSource, which starts with no rows and is filled only by
    // first().
    DetailRows(RowSource& master, QStringList fields, QList<QVariantList> rows)
        : m_master(master), m_all(std::move(fields), {}), m_rows(std::move(rows)) {}
    // Filters again on each call by comparing each stored row's first value with the master's
    // current "N", so call it only after the master has moved to its row. With the master on "17"
    // the rows are Кольцо and Серьги; with "18" only Цепь is left.
    void first() override {
        QList<QVariantList> mine;
        for (const QVariantList& r : m_rows)
            if (r.at(0) == m_master.value(QStringLiteral("N"))) mine << r;
        m_all.setRows(mine);
    }
    // next, eof, fieldNames and value all go to the filtered inner source, so they see only the
    // rows picked by the last first().
    void next() override { m_all.next(); }
    bool eof() const override { return m_all.eof(); }
    QStringList fieldNames() const override { return m_all.fieldNames(); }
    QVariant value(const QString& f) const override { return m_all.value(f); }

private:
    RowSource& m_master;
    MemoryRowSource m_all;
    // Every row for every master key; it is never changed here, only scanned by first().
    QList<QVariantList> m_rows;
};

// The rows and bindings of one stored case.
struct Fixture {
    // Owns the sources whose raw pointers the Report is given, so a Fixture must live for as long
    // as the Report prepares from them.
    std::vector<std::unique_ptr<RowSource>> sources;
    RowSource* add(Report& r, const QString& name, std::unique_ptr<RowSource> s) {
        // The pointer is handed over before the unique_ptr moves into the vector. Moving a
        // unique_ptr does not move the object it owns, so the pointer the Report holds stays
        // valid.
        r.setDataSource(name, s.get());
        sources.push_back(std::move(s));
        // Returns the raw pointer so that a later source can refer to this one, as DetailRows does
        // with its master.
        return sources.back().get();
    }
    RowSource* add(Report& r, const QString& name, const QStringList& fields,
                   const QList<QVariantList>& rows) {
        return add(r, name, std::make_unique<MemoryRowSource>(fields, rows));
    }
};

// Used by both the "list" and "overlay" cases. The quantity is half the row number: row 1 gives
// 0.5 and row 24 gives 12.
void bindList(Report& r, Fixture& f) {
    QList<QVariantList> rows;
    for (int i = 1; i <= 24; ++i)
        rows << QVariantList{QStringLiteral("Материал %1").arg(i), i * 0.5, money("10.5")};
    f.add(r, "qrList", {"Nm", "Qnt", "Prc"}, rows);
}

// Five rows whose "Cls" values come in two runs, three and then two.
void bindGroups(Report& r, Fixture& f) {
    f.add(r, "qrMat", {"Cls", "Nm", "Wt", "Amt"},
          {{"Металлы", "Золото 585", 3.5, money("1200")},
           {"Металлы", "Серебро 925", 10.25, money("350.5")},
           {"Металлы", "Платина", 1.0, money("5000")},
           {"Камни", "Фианит", 0.2, money("99.99")},
           {"Камни", "Гранат", 0.75, money("150")}});
}

// The second name is much longer than the others, and the third row's Note is a null QVariant, so
// both a wrapping value and a missing value reach the template.
void bindGrow(Report& r, Fixture& f) {
    f.add(r, "qrMat", {"Nm", "Note", "Wt"},
          {{"Кольцо", "без камня", 2.5},
           {"Цепь плетения «бисмарк» с застежкой-карабином и удлинителем, золото 585 пробы", "звено порвано",
            12.75},
           {"Серьги", QVariant(), 4}});
}

// orders is the master. qrLine is a DetailRows that reads the master's current "N", so its rows
// follow whichever qrOrd row is current.
void bindBandEvent(Report& r, Fixture& f) {
    RowSource* orders = f.add(r, "qrOrd", {"N"}, {{"17"}, {"18"}});
    f.add(r, "qrLine",
          std::make_unique<DetailRows>(
              *orders, QStringList{"N", "Nm"},
              QList<QVariantList>{{"17", "Кольцо"}, {"17", "Серьги"}, {"18", "Цепь"}}));
    f.add(r, "qrWrk", {"Nm"}, {{"Пайка"}, {"Полировка"}});
    // notes is captured by value and is mutable, so the count lives in this lambda object. The
    // first Child band named "Note" gets visible = false, and the second and later ones get true.
    r.setBandEvent([notes = 0](BandEvent& e) mutable {
        // Asks for a new page before each band named Rpt5_2Hdr.
        if (e.name == QLatin1String("Rpt5_2Hdr")) e.newPage = true;
        if (e.name == QLatin1String("Note") && e.kind == BandKind::Child)
            e.visible = ++notes > 1; // not the first
    });
}

// One order row, with Dt as a date and ODt as a date-time at midnight. bdsRpt1 mixes a real line
// with zero quantities, a zero amount and a row of null values.
void bindReceipt(Report& r, Fixture& f) {
    f.add(r, "qrOrd", {"N", "Dt", "ODt", "Sum"},
          {{"000123", QDate(2026, 3, 5), QDateTime(QDate(2026, 3, 12), QTime(0, 0)), money("1234.5678")}});
    f.add(r, "bdsRpt1", {"FullTMCNm", "IBQnt", "Mny"},
          {{"Металлы->Золото 585", 3.456, money("1500")},
           {"Камни->Фианит", 0.0, money("120.5")},
           {"-//-", 0.0, money("0")},
           {"-//-", QVariant(), QVariant()}});
    // abs() means a negative amount is spelled out as its magnitude.
    r.setFunction("MoneyToStr", [](const QVariantList& a) {
        return reports::AmountInWords(a.at(0).value<Currency>().abs(), false);
    });
    // The second argument is a negated power of ten. For RoundTo(1234.5678, -2), scale is 10^2 =
    // 100, 123456.78 rounds to 123457, and dividing by 100 gives 1234.57.
    r.setFunction("RoundTo", [](const QVariantList& a) {
        const double scale = std::pow(10.0, -a.at(1).toInt());
        return std::round(a.at(0).value<Currency>().toDouble() * scale) / scale;
    });
    // An 80×60 image filled with one colour, passed as the variable vSketch.
    QImage sketch(80, 60, QImage::Format_RGB32);
    sketch.fill(Qt::darkGreen);
    r.setVariable("vSketch", sketch);
}

// A function-local static built on the first call. std::map keeps the names sorted, so the data
// rows of storedDumps run in that order. "overlay" reuses bindList but has its own folder,
// template and expected dump.
const std::map<QString, std::function<void(Report&, Fixture&)>>& cases() {
    static const std::map<QString, std::function<void(Report&, Fixture&)>> all{
        {"list", bindList},           {"groups", bindGroups},   {"grow", bindGrow},
        {"bandevent", bindBandEvent}, {"receipt", bindReceipt}, {"overlay", bindList}};
    return all;
}

// Returns an empty string when the file cannot be opened, so a missing expected.txt shows up as a
// failed comparison.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// A template that needs no stored files: A5 landscape, 10 mm margins and one data band over qrOrd.
// Its text joins the order number with MoneyToStr of Sum, so callers must bind both qrOrd and
// MoneyToStr.
const char* const smallTemplate = R"(<report font="Arial" size="8">
  <page paper="A5" orientation="landscape" margins="10">
    <band kind="masterData" name="Rows" dataset="qrOrd" height="6">
      <text name="Nm" x="0" y="0" w="120" h="6">Квитанция № [qrOrd."N"] — [MoneyToStr(qrOrd."Sum")]</text>
    </band>
  </page>
</report>)";

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void storedDumps_data();
    void storedDumps();
    void growingRowKeepsItsCellsAligned();
    void longTextShrinksBeforeItGrows();
    void anchoredOverlayStaysBesideItsBand();
    void templateErrorsNameFileLineAndName_data();
    void templateErrorsNameFileLineAndName();
    void hostileTemplatesEndInAMessage_data();
    void hostileTemplatesEndInAMessage();
    void missingTemplateFile();
    void changedObjectsTakeEffect();
    void pdfHoldsRussianText();
    void previewSavesPdf();
    void refusedOutputIsAReportError();
};

void TestReportEngine::storedDumps_data() {
    QTest::addColumn<QString>("name");
    for (const auto& [name, bind] : cases())
        QTest::newRow(qPrintable(name)) << name;
}

void TestReportEngine::storedDumps() {
    QFETCH(QString, name);
    // GOLDEN_DIR must expand to a string literal, because it is joined to "/" by literal
    // concatenation.
    const QString dir = QStringLiteral(GOLDEN_DIR "/") + name;
    Report r;
    r.loadFromFile(dir + "/template.xml");
    Fixture f;
    // Runs the case's binder after the template is loaded, so its sources, functions and variables
    // are set on the loaded Report.
    cases().at(name)(r, f);
    const QString dump = r.prepare().dump();
    // An optional side output. When GMV_REPORT_SAMPLES names a folder, each case also writes a PDF
    // there; it has no effect on the result.
    if (!qEnvironmentVariableIsEmpty("GMV_REPORT_SAMPLES")) // a folder for looking at the pages
        r.writePdf(qEnvironmentVariable("GMV_REPORT_SAMPLES") + "/" + name + ".pdf");
    const QString expectedPath = dir + "/expected.txt";
    // With GMV_UPDATE_GOLDEN set, the dump is written as the expected text before it is read back.
    // The comparison then passes, and the rewritten file is what needs checking.
    if (!qEnvironmentVariableIsEmpty("GMV_UPDATE_GOLDEN")) {
        QFile out(expectedPath);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(dump.toUtf8());
    }
    const QString expected = readText(expectedPath);
    // QCOMPARE on two long strings says little, so the first differing line is printed first.
    // value(i) gives an empty string past the end of the shorter list, so an extra or missing line
    // shows one empty side.
    if (dump != expected) {
        const QStringList a = dump.split('\n'), b = expected.split('\n');
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (a.value(i) != b.value(i)) {
                qWarning().noquote() << "first difference at line" << i + 1 << "\n got:" << a.value(i)
                                     << "\n want:" << b.value(i);
                break;
            }
        }
    }
    QCOMPARE(dump, expected);
}

// What the stored dump of "grow" shows, as rules: the wrapped name is taller, the note below it and the
// next row moved down by as much, the cells reaching the band's bottom end where the band ends.
void TestReportEngine::growingRowKeepsItsCellsAligned() {
    Report r;
    r.loadFromFile(QStringLiteral(GOLDEN_DIR "/grow/template.xml"));
    Fixture f;
    bindGrow(r, f);
    // items(name) gives the prepared items of one template object; "Nm" has one per data row,
    // which is three here.
    const PreparedReport& p = r.prepare();
    const auto nm = p.items("Nm"), note = p.items("Note"), wt = p.items("Wt"), side = p.items("Side"),
               under = p.items("Underline");
    QCOMPARE(nm.size(), size_t(3));
    // The first row's short name fits, so it keeps the height of 5.
    QCOMPARE(nm[0]->rect.height(), 5.0);
    QVERIFY(nm[1]->lines.size() >= 3);
    // How much the wrapped second name grew beyond 5; later checks measure every shift against it.
    const double growth = nm[1]->rect.height() - 5.0;
    QVERIFY(growth > 3);
    // The note starts where the taller name ends, and the weight cell and underline end where the
    // note ends.
    QCOMPARE(note[1]->rect.top(), nm[1]->rect.bottom());
    QCOMPARE(wt[1]->rect.bottom(), note[1]->rect.bottom());
    QCOMPARE(under[1]->line.y1(), note[1]->rect.bottom());
    // Side stands beside the name, so its top is not shifted by the growth.
    QCOMPARE(side[1]->rect.top(), nm[1]->rect.top()); // beside, not below: stays
    QCOMPARE(nm[2]->rect.top(), note[1]->rect.bottom());
    // The check requires the step between the tops of rows 2 and 3 to be 9 plus the growth of row
    // 2.
    QCOMPARE(nm[2]->rect.top() - nm[1]->rect.top(), 9.0 + growth);
}

// A form's fixed cell: a text that does not fit is set smaller, in half points down to the template's
// smallest size, and only what does not fit even then makes a growing cell taller.
void TestReportEngine::longTextShrinksBeforeItGrows() {
    // Three cells show the same note: a fixed cell, a growing cell and a single-line cell. The
    // template size is 8 and shrink="5" sets the smallest size.
    const QString xml = R"(<report font="Arial" size="8">
  <page width="100" height="200" margins="0">
    <band kind="masterData" name="Rows" dataset="qrMat" height="4.5">
      <text name="Fixed" x="0" y="0" w="24" h="4.5" shrink="5">[qrMat."Note"]</text>
      <text name="Grows" x="30" y="0" w="24" h="4.5" shrink="5" grow="yes">[qrMat."Note"]</text>
      <text name="OneLine" x="60" y="0" w="24" h="4.5" shrink="5" wrap="no">[qrMat."Note"]</text>
    </band>
  </page>
</report>)";
    const QString longNote = QStringLiteral("Царапины на шинке, погнута крапановая касть, камень со сколом "
                                            "у рундиста, требуется полировка и родирование");
    Report r;
    // The three notes run from short to long, one case per row.
    MemoryRowSource rows({"Note"}, {{"Кольцо"}, {"Потемнение покрытия"}, {longNote}});
    r.setDataSource("qrMat", &rows);
    // The second argument is the file name that error messages quote.
    r.loadFromString(xml, "t.lrf");
    const PreparedReport& p = r.prepare();
    const auto fixed = p.items("Fixed"), grows = p.items("Grows"), oneLine = p.items("OneLine");
    QCOMPARE(fixed.size(), size_t(3));
    // A short text keeps the template's size.
    QCOMPARE(fixed[0]->font.size, 8.0);
    QVERIFY(!fixed[0]->shrunk);
    // A longer one is set smaller, stays whole and the row keeps its height.
    QVERIFY(fixed[1]->shrunk);
    QVERIFY(fixed[1]->font.size < 8.0 && fixed[1]->font.size >= 5.0);
    QCOMPARE(fixed[1]->text().simplified(), QStringLiteral("Потемнение покрытия"));
    // Shrinking alone is enough for the second note, so the growing cell keeps the band's 4.5.
    QCOMPARE(grows[1]->rect.height(), 4.5);
    // wrap="no" keeps the text on one line, and shrinking is what makes it fit.
    QCOMPARE(oneLine[1]->lines.size(), qsizetype(1));
    QVERIFY(oneLine[1]->shrunk);
    // The longest stops at the smallest size: a fixed cell keeps its height, a growing one takes all the
    // lines it needs, and the row's cells end together.
    QCOMPARE(fixed[2]->font.size, 5.0);
    QCOMPARE(grows[2]->font.size, 5.0);
    // For the longest note, the fixed cell and the growing cell must end up the same height.
    QCOMPARE(fixed[2]->rect.height(), grows[2]->rect.height());
    QCOMPARE(grows[2]->lines.join(' ').simplified(), longNote);
    QVERIFY(grows[2]->lines.size() >= 3);
    QCOMPARE(grows[2]->rect.bottom(), oneLine[2]->rect.bottom());
    // The dump records the size of shrunk items; at the smallest size that reads "size=5" followed
    // by the quoted text.
    QVERIFY(p.dump().contains(QStringLiteral("size=5 \"")));
}

// An overlay anchored to a band stands beside that band wherever the rows above it have pushed it.
void TestReportEngine::anchoredOverlayStaysBesideItsBand() {
    // Side is anchored to the summary band Tail and Corner is not; the page margins are 5.
    const QString xml = R"(<report font="Arial" size="8">
  <page width="100" height="200" margins="5">
    <band kind="masterData" name="Rows" dataset="qrMat" height="5">
      <text name="Nm" x="0" y="0" w="20" h="5" grow="yes">[qrMat."Note"]</text>
    </band>
    <band kind="summary" name="Tail" height="10">
      <text name="Total" x="0" y="0" w="40" h="5">Итого</text>
    </band>
    <band kind="overlay" name="Side" anchor="Tail">
      <text name="Sign" x="50" y="2" w="40" h="5">Подпись</text>
    </band>
    <band kind="overlay" name="Corner">
      <text name="Mark" x="50" y="0" w="40" h="5">Форма</text>
    </band>
  </page>
</report>)";
    // The short note keeps each row at 5, while the long one wraps and pushes Tail down; the same
    // checks must hold in both cases.
    for (const QString& note :
         {QStringLiteral("Кольцо"),
          QStringLiteral("Цепь плетения «бисмарк» с застежкой-карабином, золото 585")}) {
        Report r;
        MemoryRowSource rows({"Note"}, {{note}, {note}});
        r.setDataSource("qrMat", &rows);
        r.loadFromString(xml, "t.lrf");
        const PreparedReport& p = r.prepare();
        QCOMPARE(p.items("Sign").size(), size_t(1));
        // Sign has y="2" inside Side, and Total sits at y 0 in Tail, so Sign must be 2 below Total
        // wherever Tail lands.
        QCOMPARE(p.items("Sign")[0]->rect.top(), p.items("Total")[0]->rect.top() + 2);
        // Corner has no anchor, so Mark's y of 0 is counted from the 5 mm margin, which gives 5.
        QCOMPARE(p.items("Mark")[0]->rect.top(), 5.0); // not anchored: from the margins' corner
    }
}

void TestReportEngine::templateErrorsNameFileLineAndName_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("message");
    const QString head = R"(<report>
<page>
)";
    const QString tail = R"(</page>
</report>)";
    // The default attributes make a valid data band over qrOrd, so each row breaks only what it
    // changes.
    auto band = [&](const QString& body,
                    const QString& attrs = R"(kind="masterData" dataset="qrOrd" height="5")") {
        return head + "<band " + attrs + ">\n" + body + "\n</band>\n" + tail;
    };
    const QString at = QStringLiteral("Шаблон отчета «t.lrf», строка %1: ");
    // The XML parser's own message is kept in parentheses after the report's text.
    QTest::newRow("not xml") << "<report><page></report>"
                             << at.arg(1) + "файл поврежден (Opening and ending tag mismatch.)";
    QTest::newRow("plain text") << "Квитанция" << at.arg(1) + "файл поврежден (Start tag expected.)";
    QTest::newRow("foreign root") << "<html/>"
                                  << at.arg(1) +
                                         "это не шаблон отчета: корневой элемент «html» вместо «report»";
    QTest::newRow("unknown band kind")
        << band("", R"(kind="masterDate" height="5")") << at.arg(3) + "неизвестный вид полосы «masterDate»";
    QTest::newRow("unknown object") << band(R"(<memo name="M1"/>)")
                                    << at.arg(4) + "неизвестный объект «memo»";
    QTest::newRow("unknown attribute") << band(R"(<text name="M1" hieght="5">x</text>)")
                                       << at.arg(4) + "у элемента «text» нет атрибута «hieght»";
    QTest::newRow("bad number") << band(R"(<text name="M1" w="5мм">x</text>)")
                                << at.arg(4) + "в атрибуте «w» не число: «5мм»";
    QTest::newRow("damaged expression")
        << band(R"(<text name="M1">[qrOrd."N" +]</text>)")
        << at.arg(4) + "объект «M1»: ошибка в выражении «[qrOrd.\"N\" +]»: выражение оборвано";
    QTest::newRow("unclosed bracket")
        << band(R"(<text name="M1">Итого [SUM(qrOrd."Sum")</text>)")
        << at.arg(4) +
               "объект «M1»: ошибка в выражении «Итого [SUM(qrOrd.\"Sum\")»: нет закрывающей скобки «]»";
    QTest::newRow("band's unknown dataset")
        << band("", R"(kind="masterData" name="Rows" dataset="qrRpt9" height="5")")
        << at.arg(3) + "полоса «Rows»: неизвестный набор данных «qrRpt9»";
    QTest::newRow("unknown dataset") << band(R"(<text name="M1">[qrLst."N"]</text>)")
                                     << at.arg(4) + "объект «M1»: неизвестный набор данных «qrLst»";
    QTest::newRow("unknown field") << band(R"(<text name="M1">[qrOrd."ClntNm"]</text>)")
                                   << at.arg(4) + "объект «M1»: в наборе данных «qrOrd» нет поля «ClntNm»";
    QTest::newRow("unknown variable") << band(R"(<text name="M1">[vTTlMny]</text>)")
                                      << at.arg(4) + "объект «M1»: неизвестная переменная «vTTlMny»";
    // The test binds vFDt, so vfdt is unknown: variable names are matched with case.
    QTest::newRow("variables keep their case") << band(R"(<text name="M1">[vfdt]</text>)")
                                               << at.arg(4) + "объект «M1»: неизвестная переменная «vfdt»";
    // The function name appears upper-cased in the message, unlike the variable names above.
    QTest::newRow("unknown function") << band(R"(<text name="M1">[MoneyToString(qrOrd."Sum")]</text>)")
                                      << at.arg(4) + "объект «M1»: неизвестная функция «MONEYTOSTRING»";
    QTest::newRow("unknown child band")
        << band("", R"(kind="masterData" name="Rows" dataset="qrOrd" height="5" child="Sign")")
        << at.arg(3) + "полоса «Rows»: нет дочерней полосы «Sign»";
    QTest::newRow("unknown anchor band") << band("", R"(kind="overlay" name="Side" anchor="Tail")")
                                         << at.arg(3) + "полоса «Side»: нет полосы привязки «Tail»";
    QTest::newRow("anchor on a data band")
        << band("", R"(kind="masterData" name="Rows" dataset="qrOrd" height="5" anchor="Tail")")
        << at.arg(3) + "полоса «Rows»: привязка (anchor) бывает только у полосы overlay";
    QTest::newRow("shrink above the size")
        << band(R"(<text name="M1" size="8" shrink="9">x</text>)")
        << at.arg(4) + "наименьший размер шрифта «shrink» должен быть от 0 до "
                       "размера шрифта";
    QTest::newRow("group footer alone") << band("", R"(kind="groupFooter" name="GF" height="5")")
                                        << at.arg(3) + "у подвала группы «GF» нет заголовка группы";
    QTest::newRow("division by zero")
        << band(R"(<text name="M1">[qrOrd."Sum" / 0]</text>)") << at.arg(4) + "объект «M1»: деление на ноль";
}

// Each row loads a template and prepares it, and expects a ReportError with exactly the given
// message.
void TestReportEngine::templateErrorsNameFileLineAndName() {
    QFETCH(QString, xml);
    QFETCH(QString, message);
    Report r;
    // Binds qrOrd with N and Sum, the variable vFDt and a stub MoneyToStr, so that in each row
    // only the intended part is wrong.
    MemoryRowSource orders({"N", "Sum"}, {{"1", money("10")}});
    r.setDataSource("qrOrd", &orders);
    r.setVariable("vFDt", QDate(2026, 1, 1));
    r.setFunction("MoneyToStr", [](const QVariantList&) { return QString(); });
    // Loading and preparing are both inside the try, so the error may come from either step;
    // reaching QFAIL means neither threw.
    try {
        r.loadFromString(xml, "t.lrf");
        r.prepare();
        QFAIL("no error");
    } catch (const ReportError& e) {
        QCOMPARE(e.message(), message);
    }
}

// Templates a workshop may get wrong in any way: each ends in a message naming the file and the line, or
// prepares as it should, and never crashes or hangs.
void TestReportEngine::hostileTemplatesEndInAMessage_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("message"); // empty: prepares without an error
    const auto page = [](const QString& bands, const QString& attrs = R"(paper="A5")") {
        return "<report>\n<page " + attrs + ">\n" + bands + "</page>\n</report>";
    };
    const auto text = [&](const QString& content, const QString& attrs = QString()) {
        return page(R"(<band kind="masterData" dataset="qrOrd" height="5">)"
                    "\n<text name=\"M1\" " +
                    attrs + ">" + content.toHtmlEscaped() + "</text>\n</band>\n");
    };
    const QString at = QStringLiteral("Шаблон отчета «t.lrf», строка %1: ");
    // Nesting 100000 deep is far beyond the 256 levels the message names.
    const int n = 100000;
    const QString tooDeep = "выражение вложено глубже 256 уровней";
    const QString overflow = at.arg(4) + "объект «M1»: переполнение: число слишком велико";

    // The message quotes the expression only up to 100 characters and then adds "…": "[" plus 99
    // "(" here.
    QTest::newRow("brackets 100 000 deep")
        << text("[" + QString(n, '(') + "1" + QString(n, ')') + "]")
        << at.arg(4) + "объект «M1»: ошибка в выражении «[" + QString(99, '(') + "…»: " + tooDeep;
    // "MoneyToStr(" has 11 characters, so "[" plus nine of them makes the 100 quoted characters.
    QTest::newRow("calls 100 000 deep")
        << text("[" + QString("MoneyToStr(").repeated(n) + "1" + QString(n, ')') + "]")
        << at.arg(4) + "объект «M1»: ошибка в выражении «[" + QString("MoneyToStr(").repeated(9) +
               "…»: " + tooDeep;
    // "[1" is 2 characters and 49 copies of "+1" add 98, which makes 100.
    QTest::newRow("chain of 100 000 sums")
        << text("[1" + QString("+1").repeated(n) + "]")
        << at.arg(4) + "объект «M1»: ошибка в выражении «[1" + QString("+1").repeated(49) + "…»: " + tooDeep;
    QTest::newRow("deep group condition")
        << page(R"(<band kind="groupHeader" name="G" height="5" condition="[)" + QString(n, '(') + "1" +
                QString(n, ')') + R"(]"/>
<band kind="masterData" dataset="qrOrd" height="5"/>
)") << at.arg(3) + "ошибка в выражении «" + QString(100, '(') + "…»: " + tooDeep;
    // 9223372036854775807 is the largest signed 64-bit integer, so adding 1 leaves the range.
    // 4294967296 is 2^32, so the product below is 2^64.
    QTest::newRow("sum beyond 64 bits") << text("[9223372036854775807 + 1]") << overflow;
    QTest::newRow("difference beyond 64 bits") << text("[-9223372036854775807 - 2]") << overflow;
    QTest::newRow("product beyond 64 bits") << text("[4294967296 * 4294967296]") << overflow;
    // -9223372036854775807 - 1 is the smallest 64-bit integer, and its negation has no 64-bit
    // value.
    QTest::newRow("negated smallest integer") << text("[-(-9223372036854775807 - 1)]") << overflow;
    // An empty message means this row must prepare without any error.
    QTest::newRow("smallest integer divided by -1") << text("[(-9223372036854775807 - 1) / -1]") << "";
    QTest::newRow("money beyond 64 bits") << text(R"([qrOrd."Sum" * 1000000000000000])") << overflow;
    QTest::newRow("sum of money beyond 64 bits")
        << page(R"(<band kind="masterData" dataset="qrOrd" height="5"/>
<band kind="masterFooter" height="5">
<text name="M1">[SUM(qrOrd."Sum" * 40000000000000)]</text>
</band>
)") << at.arg(3) + "полоса «masterData1»: SUM: переполнение: число слишком велико";
    QTest::newRow("literal of 30 digits")
        << text("[123456789012345678901234567890]")
        << at.arg(4) + "объект «M1»: ошибка в выражении «[123456789012345678901234567890]»: "
                       "число «123456789012345678901234567890» слишком велико";
    // Builds the expected messages. The limits these rows expect are 2000 for lengths and
    // positions, 200 for font sizes, 1000 for rows, 15 for decimals and 50 for frame width.
    const auto outOfRange = [&](int line, const QString& name, const QString& value, const QString& max) {
        return at.arg(line) +
               QStringLiteral("в атрибуте «%1» число «%2» вне пределов от 0 до %3").arg(name, value, max);
    };
    const auto notANumber = [&](int line, const QString& name, const QString& value) {
        return at.arg(line) + QStringLiteral("в атрибуте «%1» не число: «%2»").arg(name, value);
    };
    QTest::newRow("huge width") << text("x", R"(w="1e9")") << outOfRange(4, "w", "1e9", "2000");
    QTest::newRow("negative position") << text("x", R"(y="-5")") << outOfRange(4, "y", "-5", "2000");
    // "nan" and "inf" must be reported as not a number, not as out of range.
    QTest::newRow("position NaN") << text("x", R"(x="nan")") << notANumber(4, "x", "nan");
    QTest::newRow("height infinite") << page(R"(<band kind="title" height="inf"/>)")
                                     << notANumber(3, "height", "inf");
    QTest::newRow("huge page") << page("", R"(width="1e9" height="100")")
                               << outOfRange(2, "width", "1e9", "2000");
    QTest::newRow("negative margins")
        << page("", R"(margins="-1")")
        << at.arg(2) + "поля страницы — одно или четыре числа от 0 до 2000: «-1»";
    QTest::newRow("margins NaN")
        << page("", R"(margins="nan nan nan nan")")
        << at.arg(2) + "поля страницы — одно или четыре числа от 0 до 2000: «nan nan nan nan»";
    // An A5 sheet is 148 mm on its short side, and two margins of 80 take 160, so nothing is left
    // to print on.
    QTest::newRow("margins wider than the page") << page("", R"(paper="A5" margins="80")")
                                                 << at.arg(2) + "поля страницы не оставляют места для печати";
    QTest::newRow("font size 0") << text("x", R"(size="0")")
                                 << at.arg(4) + "размер шрифта должен быть больше нуля";
    QTest::newRow("font size 1e9") << text("x", R"(size="1e9")") << outOfRange(4, "size", "1e9", "200");
    QTest::newRow("shrink 1e9") << text("x", R"(shrink="1e9")") << outOfRange(4, "shrink", "1e9", "200");
    QTest::newRow("negative shrink") << text("x", R"(shrink="-1")") << outOfRange(4, "shrink", "-1", "200");
    // Going from 200 down to 0.5 in half-point steps allows hundreds of sizes; this row must still
    // finish and prepare without an error.
    QTest::newRow("largest font shrinking to the smallest step")
        << text(QString("Длинное примечание ").repeated(40), R"(w="50" h="5" size="200" shrink="0.5")") << "";
    QTest::newRow("rows 1e12") << page(R"(<band kind="masterData" height="5" rows="1e12"/>)")
                               << outOfRange(3, "rows", "1e12", "1000");
    QTest::newRow("negative rows") << page(R"(<band kind="masterData" height="5" rows="-3"/>)")
                                   << outOfRange(3, "rows", "-3", "1000");
    QTest::newRow("decimals 1e9") << text("[1]", R"(decimals="1e9")")
                                  << outOfRange(4, "decimals", "1e9", "15");
    QTest::newRow("frame width 1e9") << text("x", R"(frameWidth="1e9")")
                                     << outOfRange(4, "frameWidth", "1e9", "50");
    QTest::newRow("child of itself")
        << page(R"(<band kind="masterData" name="Rows" dataset="qrOrd" height="5" child="Note"/>
<band kind="child" name="Note" height="5" child="Note"/>
)") << at.arg(3) + "полоса «Rows»: дочерние полосы замыкаются в круг на «Note»";
    QTest::newRow("children in a circle") << page(R"(<band kind="title" name="T" height="5" child="A"/>
<band kind="child" name="A" height="5" child="B"/>
<band kind="child" name="B" height="5" child="A"/>
)") << at.arg(3) + "полоса «T»: дочерние полосы замыкаются в круг на «A»";
    // /dev/zero is a device, not a regular file, and the picture must be refused with a message
    // instead of being read.
    QTest::newRow("picture from a device")
        << page(R"(<band kind="title" height="5"><picture file="/dev/zero" w="5" h="5"/></band>
)") << at.arg(3) + "не удалось прочитать рисунок «/dev/zero»: это не файл или его нет";
}

void TestReportEngine::hostileTemplatesEndInAMessage() {
    QFETCH(QString, xml);
    QFETCH(QString, message);
    Report r;
    // Two orders, so a band-level SUM adds both 10 and 20.
    MemoryRowSource orders({"N", "Sum"}, {{"1", money("10")}, {"2", money("20")}});
    r.setDataSource("qrOrd", &orders);
    // MoneyToStr returns its first argument, so deeply nested calls still yield a value.
    r.setFunction("MoneyToStr", [](const QVariantList& a) { return a.value(0); });
    try {
        r.loadFromString(xml, "t.lrf");
        r.prepare();
        // Finishing without an exception is right only when the expected message is empty.
        QVERIFY2(message.isEmpty(), "no error");
    } catch (const ReportError& e) {
        QCOMPARE(e.message(), message);
    }
}

void TestReportEngine::missingTemplateFile() {
    // The temporary folder exists, but mrp1.lrf has not been created in it yet.
    QTemporaryDir dir;
    const QString path = dir.filePath("mrp1.lrf");
    Report r;
    try {
        r.loadFromFile(path);
        QFAIL("no error");
    } catch (const ReportError& e) {
        QCOMPARE(e.message(), "Файл шаблона отчета не найден: " + path);
    }
    // A picture file the template names must be there too.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<report>\n<page>\n<band kind=\"title\" height=\"5\">\n<picture name=\"Logo\" "
            "file=\"logo.png\"/>\n</band>\n</page>\n</report>\n");
    f.close();
    try {
        r.loadFromFile(path);
        QFAIL("no error");
    } catch (const ReportError& e) {
        // The message must name the picture as resolved against the template's folder. Only the
        // start is compared, so any reason that follows is free.
        QVERIFY2(e.message().startsWith(
                     QStringLiteral("Шаблон отчета «%1», строка 4: не удалось прочитать рисунок «%2»")
                         .arg(path, dir.filePath("logo.png"))),
                 qPrintable(e.message()));
    }
}

// The print modes of a form change frames and texts of the loaded template before it is prepared.
void TestReportEngine::changedObjectsTakeEffect() {
    Report r;
    r.loadFromFile(QStringLiteral(GOLDEN_DIR "/receipt/template.xml"));
    Fixture f;
    bindReceipt(r, f);
    // Clears the frame and text of each text object whose two-character tag ends in 'n', changing
    // the loaded template as a print mode does.
    for (TemplatePage& page : r.reportTemplate().pages)
        for (Band& band : page.bands)
            for (ReportObject& o : band.objects)
                if (o.kind == ObjectKind::Text && o.tag.size() == 2 && o.tag.at(1) == 'n') {
                    o.frame.clear();
                    o.setText(QString());
                }
    // Without a source, the picture's prepared item has a null image.
    r.reportTemplate().findObject("picSkth1")->source = nullptr;
    try {
        // setText parses the new text at once and throws on a bad expression; the check after
        // prepare shows Title still has its previous text.
        r.reportTemplate().findObject("Title")->setText(R"(№ [qrOrd."N")");
        QFAIL("no error");
    } catch (const ReportError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral(
                     R"(Объект «Title»: ошибка в выражении «№ [qrOrd."N"»: нет закрывающей скобки «]»)"));
    }
    const PreparedReport& p = r.prepare();
    // Dt matches the tag rule, so it is printed empty and without a frame, while HDt keeps its
    // frame.
    QCOMPARE(p.items("Dt").front()->text(), QString());
    QVERIFY(!p.items("Dt").front()->frame.any());
    QCOMPARE(p.items("Title").front()->text(), QStringLiteral("Квитанция № 000123"));
    QVERIFY(p.items("HDt").front()->frame.any());
    QVERIFY(p.items("picSkth1").front()->image.isNull());
}

void TestReportEngine::pdfHoldsRussianText() {
    Report r;
    r.loadFromString(smallTemplate);
    MemoryRowSource orders({"N", "Sum"}, {{"000123", money("120.5")}, {"000124", money("3001")}});
    r.setDataSource("qrOrd", &orders);
    r.setFunction("MoneyToStr", [](const QVariantList& a) {
        return reports::AmountInWords(a.at(0).value<Currency>(), false);
    });
    r.prepare();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("out.pdf");
    r.writePdf(pdf);
    // pdftotext with -layout and "-" writes the text to standard output; runProgram is given a
    // limit of 30000.
    const ProgramRun text = runProgram("pdftotext", {"-layout", pdf, "-"}, 30000);
    QVERIFY(text.code >= 0);
    const QString out = text.out;
    QVERIFY2(out.contains(QStringLiteral("Квитанция № 000123 — Сто двадцать рублей 50 копеек")),
             qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Квитанция № 000124 — Три тысячи один рубль 00 копеек")),
             qPrintable(out));
    const ProgramRun info = runProgram("pdfinfo", {pdf}, 30000);
    QVERIFY(info.code >= 0);
    const QString meta = info.out;
    // A5 is 210×148 mm, about 595×420 points, so the pattern accepts a height of 419.x or 420.
    QVERIFY2(meta.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x (419\\.\\d+|420) pts")),
             qPrintable(meta)); // A5 landscape
}

void TestReportEngine::previewSavesPdf() {
    Report r;
    r.loadFromFile(QStringLiteral(GOLDEN_DIR "/receipt/template.xml"));
    Fixture f;
    bindReceipt(r, f);
    const PreparedReport& p = r.prepare();
    ScriptedDialogs dialogs;
    std::unique_ptr<reports::printing::ReportPreview> dialog(
        reports::printing::createPreviewDialog(p, dialogs, nullptr));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Finds the page view by its object name, pvPages.
    auto* view = dialog->findChild<reports::printing::PreviewPageView*>(QStringLiteral("pvPages"));
    QVERIFY(view);
    // The receipt case prepares two pages.
    QCOMPARE(view->pageCount(), 2);
    // The landscape form shows lying.
    QVERIFY(view->pageRect(0).width() > view->pageRect(0).height());

    QTemporaryDir dir;
    const QString path = dir.filePath("квитанция.pdf");
    // ScriptedDialogs gives this path as the answer to the next file request.
    dialogs.answerFile(path);
    auto* save = dialog->findChild<QAction*>("actSavePdf");
    QVERIFY(save);
    // The checks right after trigger need the file written, and the file dialog asked once, by the
    // time trigger returns.
    save->trigger();
    QCOMPARE(dialogs.fileRequests().size(), 1);
    QCOMPARE(dialogs.fileRequests().front().filter, QStringLiteral("Файлы PDF (*.pdf)"));
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");

    // A file that cannot be written is one error message, and no file.
    dialogs.answerFile(dir.filePath("нет/такой/папки/x.pdf"));
    save->trigger();
    // The first save showed no message, and this failed save shows exactly one.
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.texts().front().startsWith(QStringLiteral("Не удалось записать файл")));
    dialog->close();
}

void TestReportEngine::refusedOutputIsAReportError() {
    Report r;
    r.loadFromString(smallTemplate);
    MemoryRowSource orders({"N", "Sum"}, {{"1", money("1")}});
    r.setDataSource("qrOrd", &orders);
    r.setFunction("MoneyToStr", [](const QVariantList&) { return QString(); });
    QTemporaryDir dir;
    try {
        // Before prepare the report has no pages, so writePdf throws and must leave no file
        // behind.
        r.writePdf(dir.filePath("x.pdf"));
        QFAIL("no error");
    } catch (const ReportError& e) {
        QCOMPARE(e.message(), QStringLiteral("Отчет не подготовлен: в нем нет ни одной страницы."));
    }
    QVERIFY(!QFile::exists(dir.filePath("x.pdf")));
    const PreparedReport& p = r.prepare();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The subfolder "нет" does not exist, so the printer cannot take the job and printReport
    // throws.
    printer.setOutputFileName(dir.filePath("нет/x.pdf"));
    try {
        reports::printing::printReport(p, printer);
        QFAIL("no error");
    } catch (const ReportError& e) {
        QCOMPARE(e.message(), QStringLiteral("Принтер или файл не принял задание печати."));
    }
    // The same painting makes an image of a page: A5 landscape at 100 dpi.
    const QImage page = Report::renderPage(p.pages.front(), 100);
    QCOMPARE(page.size(), QSize(827, 583));
    // The 10 mm margin is 39.4 pixels and the 6 mm band is about 23.6, so rows 39 to 62 cover the
    // first row's band. Column 500 is about 127 mm, inside the 120 mm text that starts at 10 mm.
    int dark = 0; // the first row's text, 10 mm from the corner
    for (int y = 39; y < 63; ++y)
        for (int x = 39; x < 500; ++x)
            dark += page.pixelColor(x, y).lightness() < 128;
    QVERIFY(dark > 100);
    // Pixel (20, 20) is about 5 mm from the corner, inside the 10 mm margin, so it must stay
    // white.
    QCOMPARE(page.pixelColor(20, 20), QColor(Qt::white));
}

QTEST_MAIN(TestReportEngine)
#include "test_reportengine.moc"
