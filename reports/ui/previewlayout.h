#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>
#include <vector>

namespace reports::printing {

// Where the pages of a preview lie in the view's content, in pixels: top to bottom, one or two to a row
// (two: side by side, the first page of a pair on the left), each row centred on the widest one, with a gap
// around every page.
struct PreviewLayout {
    static constexpr int Gap = 12;

    std::vector<QRect> pages;
    QSize content; // the whole content, gaps included
    int perRow = 1;

    // The pages whose rectangles meet `area`, in order.
    std::vector<int> pagesIn(const QRect& area) const;
    // The first page of the row that covers most of `area`'s height (the earlier on a tie); 0 without pages.
    int mostVisiblePage(const QRect& area) const;
};

// Lays out pages of these sizes (millimetres) at `pixelsPerMm`, `perRow` (1 or 2) to a row.
PreviewLayout layoutPreviewPages(const std::vector<QSizeF>& pagesMm, double pixelsPerMm, int perRow);

// The greatest pixels per millimetre at which every row fits `width` (fit width), and also `height` when
// `wholePage` (fit page); at least a small positive scale.
double fittingScale(const std::vector<QSizeF>& pagesMm, int perRow, int width, int height, bool wholePage);

} // namespace reports::printing
