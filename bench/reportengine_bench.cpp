// The band report engine on a long list held in memory: preparing the pages (twice over, as the list
// counts its pages) and writing them to PDF. Prints figures, checks nothing.
#include "benchsupport.h"
#include "reports/engine/memoryrowsource.h"
#include "reports/engine/report.h"
#include "rules/currency.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace reports;

using namespace reports::engine;

namespace {

// A new group starts on each change of Kind, and its footer sums Amt for that group. The summary
// sums Amt over all rows. Notes may grow to more lines, and a zero amount prints as "-".
const char* const ListTemplate = R"(<report font="Arial" size="8">
  <page paper="A4" margins="10">
    <band kind="pageHeader" height="8">
      <text name="Title" x="0" y="0" w="190" h="6" size="10" bold="yes" align="center">Касса</text>
    </band>
    <band kind="masterHeader" height="5" repeat="yes">
      <text name="HDt" x="0" y="0" w="30" h="5" frame="all">Дата</text>
      <text name="HNts" x="30" y="0" w="120" h="5" frame="all">Основание</text>
      <text name="HAmt" x="150" y="0" w="40" h="5" frame="all" align="right">Сумма</text>
    </band>
    <band kind="groupHeader" condition="[qrCsh.Kind]" height="5">
      <text name="Kind" x="0" y="0" w="190" h="5" bold="yes">[qrCsh.Kind]</text>
    </band>
    <band kind="masterData" dataset="qrCsh" height="5">
      <text name="Dt" x="0" y="0" w="30" h="5" frame="left right bottom">[qrCsh.Dt]</text>
      <text name="Nts" x="30" y="0" w="120" h="5" frame="right bottom" grow="yes">[qrCsh.Nts]</text>
      <text name="Amt" x="150" y="0" w="40" h="5" frame="right bottom" align="right" decimals="2" zero="-">[qrCsh.Amt]</text>
    </band>
    <band kind="groupFooter" height="5">
      <text name="KindSum" x="150" y="0" w="40" h="5" align="right" decimals="2">[SUM(qrCsh.Amt)]</text>
    </band>
    <band kind="summary" height="5">
      <text name="Total" x="150" y="0" w="40" h="5" align="right" decimals="2" group="yes">[SUM(qrCsh.Amt)]</text>
    </band>
    <band kind="pageFooter" height="5">
      <text name="PageNo" x="0" y="0" w="190" h="5" align="right">Лист [Page] из [TotalPages]</text>
    </band>
  </page>
</report>)";

} // namespace

int main(int argc, char** argv) {
    const BenchArgs args = parseBenchArgs(
        benchArguments(argc, argv),
        {"gmv-bench-reportengine", "The report engine: preparing a long cash list and writing it as PDF.",
         "ROWS", 5000});
    if (args.exitCode) return args.stop();
    // Set before QGuiApplication is built, and only when the caller has not chosen a platform, so
    // the bench runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList kinds{"Работы", "Материалы", "Прочее"};
    QList<QVariantList> rows;
    for (int i = 0; i < args.count; ++i) {
        // Every seventh row gets a long note that the growing Nts field may wrap, so that not
        // every data band is the same height.
        const QString nts = i % 7 == 0
                                ? QStringLiteral("Квитанция № %1 от 05.03.2026, Металлы->Золото->Золото 585 "
                                                 "пробы, лом ювелирных изделий ( +3,5 г; -1,2 г)")
                                      .arg(100000 + i)
                                : QStringLiteral("Квитанция № %1 от 05.03.2026").arg(100000 + i);
        // Kind index i * 3 / count stays below 3, since i < count. With 5000 rows, rows 0–1666 get
        // index 0, rows 1667–3333 get 1 and rows 3334–4999 get 2, giving three contiguous groups.
        // Amounts are (i % 97) * 12345 raw units, so every 97th row is zero.
        rows << QVariantList{kinds.at(i * 3 / args.count), QDate(2026, 1, 1).addDays(i % 365), nts,
                             QVariant::fromValue(rules::Currency::fromRaw(qint64(i % 97) * 12345))};
    }
    MemoryRowSource source({"Kind", "Dt", "Nts", "Amt"}, rows);

    Report report;
    report.loadFromString(QString::fromUtf8(ListTemplate));
    report.setDataSource("qrCsh", &source);
    int pages = 0;
    // pages keeps the count from the last of the three runs.
    const double prepareMs = medianMs(3, [&] { pages = int(report.prepare().pages.size()); });
    // The temporary folder and out.pdf in it are removed when dir goes out of scope at the end of
    // main.
    QTemporaryDir dir;
    const double pdfMs = medianMs(3, [&] { report.writePdf(dir.filePath("out.pdf")); });
    const double loadMs = medianMs(5, [&] { report.loadFromString(QString::fromUtf8(ListTemplate)); });
    std::printf("rows: %d, pages: %d\n", args.count, pages);
    std::printf("load template:           %8.1f ms\n", loadMs);
    std::printf("prepare (two passes):    %8.1f ms\n", prepareMs);
    // Scaled to 100 pages. For example, 900 ms for 45 pages prints 2000 ms per 100 pages.
    std::printf("write PDF:               %8.1f ms (%.1f ms per 100 pages)\n", pdfMs, pdfMs * 100.0 / pages);
    return 0;
}
