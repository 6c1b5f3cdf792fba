#pragma once

#include "expression.h"
#include "value.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace reports::engine {

// The ranges of a template's numbers, wide enough for any form and narrow enough that no size can make
// preparing a report run away: a number outside its range is a template error.
namespace limits {
inline constexpr double MaxLength = 2000;  // millimetres: page sizes, margins, positions, sizes, heights
inline constexpr double MaxFontSize = 200; // points (also the smallest size a text shrinks to)
inline constexpr double MaxLineWidth = 50; // points: frames and lines
inline constexpr int MaxRows = 1000;       // a data band without a dataset printed this many times
inline constexpr int MaxDecimals = 15;     // decimals of a number's format
} // namespace limits

enum class BandKind {
    Title,
    Summary,
    PageHeader,
    PageFooter,
    MasterHeader,
    MasterData,
    MasterFooter,
    DetailHeader,
    DetailData,
    DetailFooter,
    GroupHeader,
    GroupFooter,
    Child,
    Overlay, // objects placed on every sheet at their own place, over the flow of the other bands
};
QString bandKindName(BandKind kind);

enum class ObjectKind { Text, Line, Rect, Picture };
QString objectKindName(ObjectKind kind);

struct FontStyle {
    QString family = QStringLiteral("Liberation Sans");
    double size = 8; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontStyle&) const = default;
};

// Frame lines of a text object, each side on its own; width in points.
struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.5;
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
    void clear() { left = top = right = bottom = false; }
};

// One object of a band. Lengths are millimetres: x from the page's left margin, y from the band's top.
struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QString tag;  // free text; the print modes read two letters
    int line = 0; // where it stands in the template file
    QRectF rect;

    // text
    FontStyle font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = true;
    bool grow = false;   // grows to fit its text and pushes what is below it down
    double shrinkTo = 0; // > 0: the smallest font size (points) it may shrink to so its text fits
    double padding = 0.5;
    TextFormat format;
    QColor color = Qt::black;
    QColor fill; // invalid: none
    Frame frame; // text and rectangle frames; the width and colour of a line

    // picture: a fixed image, or one from an expression or a file read when the template is loaded
    QImage image;
    NodePtr source;
    bool keepAspect = true;

    const QString& text() const { return m_text; }
    const std::vector<TextPart>& parts() const { return m_parts; }
    // Sets the text with its [expressions]; throws ReportError on a damaged expression.
    void setText(const QString& text);

private:
    QString m_text;
    std::vector<TextPart> m_parts;
};

struct Band {
    BandKind kind = BandKind::MasterData;
    QString name;
    int line = 0;
    double height = 0;
    QString dataset;   // data bands: the row source they walk
    int rows = 1;      // data bands without a dataset: printed this many times
    NodePtr condition; // group header: a new group starts when its value changes
    QString conditionText;
    bool newPage = false; // starts on a new page
    bool repeat = false;  // headers: printed again at the top of every new page
    QString child;        // the child band printed right after this one
    QString anchor;       // overlays: the band whose top on the sheet their objects' y counts from
    std::vector<ReportObject> objects;
};

struct TemplatePage {
    int line = 0;
    QSizeF size{210, 297}; // millimetres, as it lies (landscape: wider than high)
    QMarginsF margins{10, 10, 10, 10};
    std::vector<Band> bands;
};

// A loaded report template: its pages with their bands and objects. The program may change objects
// (frames, texts, pictures) after loading and before preparing.
struct ReportTemplate {
    QString file;
    std::vector<TemplatePage> pages;

    ReportObject* findObject(const QString& name);
    Band* findBand(const QString& name);
};

} // namespace reports::engine
