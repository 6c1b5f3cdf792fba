/*
 * Turns a prepared report into comparable text and finds its items by name. dump writes one line
 * per page with its number and size, then one indented line per item: kind, name, any tag, its
 * geometry, and for texts and pictures their style and content. Lengths have two decimals, so two
 * layouts compare as plain strings.
 */
#include "preparedreport.h"

namespace reports::engine {

namespace {

// Fixed two decimals, for example 3 gives "3.00".
QString mm(double v) {
    return QString::number(v, 'f', 2);
}

// Set sides in the fixed order L, T, R, B; a frame on the left and bottom gives "LB".
QString sides(const Frame& f) {
    QString s;
    if (f.left) s += QLatin1Char('L');
    if (f.top) s += QLatin1Char('T');
    if (f.right) s += QLatin1Char('R');
    if (f.bottom) s += QLatin1Char('B');
    return s;
}

// Only right or horizontal centre is named, right winning if both bits are set; any other
// alignment gives an empty string, which dump leaves out.
QString alignment(Qt::Alignment a) {
    QString h = a & Qt::AlignRight ? QStringLiteral("right")
                                   : (a & Qt::AlignHCenter ? QStringLiteral("center") : QString());
    return h;
}

} // namespace

QString PreparedReport::dump() const {
    QString out;
    for (size_t p = 0; p < pages.size(); ++p) {
        const PreparedPage& page = pages[p];
        out +=
            QStringLiteral("page %1 %2x%3\n").arg(p + 1).arg(mm(page.size.width()), mm(page.size.height()));
        for (const PreparedItem& it : page.items) {
            QString line = QStringLiteral("  %1 %2").arg(objectKindName(it.kind), it.name);
            if (!it.tag.isEmpty()) line += QStringLiteral(" tag=%1").arg(it.tag);
            // Lines show both ends as x1,y1-x2,y2; every other kind shows its top left corner and
            // size.
            if (it.kind == ObjectKind::Line) {
                line += QStringLiteral(" %1,%2-%3,%4")
                            .arg(mm(it.line.x1()), mm(it.line.y1()), mm(it.line.x2()), mm(it.line.y2()));
            } else {
                line += QStringLiteral(" %1,%2 %3x%4")
                            .arg(mm(it.rect.x()), mm(it.rect.y()), mm(it.rect.width()), mm(it.rect.height()));
            }
            if (it.kind == ObjectKind::Text) {
                if (it.frame.any()) line += QStringLiteral(" frame=") + sides(it.frame);
                const QString a = alignment(it.align);
                if (!a.isEmpty()) line += QStringLiteral(" ") + a;
                if (it.font.bold) line += QStringLiteral(" bold");
                // The size is shown only when fitting shrank the font.
                if (it.shrunk) line += QStringLiteral(" size=%1").arg(it.font.size);
                // Text lines are joined with '|' so a text of several lines stays on one dump
                // line.
                line += QStringLiteral(" \"%1\"").arg(it.lines.join(QLatin1Char('|')));
            } else if (it.kind == ObjectKind::Picture) {
                line += it.image.isNull()
                            ? QStringLiteral(" empty")
                            : QStringLiteral(" image %1x%2").arg(it.image.width()).arg(it.image.height());
            }
            out += line + QLatin1Char('\n');
        }
    }
    return out;
}

std::vector<const PreparedItem*> PreparedReport::items(const QString& name) const {
    std::vector<const PreparedItem*> found;
    for (const PreparedPage& p : pages)
        for (const PreparedItem& it : p.items)
            if (it.name == name) found.push_back(&it);
    return found;
}

} // namespace reports::engine
