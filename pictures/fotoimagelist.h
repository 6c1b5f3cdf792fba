#pragma once

#include <QIcon>

namespace pictures {

// The picture frame's own pictures, by index: 0 load from a file, 1 clear, 2 save to a file; the states
// 3 no picture, 4 waiting for the load, 5 loading paused, 7 the picture cannot be read. Any other index
// gives a null icon.
QIcon FotoImgIcon(int index);

} // namespace pictures
