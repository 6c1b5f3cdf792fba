#include "textmetrics.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace reports::engine {

QFont makeFont(const FontStyle& style) {
    QFont f(style.family);
    f.setPixelSize(std::max(1, int(std::lround(style.size * 25.4 / 72.0 * UnitsPerMm))));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::ForceOutline);
    f.setKerning(false);
    return f;
}

double lineHeight(const FontStyle& style) {
    return lineHeight(makeFont(style));
}

double lineHeight(const QFont& font) {
    return QFontMetricsF(font).lineSpacing() / UnitsPerMm;
}

QStringList breakLines(const QString& text, const FontStyle& style, double width, bool wrap) {
    return breakLines(text, makeFont(style), width, wrap);
}

QStringList breakLines(const QString& text, const QFont& font, double width, bool wrap) {
    QStringList lines;
    const QStringList paragraphs =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    if (!wrap) return paragraphs;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : paragraphs) {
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
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace reports::engine
