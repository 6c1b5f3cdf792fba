#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>
#include <vector>

namespace controls {

// One column of the lookup edit's list.
struct TPopUpColumn {
    QString fieldName;
    QString title;
    int width = 64;               // used when the columns are not fitted to the list
    Qt::Alignment alignment = {}; // none: as the field's kind wants it
    QColor color;                 // background; invalid: the list's own
    std::optional<QFont> font;
};

// How the lookup edit's list looks. Without columns the list shows the edit's display fields in order.
struct TPopUpFormOptions {
    QColor color;          // background of the rows; invalid: the window colour
    QColor alternateColor; // background of every second row; invalid: none
    bool autoFillColumns = true;
    bool showTitles = false;
    bool gridLines = true; // column and row lines
    int dropDownCount = 8; // rows the list shows
    int dropDownWidth = 0; // width of the list; 0 or less: the edit's width
    std::vector<TPopUpColumn> columns;
};

} // namespace controls
