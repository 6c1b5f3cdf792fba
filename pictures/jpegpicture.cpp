/*
 * Converts picture data of any format Qt can decode to JPEG bytes; empty or undecodable data, or a
 * failed encode, gives no value.
 */
#include "jpegpicture.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace pictures {

std::optional<QByteArray> toJpeg(const QByteArray& pictureData) {
    QImage image;
    if (pictureData.isEmpty() || !image.loadFromData(pictureData) || image.isNull()) return std::nullopt;
    // JPEG keeps no alpha channel, so the image is drawn onto an opaque white canvas of its own
    // size.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.write(image)) return std::nullopt;
    return jpeg;
}

} // namespace pictures
