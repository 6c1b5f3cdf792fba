#pragma once

#include "reporttemplate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <map>
#include <tuple>

namespace reports::engine {

// Text is measured and painted in one fixed coordinate system, hundredths of a millimetre, with fonts
// sized in it, so the lines broken while preparing are the lines painted on any device.
constexpr double UnitsPerMm = 100.0;

// The font of a text object, sized in the coordinate system above (points → hundredths of a millimetre),
// with hinting and kerning off so widths do not depend on the device.
QFont makeFont(const FontStyle& style);
// The lines of a text in a box of that width (millimetres): paragraphs at line feeds, broken between
// words when wrapping (a word longer than the width is broken inside).
QStringList breakLines(const QString& text, const QFont& font, double width, bool wrap);

// A font made from its style with what measuring and placing its lines needs.
struct MeasuredFont {
    QFont font;
    QFontMetricsF metrics;
    double lineHeight; // millimetres
};

// Fonts made once per style: a report uses a few styles for thousands of texts. One cache serves one
// preparation or one painting.
class FontCache {
public:
    const MeasuredFont& operator()(const FontStyle& style);

private:
    std::map<std::tuple<QString, double, bool, bool, bool>, MeasuredFont> m_fonts;
};

} // namespace reports::engine
