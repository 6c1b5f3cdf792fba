// How a band's objects are placed once its growing texts are measured: what is below a grown cell moves
// down, what reaches the band's bottom goes with it, and the band grows by as much.
#include "reports/engine/bandlayout.h"

#include <QtTest>

using namespace reports;

using namespace reports::engine;

namespace {

// One object of the test band: its rectangle, how much its text grows once measured, and its kind;
// by default it does not grow and is a text.
struct Cell {
    QRectF rect;
    double growth = 0;
    ObjectKind kind = ObjectKind::Text;
};

// Prints a rectangle as "x,y wxh", the form the expected rects use.
QString text(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Cell>)

class TestBandLayout : public QObject {
    Q_OBJECT
private slots:
    void grownCellsPushAndStretch_data();
    void grownCellsPushAndStretch();
};

void TestBandLayout::grownCellsPushAndStretch_data() {
    QTest::addColumn<std::vector<Cell>>("cells"); // in a band 10 mm high
    QTest::addColumn<QStringList>("rects");
    QTest::addColumn<double>("height");
    QTest::newRow("nothing grows") << std::vector<Cell>{{{0, 0, 50, 5}}, {{0, 5, 50, 3}}}
                                   << QStringList{"0,0 50x5", "0,5 50x3"} << 10.0;
    // Cell 2 spans 5 to 10 and so reaches the bottom: it moves down by the 3 the cell above grew,
    // keeps its height of 5, and the band becomes 13.
    QTest::newRow("the cell below moves down and keeps to the bottom")
        << std::vector<Cell>{{{0, 0, 50, 5}, 3}, {{0, 5, 50, 5}}} << QStringList{"0,0 50x8", "0,8 50x5"}
        << 13.0;
    // The 30-wide neighbour also spans the full 10 and stretches to 14, while the 6-high one ends
    // above the bottom and stays.
    QTest::newRow("the row's neighbour stretches with it")
        << std::vector<Cell>{{{0, 0, 50, 10}, 4}, {{50, 0, 30, 10}}, {{80, 0, 20, 6}}}
        << QStringList{"0,0 50x14", "50,0 30x14", "80,0 20x6"} << 14.0;
    // The second cell starts at x=50, outside the grown cell's column, so it keeps its place.
    QTest::newRow("a cell beside, not below, stays")
        << std::vector<Cell>{{{0, 0, 50, 5}, 2}, {{50, 5, 50, 3}}} << QStringList{"0,0 50x7", "50,5 50x3"}
        << 10.0;
    // The cells are listed bottom up: the top cell grows 2, so the middle one moves to 5 and grows
    // 3 to end at 11, and the bottom one moves by 2 + 3 = 5 to y=11; the band is 10 + 5 = 15.
    QTest::newRow("growth adds up down a column")
        << std::vector<Cell>{{{0, 6, 50, 2}}, {{0, 3, 50, 3}, 3}, {{0, 0, 50, 3}, 2}}
        << QStringList{"0,11 50x2", "0,5 50x6", "0,0 50x5"} << 15.0;
    // A line of height 0 on the band's bottom edge follows the grown cell down to 12.
    QTest::newRow("a flat line on the bottom edge moves down to it")
        << std::vector<Cell>{{{0, 0, 50, 10}, 2}, {{0, 10, 100, 0}, 0, ObjectKind::Line}}
        << QStringList{"0,0 50x12", "0,12 100x0"} << 12.0;
}

void TestBandLayout::grownCellsPushAndStretch() {
    QFETCH(std::vector<Cell>, cells);
    QFETCH(QStringList, rects);
    QFETCH(double, height);
    Band band;
    band.height = 10;
    std::vector<PreparedItem> items;
    std::vector<double> growth;
    // band.objects, items and growth are filled in the same order, so index i in each refers to
    // the same cell.
    for (const Cell& c : cells) {
        ReportObject o;
        o.kind = c.kind;
        o.rect = c.rect;
        band.objects.push_back(o);
        PreparedItem it;
        it.kind = c.kind;
        it.rect = c.rect;
        items.push_back(it);
        growth.push_back(c.growth);
    }
    const LaidBand laid = arrangeBand(band, items, growth);
    QStringList got;
    for (const PreparedItem& it : laid.items)
        got << text(it.rect);
    QCOMPARE(got, rects);
    QCOMPARE(laid.height, height);
    // A line's endpoints must follow its moved rectangle.
    for (const PreparedItem& it : laid.items)
        if (it.kind == ObjectKind::Line) QCOMPARE(it.line, QLineF(it.rect.topLeft(), it.rect.bottomRight()));
}

QTEST_GUILESS_MAIN(TestBandLayout)
#include "test_bandlayout.moc"
