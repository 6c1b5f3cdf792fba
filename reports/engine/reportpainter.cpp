#include "reportpainter.h"

#include "reporterror.h"
#include "textmetrics.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace reports::engine {

namespace {

constexpr double PointMm = 25.4 / 72.0;

QPen linePen(const Frame& f) {
    QPen pen(f.color, std::max(0.05, f.width * PointMm) * UnitsPerMm);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

QRectF units(const QRectF& mm) {
    return QRectF(mm.x() * UnitsPerMm, mm.y() * UnitsPerMm, mm.width() * UnitsPerMm,
                  mm.height() * UnitsPerMm);
}

void paintText(QPainter& p, const PreparedItem& it) {
    const QRectF box = units(it.rect);
    if (it.fill.isValid()) p.fillRect(box, it.fill);
    if (!it.lines.isEmpty()) {
        const QFont font = makeFont(it.font);
        p.setFont(font);
        p.setPen(it.color);
        const double lh = lineHeight(it.font) * UnitsPerMm;
        const double pad = it.padding * UnitsPerMm;
        const QRectF inner = box.adjusted(pad, 0, -pad, 0);
        const double textHeight = lh * it.lines.size();
        double y = inner.top() + 0.25 * UnitsPerMm;
        if (it.align & Qt::AlignBottom)
            y = inner.bottom() - 0.25 * UnitsPerMm - textHeight;
        else if (it.align & Qt::AlignVCenter)
            y = inner.top() + (inner.height() - textHeight) / 2;
        p.save();
        p.setClipRect(box);
        const Qt::Alignment h = it.align & Qt::AlignHorizontal_Mask;
        for (const QString& line : it.lines) {
            p.drawText(QRectF(inner.left(), y, inner.width(), lh),
                       int(h | Qt::AlignVCenter | Qt::TextDontClip), line);
            y += lh;
        }
        p.restore();
    }
    if (it.frame.any()) {
        p.setPen(linePen(it.frame));
        if (it.frame.left) p.drawLine(box.topLeft(), box.bottomLeft());
        if (it.frame.top) p.drawLine(box.topLeft(), box.topRight());
        if (it.frame.right) p.drawLine(box.topRight(), box.bottomRight());
        if (it.frame.bottom) p.drawLine(box.bottomLeft(), box.bottomRight());
    }
}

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

void paintPage(QPainter& p, const PreparedPage& page, const QRectF& target) {
    p.save();
    p.translate(target.topLeft());
    p.scale(target.width() / (page.size.width() * UnitsPerMm),
            target.height() / (page.size.height() * UnitsPerMm));
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const PreparedItem& it : page.items) {
        switch (it.kind) {
        case ObjectKind::Text:
            paintText(p, it);
            break;
        case ObjectKind::Line:
            p.setPen(linePen(it.frame));
            p.drawLine(QLineF(it.line.p1() * UnitsPerMm, it.line.p2() * UnitsPerMm));
            break;
        case ObjectKind::Rect:
            p.setPen(linePen(it.frame));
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

QPageLayout layoutOf(const PreparedPage& page) {
    const QSizeF s = page.size;
    const bool landscape = s.width() > s.height();
    const QPageSize size(landscape ? s.transposed() : s, QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

void paintReport(const PreparedReport& report, QPagedPaintDevice& device) {
    if (report.pages.empty()) return;
    device.setPageLayout(layoutOf(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("Принтер или файл не принял задание печати."));
    for (size_t i = 0; i < report.pages.size(); ++i) {
        const PreparedPage& page = report.pages[i];
        if (i > 0) {
            const QPageLayout layout = layoutOf(page);
            if (!layout.isEquivalentTo(device.pageLayout())) device.setPageLayout(layout);
            device.newPage();
        }
        const QPageLayout current = device.pageLayout();
        const QRect full = current.fullRectPixels(painter.device()->logicalDpiX());
        // The painter's origin is the paintable area's corner; the page is laid out from the paper's.
        const QRect paint = current.paintRectPixels(painter.device()->logicalDpiX());
        paintPage(painter, page, QRectF(full).translated(-paint.topLeft()));
    }
    painter.end();
}

} // namespace reports::engine
