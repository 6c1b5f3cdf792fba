/*
 * Makes fonts that measure the same on every device, breaks text into lines with them, and caches
 * one measured font per style. FontCache builds each font through makeFont and measures it once.
 * breakLines takes that QFont and a width in millimetres, which it converts to the hundredths of a
 * millimetre the font is sized in.
 */
#include "textmetrics.h"

#include <QTextLayout>
#include <cmath>

namespace reports::engine {

QFont makeFont(const FontStyle& style) {
    QFont f(style.family);
    // Points become millimetres (25.4 / 72) and then units: a 10-point style gives round(10 ×
    // 0.3528 × 100) = 353 pixels. The floor of 1 keeps a tiny size a usable font.
    f.setPixelSize(std::max(1, int(std::lround(style.size * 25.4 / 72.0 * UnitsPerMm))));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::ForceOutline);
    f.setKerning(false);
    return f;
}

QStringList breakLines(const QString& text, const QFont& font, double width, bool wrap) {
    QStringList lines;
    const QStringList paragraphs =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    // Without wrapping, each paragraph stays one line however wide it is.
    if (!wrap) return paragraphs;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : paragraphs) {
        // An empty paragraph is kept as a blank line, so consecutive line feeds still add height.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1.0, width * UnitsPerMm));
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // Trailing blanks at a break are dropped, so a line's width does not count the space
            // it ended at.
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    return lines;
}

const MeasuredFont& FontCache::operator()(const FontStyle& style) {
    const auto key = std::make_tuple(style.family, style.size, style.bold, style.italic, style.underline);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        const QFont font = makeFont(style);
        const QFontMetricsF metrics(font);
        // std::map keeps its elements in place, so returned references stay valid while later
        // styles are added.
        it = m_fonts.emplace(key, MeasuredFont{font, metrics, metrics.lineSpacing() / UnitsPerMm}).first;
    }
    return it->second;
}

} // namespace reports::engine
