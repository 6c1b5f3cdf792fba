// Fitting a text into its object's box: lines broken at the box's width, a shrinking cell's font made
// smaller only as far as needed and never below its smallest size, and a growing cell's growth.
#include "reports/engine/textfit.h"

#include <QtTest>

using namespace reports;

using namespace reports::engine;

namespace {

const QString LongNote = QStringLiteral("Кольцо с камнем: заменить шинку, почистить, отполировать и "
                                        "проверить крепление каждого камня");

ReportObject cell(double w, double h, double size) {
    ReportObject o;
    o.rect = QRectF(0, 0, w, h);
    o.font.size = size;
    return o;
}

// Whether these lines fit the object's box at that font size, as a reader of the page would check it.
bool fits(const ReportObject& o, const QStringList& lines, double size) {
    FontCache fonts;
    FontStyle style = o.font;
    style.size = size;
    const MeasuredFont& f = fonts(style);
    if (lines.size() * f.lineHeight + TextVerticalRoom > o.rect.height() + 0.001) return false;
    for (const QString& line : lines)
        if (f.metrics.horizontalAdvance(line) / UnitsPerMm > o.rect.width() - 2 * o.padding + 0.001)
            return false;
    return true;
}

} // namespace

class TestTextFit : public QObject {
    Q_OBJECT
private slots:
    void linesAndGrowth();
    void shrinksOnlyAsFarAsNeeded_data();
    void shrinksOnlyAsFarAsNeeded();
};

void TestTextFit::linesAndGrowth() {
    TextFit fit;
    // A short text: one line, nothing grows, the font is the template's.
    ReportObject o = cell(60, 5, 8);
    o.grow = true;
    PreparedItem it;
    it.font = o.font;
    QCOMPARE(fit.fit(it, o, "Кольцо"), 0.0);
    QCOMPARE(it.lines, QStringList{"Кольцо"});
    QVERIFY(!it.shrunk);

    // A long text in a narrow growing cell: the box grows to hold every line and the room around them.
    ReportObject narrow = cell(25, 5, 8);
    narrow.grow = true;
    PreparedItem grown;
    grown.font = narrow.font;
    const double growth = fit.fit(grown, narrow, LongNote);
    QVERIFY(grown.lines.size() > 3);
    QCOMPARE(grown.lines.join(' ').simplified(), LongNote);
    const double lineHeight = fit.fonts()(narrow.font).lineHeight;
    QCOMPARE(growth, grown.lines.size() * lineHeight + TextVerticalRoom - 5);
    QVERIFY(fits(cell(25, 5 + growth, 8), grown.lines, 8));

    // The same text where the object does not grow: the same lines, no growth.
    ReportObject fixed = narrow;
    fixed.grow = false;
    PreparedItem cut;
    cut.font = fixed.font;
    QCOMPARE(fit.fit(cut, fixed, LongNote), 0.0);
    QCOMPARE(cut.lines, grown.lines);

    // Without wrapping only line feeds break the text.
    ReportObject plain = cell(10, 5, 8);
    plain.wrap = false;
    PreparedItem paragraphs;
    paragraphs.font = plain.font;
    fit.fit(paragraphs, plain, "первая строка\r\nвторая\nтретья");
    QCOMPARE(paragraphs.lines, (QStringList{"первая строка", "вторая", "третья"}));
}

void TestTextFit::shrinksOnlyAsFarAsNeeded_data() {
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("shrinkTo");
    QTest::addColumn<bool>("reachesTheSmallest"); // and still does not fit
    QTest::newRow("wrapped note fits a smaller font") << true << 12.0 << 4.0 << false;
    QTest::newRow("one line fits a smaller font") << false << 12.0 << 2.0 << false;
    QTest::newRow("stops at the smallest size") << true << 5.0 << 7.0 << true;
}

void TestTextFit::shrinksOnlyAsFarAsNeeded() {
    QFETCH(bool, wrap);
    QFETCH(double, height);
    QFETCH(double, shrinkTo);
    QFETCH(bool, reachesTheSmallest);
    ReportObject o = cell(60, height, 10);
    o.wrap = wrap;
    o.shrinkTo = shrinkTo;
    PreparedItem it;
    it.font = o.font;
    TextFit fit;
    fit.fit(it, o, LongNote);
    QVERIFY(it.shrunk);
    QVERIFY(it.font.size < 10);
    QVERIFY(it.font.size >= shrinkTo);
    QCOMPARE(fits(o, it.lines, it.font.size), !reachesTheSmallest);
    if (reachesTheSmallest) {
        QCOMPARE(it.font.size, shrinkTo);
        return;
    }
    // Half a point larger it did not fit yet.
    FontCache fonts;
    FontStyle larger = it.font;
    larger.size += 0.5;
    QVERIFY(!fits(o, breakLines(LongNote, fonts(larger).font, 59, wrap), larger.size));
    // The lines are those of the smaller font.
    QCOMPARE(it.lines, breakLines(LongNote, fonts(it.font).font, 59, wrap));
}

QTEST_MAIN(TestTextFit)
#include "test_textfit.moc"
