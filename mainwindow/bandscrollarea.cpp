#include "bandscrollarea.h"

#include <QScrollBar>
#include <algorithm>

namespace mainwindow {

TBandScrollArea::TBandScrollArea(QWidget* band, int height, QWidget* parent)
    : QScrollArea(parent), m_height(height) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Never lower than the content needs, whatever the fonts.
    m_height = std::max(height, band->minimumSizeHint().height());
    band->setFixedHeight(m_height);
    setWidget(band);
    setFixedHeight(m_height);
    // The band's width is its own business: the window may be narrower.
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Only the band's fields take the focus: Tab and a new order's first field never stop on the frame.
    setFocusPolicy(Qt::NoFocus);
}

void TBandScrollArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    fitHeight();
}

void TBandScrollArea::fitHeight() {
    const bool scrolls = widget() && width() < widget()->minimumSizeHint().width();
    const int h = m_height + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0);
    if (height() != h) setFixedHeight(h);
}

} // namespace mainwindow
