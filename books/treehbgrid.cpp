/*
 * Adds per-column background colours and row dragging to the extended grid. Colours are kept in a
 * hash by column and laid over the base cell style as each cell is styled; an invalid colour
 * removes the column's entry. A left press on a cell arms a drag, which starts once the mouse has
 * moved the platform's drag distance; OnStartDrag then supplies what the drag carries.
 */
#include "treehbgrid.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace books {

TTreeHBGrid::TTreeHBGrid(QWidget* parent) : controls::TOrvelRxDBGrid(parent) {}

void TTreeHBGrid::setColumnColor(int column, const QColor& color) {
    if (color.isValid())
        m_colors.insert(column, color);
    else
        m_colors.remove(column);
    // Cells take the new colour only when they are drawn again, so the viewport is repainted at
    // once.
    viewport()->update();
}

void TTreeHBGrid::initCellStyle(QStyleOptionViewItem* option, const QModelIndex& index) const {
    controls::TOrvelRxDBGrid::initCellStyle(option, index);
    if (const QColor c = m_colors.value(index.column()); c.isValid()) option->backgroundBrush = c;
}

void TTreeHBGrid::mousePressEvent(QMouseEvent* event) {
    controls::TOrvelRxDBGrid::mousePressEvent(event);
    // Only a left press on a real cell arms a drag, so a press on empty grid space never drags.
    m_dragArmed = event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid();
    m_pressPos = event->position().toPoint();
}

void TTreeHBGrid::mouseMoveEvent(QMouseEvent* event) {
    const bool far =
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance();
    // No drag starts while an editor is open. The drag is disarmed after one try, even when
    // OnStartDrag gives nothing.
    if (m_dragArmed && (event->buttons() & Qt::LeftButton) && far && !editorMode() && OnStartDrag) {
        m_dragArmed = false;
        if (QMimeData* payload = OnStartDrag()) {
            auto* drag = new QDrag(this);
            drag->setMimeData(payload);
            drag->exec(Qt::MoveAction);
            // exec runs until the drop ends, and the base handler does not get the move that
            // started the drag.
            return;
        }
    }
    controls::TOrvelRxDBGrid::mouseMoveEvent(event);
}

} // namespace books
