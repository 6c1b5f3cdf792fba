/*
 * Works out where preview pages lie in pixels and which scale makes them fit a window.
 * layoutPreviewPages turns each page's millimetre size into pixels, groups consecutive pages into
 * rows of one or two, centres every row on the widest one and centres each page vertically within
 * its row. fittingScale works in millimetres through rowSizes and keeps the smallest scale that
 * any row allows. pagesIn and mostVisiblePage answer questions about a layout that has already
 * been built.
 */
#include "previewlayout.h"

#include <algorithm>
#include <cmath>

namespace reports::printing {

namespace {

// The lowest value fittingScale returns, and also what it returns with no pages, since the scale
// then stays at -1.
constexpr double SmallestScale = 0.05;

// A row's pages: their total width and greatest height, in millimetres.
struct RowSize {
    double width = 0;
    double height = 0;
    int pages = 0;
};

// Groups consecutive pages into rows of `perRow`; a new row starts at every multiple of it, so
// `perRow` must be at least 1 (callers clamp it first).
std::vector<RowSize> rowSizes(const std::vector<QSizeF>& pagesMm, int perRow) {
    std::vector<RowSize> rows;
    for (size_t i = 0; i < pagesMm.size(); ++i) {
        if (i % size_t(perRow) == 0) rows.emplace_back();
        RowSize& r = rows.back();
        r.width += pagesMm[i].width();
        r.height = std::max(r.height, pagesMm[i].height());
        ++r.pages;
    }
    return rows;
}

} // namespace

PreviewLayout layoutPreviewPages(const std::vector<QSizeF>& pagesMm, double pixelsPerMm, int perRow) {
    PreviewLayout out;
    // Any other count is clamped: 0 becomes 1 and 3 becomes 2.
    out.perRow = std::clamp(perRow, 1, 2);
    std::vector<QSize> sizes;
    sizes.reserve(pagesMm.size());
    // Every page gets at least one pixel in each direction, so a tiny page or scale still yields a
    // real rectangle.
    for (const QSizeF& mm : pagesMm)
        sizes.emplace_back(std::max(1, int(std::lround(mm.width() * pixelsPerMm))),
                           std::max(1, int(std::lround(mm.height() * pixelsPerMm))));
    // A row's width and height in pixels, gaps included in the width.
    const auto row = [&](size_t first) {
        // A row starts with its leading gap, and each page adds its width plus a trailing gap:
        // pages of 200 and 210 px make 12+200+12+210+12 = 446.
        QSize r(PreviewLayout::Gap, 0);
        for (size_t k = first; k < std::min(sizes.size(), first + size_t(out.perRow)); ++k)
            r = QSize(r.width() + sizes[k].width() + PreviewLayout::Gap,
                      std::max(r.height(), sizes[k].height()));
        return r;
    };
    int contentWidth = 0;
    for (size_t first = 0; first < sizes.size(); first += size_t(out.perRow))
        contentWidth = std::max(contentWidth, row(first).width());
    out.pages.reserve(sizes.size());
    int y = PreviewLayout::Gap;
    for (size_t first = 0; first < sizes.size(); first += size_t(out.perRow)) {
        const QSize r = row(first);
        // A narrower row is centred in the widest: content 446, a last row with one 200 px page
        // (r.width 224) starts at (446-224)/2+12 = 123.
        int x = (contentWidth - r.width()) / 2 + PreviewLayout::Gap;
        for (size_t k = first; k < std::min(sizes.size(), first + size_t(out.perRow)); ++k) {
            // Pages of one row stand on a common middle line.
            out.pages.emplace_back(QPoint(x, y + (r.height() - sizes[k].height()) / 2), sizes[k]);
            x += sizes[k].width() + PreviewLayout::Gap;
        }
        y += r.height() + PreviewLayout::Gap;
    }
    // With no pages the content is 0×0; otherwise `y` already holds the gap below the last row.
    out.content = QSize(contentWidth, sizes.empty() ? 0 : y);
    return out;
}

double fittingScale(const std::vector<QSizeF>& pagesMm, int perRow, int width, int height, bool wholePage) {
    double scale = -1;
    for (const RowSize& r : rowSizes(pagesMm, std::clamp(perRow, 1, 2))) {
        // The width left after the row's gaps, divided by its width in mm: 800 px across one 210
        // mm page gives (800-24)/210 ≈ 3.70 px/mm.
        double s = (width - (r.pages + 1) * PreviewLayout::Gap) / std::max(r.width, 1.0);
        if (wholePage) s = std::min(s, (height - 2 * PreviewLayout::Gap) / std::max(r.height, 1.0));
        // The smallest scale over all rows wins; -1 marks that no row has been seen yet.
        scale = scale < 0 ? s : std::min(scale, s);
    }
    return std::max(scale, SmallestScale);
}

std::vector<int> PreviewLayout::pagesIn(const QRect& area) const {
    std::vector<int> out;
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].intersects(area)) out.push_back(int(i));
    return out;
}

// Without any page meeting `area`, the result stays 0.
int PreviewLayout::mostVisiblePage(const QRect& area) const {
    int best = 0, bestHeight = -1;
    for (int page : pagesIn(area)) {
        const int height = pages[size_t(page)].intersected(area).height();
        const int first = page - page % perRow;
        // Visible heights are compared page by page but credited to the first page of their row,
        // so two pages side by side name the same row; on equal heights the earlier row wins.
        if (height > bestHeight || (height == bestHeight && first < best)) {
            best = first;
            bestHeight = height;
        }
    }
    return best;
}

} // namespace reports::printing
