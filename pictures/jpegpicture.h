#pragma once

#include <QByteArray>
#include <optional>

namespace pictures {

// The data of a picture file of any kind the program reads (JPEG, PNG, BMP, ...) as JPEG data at the
// image library's usual quality; nothing when the data is no picture. Transparent parts become white, as
// they look on the page.
std::optional<QByteArray> toJpeg(const QByteArray& pictureData);

} // namespace pictures
