/*
 * Computes where a band's objects land once their texts have grown. Objects are visited from the
 * top down, and each one takes the largest shift that any earlier object above it and overlapping
 * it across pushes down. The band's height then grows by how far the lowest edge moved. Rectangles
 * are rebuilt from the design rectangles plus shift and growth, and objects that touch the bottom
 * follow the new height.
 */
#include "bandlayout.h"

#include <algorithm>

namespace reports::engine {

namespace {

// Tolerance in millimetres for comparing edges. A top equal to the bottom of the object above
// counts as below it, and two boxes that only share a vertical edge do not count as overlapping
// across.
constexpr double Eps = 0.001;

} // namespace

LaidBand arrangeBand(const Band& band, std::vector<PreparedItem> items, const std::vector<double>& growth) {
    LaidBand out;
    out.items = std::move(items);
    const size_t n = band.objects.size();
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    // A stable sort by top edge means every object above a given one is visited before it, so its
    // shift is already final when it is read. Objects with equal tops keep band order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return band.objects[a].rect.top() < band.objects[b].rect.top();
    });
    std::vector<double> shift(n, 0.0);
    double designBottom = 0, finalBottom = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = order[k];
        const QRectF& r = band.objects[i].rect;
        for (size_t m = 0; m < k; ++m) {
            const size_t j = order[m];
            const QRectF& a = band.objects[j].rect;
            const bool below = a.bottom() <= r.top() + Eps;
            const bool across = a.left() < r.right() - Eps && r.left() < a.right() - Eps;
            // Shifts add up along a chain. If A grows by 5, B under A moves 5. If B itself grows
            // by 3, C under B moves 5 + 3 = 8.
            if (below && across) shift[i] = std::max(shift[i], shift[j] + growth[j]);
        }
        designBottom = std::max(designBottom, r.bottom());
        finalBottom = std::max(finalBottom, r.bottom() + shift[i] + growth[i]);
    }
    // Example: a band 20 high whose lowest object ended at 18 and now ends at 25 becomes 27 high.
    // If nothing moved past its design bottom, the height stays unchanged.
    out.height = band.height + std::max(0.0, finalBottom - std::max(designBottom, 0.0));
    for (size_t i = 0; i < n; ++i) {
        const QRectF& r = band.objects[i].rect;
        PreparedItem& it = out.items[i];
        it.rect = QRectF(r.x(), r.y() + shift[i], r.width(), r.height() + growth[i]);
        // Only objects whose design bottom reached the band's height are pinned to the new bottom.
        // A band of height 0 pins nothing.
        if (r.bottom() >= band.height - Eps && band.height > 0) {
            if (r.height() < Eps)
                it.rect.moveTop(out.height - r.height());
            else
                it.rect.setBottom(out.height);
        }
        if (it.kind == ObjectKind::Line) it.line = QLineF(it.rect.topLeft(), it.rect.bottomRight());
    }
    return out;
}

} // namespace reports::engine
