// How the bands of a template page are grouped: headers, groups, footers and details around their data
// band, the bands outside the flow, and the bands that stand out of place.
#include "reports/engine/pageplan.h"
#include "reports/engine/reporterror.h"

#include <QtTest>

using namespace reports;

using namespace reports::engine;

Q_DECLARE_METATYPE(std::vector<BandKind>)

namespace {

// A page of bands of these kinds, named by their kind and place ("masterData2"), on lines 1, 2, ...
TemplatePage pageOf(const std::vector<BandKind>& kinds) {
    TemplatePage page;
    for (size_t i = 0; i < kinds.size(); ++i) {
        Band b;
        b.kind = kinds[i];
        b.line = int(i + 1);
        // A band is named by its kind and its 1-based position, such as masterData3, and the same
        // number is its line, so error messages point at it.
        b.name = bandKindName(kinds[i]) + QString::number(i + 1);
        page.bands.push_back(std::move(b));
    }
    return page;
}

// "-" stands for a missing band, such as a group that has no footer.
QString nameOf(const Band* b) {
    return b ? b->name : QStringLiteral("-");
}

// The bands of a section in the order they print: header, group headers, the data band with its
// detail sections in brackets, group footers from the innermost out, footer.
QString describe(const Section& s) {
    QStringList out;
    if (s.header) out << s.header->name;
    for (const auto& g : s.groups)
        out << g.first->name;
    out << s.data->name;
    for (const Section& d : s.details)
        out << "(" + describe(d) + ")";
    // Group footers are walked in reverse so that the innermost group's footer prints first; a
    // group without a footer prints "-".
    for (auto g = s.groups.rbegin(); g != s.groups.rend(); ++g)
        out << nameOf(g->second);
    if (s.footer) out << s.footer->name;
    return out.join(' ');
}

// Joins the flow items with " | ", each item being a lone band or a described section, then adds
// the page header, page footer and overlays.
QString describe(const PagePlan& p) {
    QStringList flow;
    for (const FlowItem& item : p.flow)
        flow << (item.band ? item.band->name : describe(item.section));
    QStringList overlays;
    for (const Band* o : p.overlays)
        overlays << o->name;
    return QStringLiteral("%1 | header %2, footer %3, overlays %4")
        .arg(flow.join(" | "), nameOf(p.pageHeader), nameOf(p.pageFooter), overlays.join(' '));
}

} // namespace

class TestPagePlan : public QObject {
    Q_OBJECT
private slots:
    void bandsGoTogether_data();
    void bandsGoTogether();
    void footersKnowTheirDataBand();
    void bandsOutOfPlace_data();
    void bandsOutOfPlace();
};

void TestPagePlan::bandsGoTogether_data() {
    using K = BandKind;
    QTest::addColumn<std::vector<BandKind>>("kinds");
    QTest::addColumn<QString>("plan");
    // Title and summary are lone flow items, while header, data and footer form one section.
    QTest::newRow("title, list, summary")
        << std::vector{K::Title, K::MasterHeader, K::MasterData, K::MasterFooter, K::Summary}
        << "title1 | masterHeader2 masterData3 masterFooter4 | summary5 | header -, footer -, overlays ";
    QTest::newRow("groups nest, a footer closes the innermost open group")
        << std::vector{K::GroupHeader, K::GroupHeader, K::MasterData, K::GroupFooter, K::GroupFooter}
        << "groupHeader1 groupHeader2 masterData3 groupFooter4 groupFooter5 | header -, footer -, overlays ";
    // The single footer closes groupHeader2, the innermost open group, so groupHeader1's footer
    // prints as "-".
    QTest::newRow("an outer group's footer alone")
        << std::vector{K::GroupHeader, K::GroupHeader, K::MasterData, K::GroupFooter}
        << "groupHeader1 groupHeader2 masterData3 groupFooter4 - | header -, footer -, overlays ";
    // Each detail data band opens its own section inside masterData1, with the detail header and
    // footer around the first one; masterFooter6 still closes the master section.
    QTest::newRow("details belong to the master above them")
        << std::vector{K::MasterData,   K::DetailHeader, K::DetailData,
                       K::DetailFooter, K::DetailData,   K::MasterFooter}
        << "masterData1 (detailHeader2 detailData3 detailFooter4) (detailData5) masterFooter6 | header -, "
           "footer -, overlays ";
    // A master header after a data band starts a new section, so masterData1 stands alone.
    QTest::newRow("two lists one after the other")
        << std::vector{K::MasterData, K::MasterHeader, K::MasterData, K::MasterFooter}
        << "masterData1 | masterHeader2 masterData3 masterFooter4 | header -, footer -, overlays ";
    // The page header and footer go into their own slots, overlays are listed in page order, and
    // the child band appears nowhere in this description.
    QTest::newRow("page bands, overlays and children stay out of the flow")
        << std::vector{K::Overlay, K::PageHeader, K::MasterData, K::Child, K::PageFooter, K::Overlay}
        << "masterData3 | header pageHeader2, footer pageFooter5, overlays overlay1 overlay6";
}

void TestPagePlan::bandsGoTogether() {
    QFETCH(std::vector<BandKind>, kinds);
    QFETCH(QString, plan);
    const TemplatePage page = pageOf(kinds);
    // The file name passed to planPage is the one error messages name.
    QCOMPARE(describe(planPage(page, "t.lrf")), plan);
}

// The sums of a footer count the rows of its data band.
void TestPagePlan::footersKnowTheirDataBand() {
    using K = BandKind;
    const TemplatePage page = pageOf(
        {K::GroupHeader, K::MasterData, K::DetailData, K::DetailFooter, K::GroupFooter, K::MasterFooter});
    // dataOfFooter is keyed by pointers into page.bands, so page must outlive p.
    const PagePlan p = planPage(page, "t.lrf");
    // Only the three footers are keys: detailFooter4 sums detailData3, while groupFooter5 and
    // masterFooter6 both sum masterData2.
    QCOMPARE(p.dataOfFooter.size(), 3);
    QCOMPARE(nameOf(p.dataOfFooter.value(&page.bands[3])), QStringLiteral("detailData3"));
    QCOMPARE(nameOf(p.dataOfFooter.value(&page.bands[4])), QStringLiteral("masterData2"));
    QCOMPARE(nameOf(p.dataOfFooter.value(&page.bands[5])), QStringLiteral("masterData2"));
    // p.bands finds a band by its name.
    QCOMPARE(nameOf(p.bands.value("detailFooter4")), QStringLiteral("detailFooter4"));
}

void TestPagePlan::bandsOutOfPlace_data() {
    using K = BandKind;
    QTest::addColumn<std::vector<BandKind>>("kinds");
    QTest::addColumn<QString>("message");
    // Each message starts with the file and the line of the offending band.
    const QString at = QStringLiteral("Шаблон отчета «t.lrf», строка %1: ");
    QTest::newRow("header without data") << std::vector{K::MasterHeader, K::Summary}
                                         << at.arg(1) + "за заголовком «masterHeader1» нет полосы masterData";
    QTest::newRow("group header without data")
        << std::vector{K::Title, K::GroupHeader}
        << at.arg(2) + "за заголовком группы «groupHeader2» нет полосы masterData";
    QTest::newRow("footer after a title")
        << std::vector{K::MasterData, K::Title, K::MasterFooter}
        << at.arg(3) + "подвал «masterFooter3» не следует за полосой masterData";
    QTest::newRow("group footer after its group closed")
        << std::vector{K::GroupHeader, K::MasterData, K::GroupFooter, K::GroupFooter}
        << at.arg(4) + "у подвала группы «groupFooter4» нет заголовка группы";
    QTest::newRow("detail without master")
        << std::vector{K::Title, K::DetailData}
        << at.arg(2) + "полоса «detailData2» не следует за полосой masterData";
    // A detail footer needs a detailData band before it; a masterData band does not count.
    QTest::newRow("detail footer without detail")
        << std::vector{K::MasterData, K::DetailFooter}
        << at.arg(2) + "подвал «detailFooter2» не следует за полосой detailData";
}

void TestPagePlan::bandsOutOfPlace() {
    QFETCH(std::vector<BandKind>, kinds);
    QFETCH(QString, message);
    const TemplatePage page = pageOf(kinds);
    // planPage must throw ReportError; if it returns normally, the row fails.
    try {
        planPage(page, "t.lrf");
        QFAIL("no error");
    } catch (const ReportError& e) {
        QCOMPARE(e.message(), message);
    }
}

QTEST_GUILESS_MAIN(TestPagePlan)
#include "test_pageplan.moc"
