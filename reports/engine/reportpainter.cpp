/*
 * Paints prepared report pages through one QPainter path. Item geometry is in millimetres: each
 * item is scaled to painter units by UnitsPerMm, and paintPage then scales the whole page from
 * units onto the target rectangle. A PaintState carried across one page's items sets a font or
 * text pen only when it changes. paintReport gives each sheet its own page layout and shares one
 * FontCache over all pages.
 */
#include "reportpainter.h"

#include "reporterror.h"
#include "textmetrics.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace reports::engine {

namespace {

// Millimetres per typographic point (1/72 inch): a 0.5 pt frame is about 0.176 mm.
constexpr double PointMm = 25.4 / 72.0;

QPen linePen(const Frame& f) {
    // Width goes from points to millimetres to units, at least 0.05 mm so a zero width still
    // shows; square caps carry each side's end over the corner.
    QPen pen(f.color, std::max(0.05, f.width * PointMm) * UnitsPerMm);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// Scales every coordinate of a millimetre rectangle to painter units.
QRectF units(const QRectF& mm) {
    return QRectF(mm.x() * UnitsPerMm, mm.y() * UnitsPerMm, mm.width() * UnitsPerMm,
                  mm.height() * UnitsPerMm);
}

// What the painter was last given, so that a page of many cells sets a font or a pen only when it
// changes (a preview records every change of every page).
struct PaintState {
    explicit PaintState(FontCache& cache) : fonts(cache) {}
    FontCache& fonts;
    // The font last set, compared by address, so an item given the same cache entry as the one
    // before needs no setFont.
    const MeasuredFont* font = nullptr;
    // Cleared whenever a line or frame pen replaces the text pen, so the next text sets its colour
    // again even if it is the same.
    bool textPen = false;
    QColor textColor;
};

// Paints the fill, then the text lines, then the frame sides over them.
void paintText(QPainter& p, const PreparedItem& it, PaintState& state) {
    const QRectF box = units(it.rect);
    if (it.fill.isValid()) p.fillRect(box, it.fill);
    if (!it.lines.isEmpty()) {
        const MeasuredFont& f = state.fonts(it.font);
        if (state.font != &f) {
            p.setFont(f.font);
            state.font = &f;
        }
        if (!state.textPen || state.textColor != it.color) {
            p.setPen(it.color);
            state.textPen = true;
            state.textColor = it.color;
        }
        const double lh = f.lineHeight * UnitsPerMm;
        const double pad = it.padding * UnitsPerMm;
        // Padding narrows the box only left and right; vertical room comes from the
        // quarter-millimetre offsets below.
        const QRectF inner = box.adjusted(pad, 0, -pad, 0);
        const double textHeight = lh * it.lines.size();
        // Top text starts a quarter millimetre below the box and bottom text ends as far above it;
        // centred text splits the spare height, which is negative when the text is taller than the
        // box.
        double y = inner.top() + 0.25 * UnitsPerMm;
        if (it.align & Qt::AlignBottom)
            y = inner.bottom() - 0.25 * UnitsPerMm - textHeight;
        else if (it.align & Qt::AlignVCenter)
            y = inner.top() + (inner.height() - textHeight) / 2;
        // Each line on its baseline, centred in its line's height; the box clips only a text that does
        // not fit it.
        const double baseline = (lh - (f.metrics.ascent() + f.metrics.descent())) / 2 + f.metrics.ascent();
        const Qt::Alignment h = it.align & Qt::AlignHorizontal_Mask;
        std::vector<double> widths;
        widths.reserve(size_t(it.lines.size()));
        // Clipping needs a save and restore, so it is used only when the lines are taller than the
        // box or one line is wider than the padded width, each with 1 unit of slack.
        bool clip = textHeight > box.height() + 1;
        for (const QString& line : it.lines) {
            widths.push_back(f.metrics.horizontalAdvance(line));
            if (widths.back() > inner.width() + 1) clip = true;
        }
        if (clip) {
            p.save();
            p.setClipRect(box);
        }
        // Each line is placed by its own width: in a 40-unit inner width a 30-unit line starts at
        // inner.right() - 30 when right-aligned and at inner.left() + 5 when centred.
        for (qsizetype i = 0; i < it.lines.size(); ++i) {
            const double w = widths[size_t(i)];
            double x = inner.left();
            if (h & Qt::AlignRight)
                x = inner.right() - w;
            else if (h & Qt::AlignHCenter)
                x = inner.left() + (inner.width() - w) / 2;
            p.drawText(QPointF(x, y + baseline), it.lines.at(i));
            y += lh;
        }
        if (clip) p.restore();
    }
    // Frame lines are drawn last so they lie over the text and fill.
    if (it.frame.any()) {
        p.setPen(linePen(it.frame));
        state.textPen = false;
        if (it.frame.left) p.drawLine(box.topLeft(), box.bottomLeft());
        if (it.frame.top) p.drawLine(box.topLeft(), box.topRight());
        if (it.frame.right) p.drawLine(box.topRight(), box.bottomRight());
        if (it.frame.bottom) p.drawLine(box.bottomLeft(), box.bottomRight());
    }
}

// A null image draws nothing; with keepAspect a 200 by 100 image in a 50 by 50 box becomes 50 by
// 25, centred with 12.5 above and below.
void paintPicture(QPainter& p, const PreparedItem& it) {
    if (it.image.isNull()) return;
    const QRectF box = units(it.rect);
    QRectF target = box;
    if (it.keepAspect) {
        QSizeF s = QSizeF(it.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(0, 0), s);
        target.moveCenter(box.center());
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, it.image);
}

} // namespace

// Uses a font cache that lives for this page only.
void paintPage(QPainter& p, const PreparedPage& page, const QRectF& target) {
    FontCache fonts;
    paintPage(p, page, target, fonts);
}

// After the translate, each scale factor is target size over page size in units: a 210 mm wide
// page into a 420-pixel target scales by 420 / (210 * UnitsPerMm).
void paintPage(QPainter& p, const PreparedPage& page, const QRectF& target, FontCache& fonts) {
    p.save();
    p.translate(target.topLeft());
    p.scale(target.width() / (page.size.width() * UnitsPerMm),
            target.height() / (page.size.height() * UnitsPerMm));
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintState state(fonts);
    for (const PreparedItem& it : page.items) {
        switch (it.kind) {
        case ObjectKind::Text:
            paintText(p, it, state);
            break;
        case ObjectKind::Line:
            p.setPen(linePen(it.frame));
            state.textPen = false;
            // A line's ends are millimetre points, scaled here by hand.
            p.drawLine(QLineF(it.line.p1() * UnitsPerMm, it.line.p2() * UnitsPerMm));
            break;
        case ObjectKind::Rect:
            p.setPen(linePen(it.frame));
            state.textPen = false;
            // The brush serves only this rectangle and is reset at once, so later items are not
            // filled.
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            p.drawRect(units(it.rect));
            p.setBrush(Qt::NoBrush);
            break;
        case ObjectKind::Picture:
            paintPicture(p, it);
            break;
        }
    }
    p.restore();
}

namespace {

// QPageSize is given in portrait form and the orientation carries the turn: a 297 by 210 page
// becomes a 210 by 297 size marked landscape, with no margins.
QPageLayout layoutOf(const PreparedPage& page) {
    const QSizeF s = page.size;
    const bool landscape = s.width() > s.height();
    const QPageSize size(landscape ? s.transposed() : s, QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

void paintReport(const PreparedReport& report, QPagedPaintDevice& device) {
    // An empty report leaves the device untouched and never begins the painter.
    if (report.pages.empty()) return;
    // Set before begin() so that the first sheet already has the first page's size.
    device.setPageLayout(layoutOf(report.pages.front()));
    FontCache fonts;
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("Принтер или файл не принял задание печати."));
    for (size_t i = 0; i < report.pages.size(); ++i) {
        const PreparedPage& page = report.pages[i];
        // Later sheets change the layout only when it differs from the device's current one, then
        // newPage starts the sheet with it.
        if (i > 0) {
            const QPageLayout layout = layoutOf(page);
            if (!layout.isEquivalentTo(device.pageLayout())) device.setPageLayout(layout);
            device.newPage();
        }
        const QPageLayout current = device.pageLayout();
        const QRect full = current.fullRectPixels(painter.device()->logicalDpiX());
        // The painter's origin is the paintable area's corner; the page is laid out from the paper's.
        const QRect paint = current.paintRectPixels(painter.device()->logicalDpiX());
        // If the paintable area starts 20 pixels in, the target starts at -20, so the page's
        // corner lands on the paper's corner.
        paintPage(painter, page, QRectF(full).translated(-paint.topLeft()), fonts);
    }
    painter.end();
}

} // namespace reports::engine
