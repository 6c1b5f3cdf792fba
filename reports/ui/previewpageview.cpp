/*
 * A scroll area that paints a prepared report's pages at the positions PreviewLayout gives them.
 * relayout is the hub: it applies a fit mode or the given scale, rebuilds the layout, sets the
 * scroll bar ranges, snaps the current page to its row and scrolls to it. Pages are painted into
 * images kept in a most-recently-used list for the current zoom and device pixel ratio, while very
 * large pages are painted straight into the viewport. m_scrolling stops scrollContentsBy from
 * choosing a new current page while the view scrolls itself. Each signal is emitted only when its
 * value actually changes.
 */
#include "previewpageview.h"

#include "reports/engine/reportpainter.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace reports::printing {

namespace {

// Shadows fall this many pixels down and right; paintEvent widens the exposed area up and left by
// it so that the shadows of neighbouring pages get repainted.
constexpr int ShadowOffset = 3;

} // namespace

PreviewPageView::PreviewPageView(const reports::engine::PreparedReport& report, QWidget* parent)
    : QAbstractScrollArea(parent), m_report(report) {
    setObjectName(QStringLiteral("pvPages"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    // m_fit starts as Page, so this scale is replaced by the fitted one; m_pixelsPerMm is still 0
    // here, so the first relayout counts as a zoom change.
    relayout(pixelsPerMmAtZoomOne());
}

double PreviewPageView::pixelsPerMmAtZoomOne() const {
    // 25.4 mm to the inch: at 96 dpi one millimetre is about 3.78 px.
    return logicalDpiY() / 25.4;
}

double PreviewPageView::zoom() const {
    return m_pixelsPerMm / pixelsPerMmAtZoomOne();
}

std::vector<QSizeF> PreviewPageView::pageSizes() const {
    std::vector<QSizeF> sizes;
    sizes.reserve(m_report.pages.size());
    for (const reports::engine::PreparedPage& page : m_report.pages)
        sizes.push_back(page.size);
    return sizes;
}

void PreviewPageView::setZoom(double zoom) {
    // m_fit is cleared before relayout so that the clamped scale is used as given rather than
    // refitted; fitChanged fires only when a fit mode actually ended.
    const Fit before = m_fit;
    m_fit = Fit::None;
    relayout(std::clamp(zoom, MinZoom, MaxZoom) * pixelsPerMmAtZoomOne());
    if (before != Fit::None) emit fitChanged(m_fit);
}

void PreviewPageView::setFit(Fit fit) {
    if (fit == m_fit) return;
    m_fit = fit;
    // The scale passed is only a placeholder, since relayout replaces it with the fit mode's
    // scale.
    relayout(m_pixelsPerMm);
    emit fitChanged(m_fit);
}

void PreviewPageView::setPagesPerRow(int pages) {
    pages = std::clamp(pages, 1, 2);
    if (pages == m_layout.perRow) return;
    // Stored in the layout before relayout, which reads the count from there.
    m_layout.perRow = pages;
    relayout(m_pixelsPerMm);
}

void PreviewPageView::relayout(double pixelsPerMm) {
    const std::vector<QSizeF> sizes = pageSizes();
    const int perRow = m_layout.perRow;
    if (m_fit != Fit::None) {
        // Fitted to the viewport without scroll bars; when the pages then run below it, to the width
        // that the vertical scroll bar leaves.
        const QSize room = maximumViewportSize();
        const bool whole = m_fit == Fit::Page;
        pixelsPerMm = fittingScale(sizes, perRow, room.width(), room.height(), whole);
        // If the fitted pages run below the viewport, a vertical bar will appear, so the fit is
        // redone on the width left beside it.
        if (layoutPreviewPages(sizes, pixelsPerMm, perRow).content.height() > room.height()) {
            const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
            pixelsPerMm = fittingScale(sizes, perRow, room.width() - bar, room.height(), whole);
        }
        pixelsPerMm =
            std::clamp(pixelsPerMm, MinZoom * pixelsPerMmAtZoomOne(), MaxZoom * pixelsPerMmAtZoomOne());
    }
    // The kept images are dropped only when the scale really changes, so switching between one and
    // two pages to a row reuses them.
    const bool zoomed = !qFuzzyCompare(pixelsPerMm, m_pixelsPerMm);
    m_pixelsPerMm = pixelsPerMm;
    m_layout = layoutPreviewPages(sizes, pixelsPerMm, perRow);
    if (zoomed) dropKept();
    const QSize view = viewport()->size();
    m_scrolling = true; // a range that shrinks moves the bars: the current page stays what it was
    horizontalScrollBar()->setRange(0, std::max(0, m_layout.content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, m_layout.content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    m_scrolling = false;
    // The current page moves to the first of its row: page 5 with two to a row becomes 4.
    const int current = m_current - m_current % perRow;
    const bool moved = current != m_current;
    m_current = current;
    scrollToCurrent();
    viewport()->update();
    if (zoomed) emit zoomChanged(zoom());
    if (moved) emit currentPageChanged(m_current);
}

void PreviewPageView::setCurrentPage(int page) {
    if (m_layout.pages.empty()) return;
    // Clamped and snapped to its row: page 7 of six pages, two to a row, becomes 5 and then 4.
    page = std::clamp(page, 0, pageCount() - 1);
    page -= page % m_layout.perRow;
    const bool changed = page != m_current;
    m_current = page;
    // It scrolls even when the page is unchanged, bringing a page that was scrolled away back into
    // view.
    scrollToCurrent();
    if (changed) emit currentPageChanged(m_current);
}

void PreviewPageView::scrollToCurrent() {
    if (m_layout.pages.empty()) return;
    // The top of the current page's row just under the viewport's top edge.
    int top = m_layout.pages[size_t(m_current)].top();
    // Pages in a row are centred vertically, so the tallest has the smallest top; that one decides
    // where the row begins.
    for (int k = m_current; k < std::min(pageCount(), m_current + m_layout.perRow); ++k)
        top = std::min(top, m_layout.pages[size_t(k)].top());
    m_scrolling = true;
    // A row's top lands one gap below the viewport's top edge; QScrollBar limits the value to its
    // range near the end.
    verticalScrollBar()->setValue(top - PreviewLayout::Gap);
    m_scrolling = false;
}

QPoint PreviewPageView::contentOffset() const {
    const QSize view = viewport()->size();
    // Along each axis, content smaller than the viewport is centred; otherwise the scroll bar's
    // value shifts it.
    const int x = m_layout.content.width() < view.width() ? (view.width() - m_layout.content.width()) / 2
                                                          : -horizontalScrollBar()->value();
    const int y = m_layout.content.height() < view.height() ? (view.height() - m_layout.content.height()) / 2
                                                            : -verticalScrollBar()->value();
    return {x, y};
}

QRect PreviewPageView::pageRect(int page) const {
    // A page outside the layout gives an empty rectangle.
    if (page < 0 || page >= int(m_layout.pages.size())) return {};
    return m_layout.pages[size_t(page)].translated(contentOffset());
}

const QImage& PreviewPageView::pageImage(int page) {
    const qreal ratio = devicePixelRatioF();
    // A different device pixel ratio, as on moving to another screen, makes every kept image the
    // wrong resolution.
    if (ratio != m_keptRatio) {
        dropKept();
        m_keptRatio = ratio;
    }
    const auto found = std::ranges::find(m_kept, page, &KeptPage::page);
    if (found != m_kept.end()) {
        // A found image moves to the front, so the list's back is always the least recently shown
        // page.
        m_kept.splice(m_kept.begin(), m_kept, found);
        return m_kept.front().image;
    }
    const QSize size = m_layout.pages[size_t(page)].size();
    // The image holds device pixels and carries the ratio, so drawImage into the logical rectangle
    // shows it sharp.
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        // The painter lives in its own scope so that it has ended before the image is moved into
        // the list.
        QPainter p(&image);
        reports::engine::paintPage(p, m_report.pages[size_t(page)], QRectF(QPointF(0, 0), QSizeF(size)),
                                   m_fonts);
    }
    ++m_pagesDrawn;
    m_keptPixels += qint64(image.width()) * image.height();
    m_kept.push_front({page, std::move(image)});
    // The oldest images are evicted while either limit is exceeded, but the page just drawn always
    // stays, since a reference to it is returned.
    while (m_kept.size() > 1 && (m_kept.size() > size_t(KeptPages) || m_keptPixels > KeptPixels)) {
        m_keptPixels -= qint64(m_kept.back().image.width()) * m_kept.back().image.height();
        m_kept.pop_back();
    }
    return m_kept.front().image;
}

void PreviewPageView::dropKept() {
    m_kept.clear();
    m_keptPixels = 0;
}

void PreviewPageView::paintStraight(QPainter& p, int page, const QRect& target, const QRect& exposed) {
    p.save();
    // Only the exposed part of the page is painted; the fill still covers the whole target, within
    // the clip.
    p.setClipRect(target.intersected(exposed));
    p.fillRect(target, Qt::white);
    reports::engine::paintPage(p, m_report.pages[size_t(page)], QRectF(target), m_fonts);
    p.restore();
    ++m_pagesDrawn;
}

void PreviewPageView::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QPoint offset = contentOffset();
    // The exposed rectangle in content coordinates, so it can be tested against the layout.
    const QRect area = event->rect().translated(-offset).adjusted(-ShadowOffset, -ShadowOffset, 0, 0);
    const QColor shadow = palette().color(QPalette::Shadow);
    for (int page : m_layout.pagesIn(area)) {
        const QRect r = m_layout.pages[size_t(page)].translated(offset);
        QColor soft = shadow;
        soft.setAlpha(90);
        p.fillRect(r.translated(ShadowOffset, ShadowOffset), soft);
        // A page just above or left of the exposed part may show only its shadow.
        if (!r.intersects(event->rect())) continue;
        const QSize pixels = r.size() * devicePixelRatioF();
        // The product is taken in 64 bits. For example, an A4 page at zoom 8 and 96 dpi is about
        // 6350×8980 ≈ 57 million pixels, above the limit, so it is painted straight.
        if (qint64(pixels.width()) * pixels.height() > LargestKeptPage)
            paintStraight(p, page, r, event->rect());
        else
            p.drawImage(r, pageImage(page));
        p.setPen(shadow);
        // Shrunk by one pixel because a one-pixel pen draws the rectangle's right and bottom edges
        // one pixel outside it.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void PreviewPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Resizing refits in a fit mode, and sets new scroll ranges in every case.
    relayout(m_pixelsPerMm);
}

void PreviewPageView::scrollContentsBy(int, int) {
    // The whole viewport is repainted instead of scrolling pixels, since content offsets and
    // centring can change together.
    viewport()->update();
    if (m_scrolling || m_layout.pages.empty()) return;
    // The viewport, moved into content coordinates, decides the row most in view.
    const int page = m_layout.mostVisiblePage(viewport()->rect().translated(-contentOffset()));
    if (page != m_current) {
        m_current = page;
        emit currentPageChanged(m_current);
    }
}

void PreviewPageView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    // A wheel turned sideways (delta 0) neither zooms nor scrolls, but is still taken.
    if (delta > 0)
        zoomIn();
    else if (delta < 0)
        zoomOut();
    event->accept();
}

void PreviewPageView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown:
        // Steps a whole row; setCurrentPage clamps a step past either end to the first or last
        // row.
        setCurrentPage(m_current + m_layout.perRow);
        break;
    case Qt::Key_PageUp:
        setCurrentPage(m_current - m_layout.perRow);
        break;
    case Qt::Key_Home:
        setCurrentPage(0);
        break;
    case Qt::Key_End:
        setCurrentPage(pageCount() - 1);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace reports::printing
