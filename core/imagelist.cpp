/*
 * Turns image-list and tree-marker indexes into SVG icons from the compiled resource, using paths
 * of the form ":/icons/<name>.svg". The resource is registered once, on the first icon request.
 */
#include "imagelist.h"

#include <array>

// The resource lives in a static library: referencing its initialiser keeps it linked in.
static void initIconResource() {
    Q_INIT_RESOURCE(icons);
}

namespace {

// The position of each name is its image-list index, from 0 "books" to 15 "cashbox"; ImgLstCount()
// returns this array's size, 16.
constexpr std::array<const char*, 16> kImgLst = {
    "books",     "book-open", "add",   "edit",     "delete", "print",  "list",    "details",
    "materials", "works",     "about", "settings", "money",  "income", "expense", "cashbox",
};

} // namespace

namespace core {

QIcon ResourceIcon(const QString& name) {
    // A function-local static is initialised once, on the first call, so the resource is
    // registered before any icon file is opened.
    static const bool initialised = (initIconResource(), true);
    Q_UNUSED(initialised);
    // For example, "add" gives ":/icons/add.svg".
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(name));
}

QIcon ImgLstIcon(int index) {
    // The range check keeps the std::array index valid; -1 or 16 returns a null icon.
    if (index < 0 || index >= ImgLstCount()) return QIcon();
    return ResourceIcon(QString::fromLatin1(kImgLst[static_cast<size_t>(index)]));
}

int ImgLstCount() {
    return static_cast<int>(kImgLst.size());
}

QIcon TreeImgIcon(int index) {
    // The indexes are sparse; any index not listed, such as 6, falls to the default and gives a
    // null icon.
    switch (index) {
    case 4:
        return ResourceIcon(QStringLiteral("folder"));
    case 5:
        return ResourceIcon(QStringLiteral("folder-open"));
    case 8:
        return ResourceIcon(QStringLiteral("element"));
    case 18:
        return ResourceIcon(QStringLiteral("folder-special"));
    case 19:
        return ResourceIcon(QStringLiteral("folder-special-open"));
    default:
        return QIcon();
    }
}

} // namespace core
