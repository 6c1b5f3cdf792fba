#pragma once

#include "controls/orvelrxdbgrid.h"

#include <QColor>
#include <QHash>
#include <functional>

class QMimeData;

namespace books {

// The grid of the tree reference-book window: the extended grid with a background colour per column
// (the sorted column stands out) and rows that can be dragged onto the folder tree.
class TTreeHBGrid : public controls::TOrvelRxDBGrid {
    Q_OBJECT
public:
    explicit TTreeHBGrid(QWidget* parent = nullptr);

    // Background of a column's cells; an invalid colour gives the grid's own.
    void setColumnColor(int column, const QColor& color);
    QColor columnColor(int column) const { return m_colors.value(column); }

    // Gives what a drag of the current row carries; none (nullptr) starts no drag.
    std::function<QMimeData*()> OnStartDrag;

protected:
    void initCellStyle(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QHash<int, QColor> m_colors;
    QPoint m_pressPos;
    bool m_dragArmed = false;
};

} // namespace books
