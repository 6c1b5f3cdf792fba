#pragma once

#include "controls/orveldbgrid.h"
#include "core/event.h"

#include <QVariant>

namespace db {
class DataSource;
}

namespace mainwindow {

// The grid of money entries, alike on the order's money tab and on the cash-book page: the date, the
// sign of the amount as a picture, the amount, the notes and what the entry is tied to (in italics).
// The editor opens on every cell that becomes current, Enter saves the row and Ctrl+Delete deletes it
// after asking. With its own insertion the grid also adds entries itself: Insert adds one before the
// current row, Down on the last row (or in an empty grid) one at the end, unless that row is a new
// entry still without an amount.
class TMoneyGrid : public controls::TOrvelDBGrid {
    Q_OBJECT
public:
    enum Column { DateColumn, SignColumn, AmountColumn, NotesColumn, LinkColumn };

    TMoneyGrid(db::DataSource* source, bool ownInsertion, QWidget* parent = nullptr);

    // The edit buttons: the current entry is put into editing on its amount, with the editor open and
    // focused. Nothing happens when there is no entry.
    // The date column's width: the date and time of an entry fit in it.
    int DateColumnWidth() const;
    void EditAmount();
    // The delete buttons: asks "Удалить строку?" and deletes the current entry on Yes. Nothing happens
    // when there is no entry.
    void DeleteEntry();

    // The picture of an amount's sign in the shared image list: 14 (money out) below zero, 13 (money in)
    // above zero, -1 for zero or no amount.
    static int SignImage(const QVariant& amount);
    // Draws what the default drawing of a cell leaves out: the sign picture of the row's amount.
    void DrawColumnCell(QPainter* painter, const QRect& rect, int column, const QModelIndex& index);

protected:
    void initCellStyle(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool editorKeyCommand(QKeyEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A key the grid handles itself: deleting, and adding with its own insertion. True when taken.
    bool entryKey(const QKeyEvent* event);
    void addEntry(bool atEnd);

    bool m_ownInsertion;
    core::Subscription m_drawCell;
};

} // namespace mainwindow
