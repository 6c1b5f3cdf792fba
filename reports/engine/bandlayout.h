#pragma once

#include "preparedreport.h"
#include "reporttemplate.h"

#include <vector>

namespace reports::engine {

// A band's objects with their final texts and places, relative to the band's top left corner.
struct LaidBand {
    double height = 0;
    std::vector<PreparedItem> items;
};

// Places a band's items once its growing texts are measured: items[i] is band.objects[i], and
// growth[i] the millimetres its box grows by. An object below a grown one (overlapping it across) moves
// down by that growth, in order from the top, so a chain of growing cells pushes down what is under
// them; the band grows by as much as its lowest object went down. An object that reached the band's
// bottom edge goes with it (a box stretches to the new bottom, a flat line moves down to it), so the
// frames of one row stay aligned. A line item runs from its rectangle's top left to its bottom right.
LaidBand arrangeBand(const Band& band, std::vector<PreparedItem> items, const std::vector<double>& growth);

} // namespace reports::engine
