#include "textfit.h"

#include <algorithm>

namespace reports::engine {

namespace {

constexpr double Eps = 0.001;

double innerWidth(const ReportObject& o) {
    return o.rect.width() - 2 * o.padding;
}

} // namespace

double TextFit::fit(PreparedItem& it, const ReportObject& o, const QString& text) {
    it.lines = linesOf(o, text);
    if (o.shrinkTo > 0) shrinkToFit(it, text, innerWidth(o), o);
    if (!o.grow) return 0;
    const double need = it.lines.size() * m_fonts(it.font).lineHeight + TextVerticalRoom;
    return std::max(0.0, need - o.rect.height());
}

const MeasuredFont& TextFit::fontOf(const ReportObject& o) {
    auto it = m_objectFonts.constFind(&o);
    if (it == m_objectFonts.cend()) it = m_objectFonts.insert(&o, &m_fonts(o.font));
    return **it;
}

const QStringList& TextFit::linesOf(const ReportObject& o, const QString& text) {
    QHash<QString, QStringList>& known = m_lines[&o];
    auto it = known.constFind(text);
    if (it == known.cend()) it = known.insert(text, breakLines(text, fontOf(o).font, innerWidth(o), o.wrap));
    return *it;
}

// Whether the lines fit the object's box at the item's font: their height, and when the text does not
// wrap, the longest line's width.
bool TextFit::fitsBox(const PreparedItem& it, double width, const ReportObject& o) {
    const MeasuredFont& f = m_fonts(it.font);
    if (it.lines.size() * f.lineHeight + TextVerticalRoom > o.rect.height() + Eps) return false;
    if (o.wrap) return true;
    for (const QString& line : it.lines)
        if (f.metrics.horizontalAdvance(line) / UnitsPerMm > width + Eps) return false;
    return true;
}

// At most one step per half point between the two sizes, whatever sizes the object was given.
void TextFit::shrinkToFit(PreparedItem& it, const QString& text, double width, const ReportObject& o) {
    const double room = (it.font.size - o.shrinkTo + Eps) / 0.5;
    const int steps = room > 0 ? int(std::min(room, 2 * reports::engine::limits::MaxFontSize)) : 0;
    for (int step = 0; step < steps && !fitsBox(it, width, o); ++step) {
        it.font.size -= 0.5;
        it.shrunk = true;
        it.lines = breakLines(text, m_fonts(it.font).font, width, o.wrap);
    }
}

} // namespace reports::engine
