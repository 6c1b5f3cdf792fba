/*
 * Keeps the flowing bands' cursor and bottom limit for one sheet; startSheet must run before top
 * or breaksBefore, and footerTop also places the page footer.
 */
#include "pagespace.h"

namespace reports::engine {

namespace {

constexpr double Eps = 0.001;

} // namespace

void PageSpace::startSheet(const TemplatePage& page, double footerHeight) {
    m_y = page.margins.top();
    m_limit = footerTop(page, footerHeight);
    m_empty = true;
}

bool PageSpace::breaksBefore(double height, bool newPage) const {
    // Eps lets a band ending within a thousandth of a millimetre past the limit still fit despite
    // rounding.
    return !m_empty && (newPage || m_y + height > m_limit + Eps);
}

double PageSpace::footerTop(const TemplatePage& page, double footerHeight) {
    return page.size.height() - page.margins.bottom() - footerHeight;
}

} // namespace reports::engine
