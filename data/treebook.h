#pragma once

#include <QString>
#include <QStringList>

namespace data {

// A book shown in the tree reference-book window: its table and how the table keeps its folder tree,
// and how the window shows it.
//
// The tree, by the names its caller gives: folders and elements are rows of one table, each row's parent
// field holds the key of the folder that holds it (0 at the top), the folder field is greater than 0 on
// folders. The optional class field marks special folders with a negative value; other folders carry the
// absolute value of the nearest class above them.
struct TreeBook {
    QString table;
    QString keyField;
    QString parentField;
    QString nameField;
    QString folderField;
    QString classField; // empty: no classes

    QString title;          // the window's title; empty keeps the one it has
    QStringList fieldNames; // the grid's columns, with their captions
    QStringList captions;
    bool editable = false; // rows and folders may be changed
    QString pictureFolder; // the rows' pictures (see TframDBImg::Attach); empty: no picture panel

    bool hasClass() const { return !classField.isEmpty(); }
};

} // namespace data
