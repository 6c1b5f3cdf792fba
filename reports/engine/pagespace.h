#pragma once

#include "reporttemplate.h"

namespace reports::engine {

// The room left on the sheet being filled: where the next band goes, and when a band must start the
// next sheet instead. Lengths in millimetres from the paper's top.
class PageSpace {
public:
    // A new, empty sheet of `page`: the bands flow from its top margin down to its bottom margin less the
    // page footer's height.
    void startSheet(const TemplatePage& page, double footerHeight);

    double top() const { return m_y; }

    // Whether a flowing band of that height starts the next sheet: when it asks for a new page or does
    // not fit, unless no flowing band stands on this sheet yet (so a band taller than a sheet gets a
    // sheet of its own instead of breaking without end, and a band that asks for a new page at the top
    // of one leaves no empty sheet).
    bool breaksBefore(double height, bool newPage) const;

    // A band printed where the sheet needs it (page header, repeated headers): it takes its room, and
    // the sheet still counts as empty for the flowing bands.
    void takeFixed(double height) { m_y += height; }
    void takeFlowing(double height) {
        m_y += height;
        m_empty = false;
    }

    // The top of a page footer of that height: it stands on the bottom margin.
    static double footerTop(const TemplatePage& page, double footerHeight);

private:
    double m_y = 0, m_limit = 0;
    bool m_empty = true;
};

} // namespace reports::engine
