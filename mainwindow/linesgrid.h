#pragma once

#include "controls/orvelrxdbgrid.h"
#include "core/event.h"

#include <QRect>
#include <functional>

namespace db {
class Field;
}

namespace mainwindow {

// The grid of an order's material or work lines on the details page: the extended grid with the editor
// always open, Enter saving the row, no rows added or deleted through the grid's own keys (the tool bar
// does that), and one column whose current cell carries a small "..." button that chooses the line's
// material or work (so does Ctrl+Enter on that column). Yes/no columns are ticked in the cell itself.
class TLinesGrid : public controls::TOrvelRxDBGrid {
    Q_OBJECT
public:
    explicit TLinesGrid(QWidget* parent = nullptr);

    // The column with the choosing button (-1: none).
    int editButtonColumn() const { return m_editButtonColumn; }
    void setEditButtonColumn(int column);
    // Runs when the button is clicked; queued, so that the click has ended before a window opens.
    // Listeners in the order of db::Dataset's events.
    core::Event<> OnEditButtonClick;

    // Closes the open cell editor without writing what is typed in it.
    void discardEditor();

    // Where the button of a row is drawn (viewport coordinates); empty when that row shows none.
    QRect editButtonRect(int row) const;
    // Where the button is drawn in a cell of that rectangle.
    static QRect buttonRectIn(const QRect& cell);

    // Marks cells that call for attention: given a row and the field of a column, the mark's text
    // (empty: none). A marked cell is drawn on a warning colour and shows the text as its tooltip.
    using CellMark = std::function<QString(int row, const db::Field& field)>;
    void setCellMark(CellMark mark);
    // The mark of a cell (empty: none).
    QString cellMark(const QModelIndex& index) const;
    static QColor markColor() { return QColor(255, 205, 160); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void initCellStyle(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    friend class TLinesGridDelegate;
    bool showsEditButton(const QModelIndex& index) const;
    void editButtonClicked();

    int m_editButtonColumn = -1;
    CellMark m_cellMark;
};

} // namespace mainwindow
