#pragma once

#include "reporttemplate.h"

#include <QFont>
#include <QStringList>

namespace reports::engine {

// Text is measured and painted in one fixed coordinate system, hundredths of a millimetre, with fonts
// sized in it, so the lines broken while preparing are the lines painted on any device.
constexpr double UnitsPerMm = 100.0;

// The font of a text object, sized in the coordinate system above (points → hundredths of a millimetre),
// with hinting and kerning off so widths do not depend on the device.
QFont makeFont(const FontStyle& style);
// Height of one line of the font, in millimetres.
double lineHeight(const FontStyle& style);
double lineHeight(const QFont& font);
// The lines of a text in a box of that width (millimetres): paragraphs at line feeds, broken between
// words when wrapping (a word longer than the width is broken inside).
QStringList breakLines(const QString& text, const FontStyle& style, double width, bool wrap);
// The same with the font already made (makeFont), for a caller that breaks many texts in one font.
QStringList breakLines(const QString& text, const QFont& font, double width, bool wrap);

} // namespace reports::engine
