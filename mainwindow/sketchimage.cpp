/*
 * Holds one image and paints it as large as fits, centred and in its own proportions; the
 * translucent background lets the parent show around it.
 */
#include "sketchimage.h"

#include <QPainter>

namespace mainwindow {

TSketchImage::TSketchImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(16, 16);
}

void TSketchImage::setPicture(const QImage& picture) {
    m_picture = picture;
    update();
}

void TSketchImage::paintEvent(QPaintEvent*) {
    if (m_picture.isNull() || size().isEmpty()) return;
    QSize fitted = m_picture.deviceIndependentSize().toSize();
    // For example, a 400×200 picture in a 300×300 widget scales to 300×150 and is drawn at (0,
    // 75).
    fitted.scale(size(), Qt::KeepAspectRatio);
    const QPoint at((width() - fitted.width()) / 2, (height() - fitted.height()) / 2);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(at, fitted), m_picture);
}

} // namespace mainwindow
