/*
 * Draws one image centred in the widget, with pictureRect computing its size and position for the
 * widget's current size.
 */
#include "imageview.h"

#include <QPainter>

namespace pictures {

TImageView::TImageView(bool stretch, QWidget* parent) : QWidget(parent), m_stretch(stretch) {
    setMinimumSize(16, 16);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TImageView::setImage(const QImage& image) {
    m_image = image;
    update();
}

// Example: a 400×200 image in a 100×100 area scales to 100×50 at (0, 25); a 50×25 image stays as
// it is unless stretched, and then also becomes 100×50.
QRect TImageView::pictureRect(const QSize& area) const {
    if (m_image.isNull() || area.isEmpty()) return QRect();
    // The device-independent size takes the image's pixel ratio into account.
    QSize size = m_image.deviceIndependentSize().toSize();
    if (m_stretch || size.width() > area.width() || size.height() > area.height())
        size.scale(area, Qt::KeepAspectRatio);
    return QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

void TImageView::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(size()), m_image);
}

} // namespace pictures
