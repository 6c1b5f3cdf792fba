/*
 * Maps a picture index to an SVG icon in the pictures resource, and registers that resource on
 * first use.
 */
#include "fotoimagelist.h"

#include <QString>

// The resource lives in a static library: referencing its initialiser keeps it linked in.
static void initPicturesResource() {
    Q_INIT_RESOURCE(pictures);
}

namespace pictures {

QIcon FotoImgIcon(int index) {
    // The static's initialiser runs once, on the first call, so the resource is registered before
    // any icon path is looked up.
    static const bool initialised = (initPicturesResource(), true);
    Q_UNUSED(initialised);
    const char* name = nullptr;
    switch (index) {
    case 0:
        name = "foto-load";
        break;
    case 1:
        name = "foto-clear";
        break;
    case 2:
        name = "foto-save";
        break;
    case 3:
        name = "foto-none";
        break;
    case 4:
        name = "foto-wait";
        break;
    case 5:
        name = "foto-paused";
        break;
    case 7:
        name = "foto-broken";
        break;
    // Any index not listed above, 6 among them, gives a null icon.
    default:
        return QIcon();
    }
    return QIcon(QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(name)));
}

} // namespace pictures
