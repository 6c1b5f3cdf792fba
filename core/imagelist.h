#pragma once

#include <QIcon>
#include <QString>

// The program's own pictures, drawn as SVG and compiled into the program (resource prefix ":/icons").

namespace core {

// The shared image list of the main window's tool bars, pages and menus, by index:
//  0 reference books, 1 open book, 2 add, 3 edit, 4 delete, 5 print, 6 list, 7 details,
//  8 materials, 9 works, 10 about, 11 settings, 12 money, 13 money in (banknotes, green plus),
//  14 money out (wallet, red minus), 15 cash book.
// An index outside 0..ImgLstCount()-1 gives a null icon.
QIcon ImgLstIcon(int index);
int ImgLstCount();

// The markers of the folder tree window, by the indexes that window uses:
//  4 folder, 5 open folder, 8 element, 18 special (root or class) folder, 19 special folder selected.
// Any other index gives a null icon.
QIcon TreeImgIcon(int index);

// Any picture of the resource by its file name without ".svg" (for example "wait").
QIcon ResourceIcon(const QString& name);

} // namespace core
