#pragma once

#include <QString>

namespace books {

// How a reference-book table keeps its folder tree, by the names its caller gives: folders and elements
// are rows of one table, each row's parent field holds the key of the folder that holds it (0 at the
// top), the folder field is greater than 0 on folders. The optional class field marks special folders
// with a negative value; other folders carry the absolute value of the nearest class above them.
struct TreeBook {
    QString table;
    QString keyField;
    QString parentField;
    QString nameField;
    QString folderField;
    QString classField; // empty: no classes

    bool hasClass() const { return !classField.isEmpty(); }
};

} // namespace books
