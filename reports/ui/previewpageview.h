#pragma once

#include "previewlayout.h"

#include "reports/engine/preparedreport.h"
#include "reports/engine/textmetrics.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <list>

class QPainter;

namespace reports::printing {

// The pages of a prepared report, one under the other (or two side by side) on a grey desk, scrolled
// in a viewport. A page is painted into a picture only when it comes into view, through the engine's
// painting path; the pictures of the last pages shown are kept at the current zoom (a bounded number and
// size), so a report of hundreds of pages opens as fast as one of a single page.
//
// Keys: PgUp/PgDn the previous/next page (or pair of pages), Home/End the first/last; Ctrl+wheel zooms.
class PreviewPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Fit { None, Width, Page };
    static constexpr double MinZoom = 0.1;
    static constexpr double MaxZoom = 8.0;
    static constexpr double ZoomStep = 1.25;
    // How many drawn pages are kept, and how many device pixels they may hold together (4 bytes each).
    static constexpr int KeptPages = 24;
    static constexpr qint64 KeptPixels = 32'000'000;
    // A page larger than this at a great zoom is painted straight into the window, the part in view only.
    static constexpr qint64 LargestKeptPage = 12'000'000;

    // The report must outlive the view.
    explicit PreviewPageView(const reports::engine::PreparedReport& report, QWidget* parent = nullptr);

    int pageCount() const { return int(m_report.pages.size()); }
    // The page shown first (from 0): the one navigated to, or after scrolling the row most in view.
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);

    // 1 is the page in its real size on the screen (the screen's logical resolution).
    double zoom() const;
    // Sets the zoom (clamped to MinZoom..MaxZoom) and ends a fit mode.
    void setZoom(double zoom);
    void zoomIn() { setZoom(zoom() * ZoomStep); }
    void zoomOut() { setZoom(zoom() / ZoomStep); }
    // A fit mode keeps the zoom fitting the window's width or the whole page as the window changes.
    Fit fit() const { return m_fit; }
    void setFit(Fit fit);
    // 1: one page to a row; 2: two pages side by side.
    int pagesPerRow() const { return m_layout.perRow; }
    void setPagesPerRow(int pages);

    // A page's rectangle in the viewport's coordinates (it may lie outside the viewport).
    QRect pageRect(int page) const;
    // How many times a page has been painted since the view was made: the pages in view, and again after
    // a zoom change or once dropped from the kept ones (at a great zoom, at every paint). For tests and
    // measurement.
    int pagesDrawn() const { return m_pagesDrawn; }

signals:
    void currentPageChanged(int page);
    void zoomChanged(double zoom);
    void fitChanged(reports::printing::PreviewPageView::Fit fit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double pixelsPerMmAtZoomOne() const;
    std::vector<QSizeF> pageSizes() const;
    // Lays the pages out anew at `pixelsPerMm` (or the fit mode's scale), keeping the current page in view.
    void relayout(double pixelsPerMm);
    void scrollToCurrent();
    // Where the content's origin lies in the viewport: centred when it is narrower or lower.
    QPoint contentOffset() const;
    const QImage& pageImage(int page);
    void dropKept();
    void paintStraight(QPainter& painter, int page, const QRect& target, const QRect& exposed);

    struct KeptPage {
        int page;
        QImage image;
    };

    const reports::engine::PreparedReport& m_report;
    reports::engine::FontCache m_fonts;
    PreviewLayout m_layout;
    double m_pixelsPerMm = 0;
    Fit m_fit = Fit::Page;
    int m_current = 0;
    bool m_scrolling = false;   // the view scrolls itself to the current page
    std::list<KeptPage> m_kept; // most recently shown first
    qint64 m_keptPixels = 0;
    qreal m_keptRatio = 0; // the device pixels per pixel they were drawn at
    int m_pagesDrawn = 0;
};

} // namespace reports::printing
