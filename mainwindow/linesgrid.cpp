/*
 * Implements the lines grid and its delegate, which draws the warning frame and the "..." button
 * and routes button clicks and tooltips back to the grid. The delegate holds its grid and asks it,
 * on each paint, press and tooltip, whether a cell carries the button (showsEditButton) or a mark
 * (cellMark). So both follow the dataset's current record and the function set through
 * setCellMark. A click on the button, or Ctrl+Enter on its column, goes through editButtonClicked,
 * which queues OnEditButtonClick to run after the triggering event has returned.
 */
#include "linesgrid.h"

#include "core/windowdialogs.h"

#include "db/datasetmodel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <utility>

namespace mainwindow {

// The grid's delegate plus the choosing button and yes/no cells without an editor of their own.
class TLinesGridDelegate : public controls::TOrvelGridDelegate {
public:
    explicit TLinesGridDelegate(TLinesGrid* grid) : controls::TOrvelGridDelegate(grid), m_lines(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // A yes/no cell is ticked by a click or Space, never through a drop-down editor.
        if (index.flags() & Qt::ItemIsUserCheckable) return nullptr;
        return controls::TOrvelGridDelegate::createEditor(parent, option, index);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        controls::TOrvelGridDelegate::paint(painter, option, index);
        // A marked cell keeps a frame of the warning colour on the selected row too, inside the focus frame.
        if (!m_lines->cellMark(index).isEmpty()) {
            // save/restore keeps this pen and empty brush from reaching the button drawn below or
            // the cells drawn later.
            painter->save();
            painter->setPen(QPen(TLinesGrid::markColor().darker(130), 2));
            painter->setBrush(Qt::NoBrush);
            // Inset by 2 so the 2-pixel pen stays within the cell's rectangle.
            painter->drawRect(option.rect.adjusted(2, 2, -2, -2));
            painter->restore();
        }
        // The button is only a drawn push button, not a widget, so its clicks must be caught in
        // editorEvent.
        if (!m_lines->showsEditButton(index)) return;
        QStyleOptionButton button;
        button.rect = TLinesGrid::buttonRectIn(option.rect);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = option.palette;
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, w);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // The press is taken only inside the same rectangle paint uses, so a press elsewhere in
        // the cell still reaches the base delegate.
        if (event->type() == QEvent::MouseButtonPress && m_lines->showsEditButton(index)) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton &&
                TLinesGrid::buttonRectIn(option.rect).contains(mouse->position().toPoint())) {
                m_lines->editButtonClicked();
                // True consumes the press, so the base delegate does not act on it as well.
                return true;
            }
        }
        return controls::TOrvelGridDelegate::editorEvent(event, model, option, index);
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() == QEvent::ToolTip) {
            // A mark's text takes the place of any tooltip the base delegate would give; unmarked
            // cells fall through to it.
            if (const QString mark = m_lines->cellMark(index); !mark.isEmpty()) {
                // Passing option.rect ties the tooltip to the cell, so it hides once the mouse
                // leaves that rectangle.
                QToolTip::showText(event->globalPos(), mark, view, option.rect);
                return true;
            }
        }
        return controls::TOrvelGridDelegate::helpEvent(event, view, option, index);
    }

private:
    // The grid the delegate asks about marks and the button, and tells about clicks.
    TLinesGrid* m_lines;
};

TLinesGrid::TLinesGrid(QWidget* parent) : controls::TOrvelRxDBGrid(parent) {
    // The old delegate is fetched before being replaced and is deleted after, because
    // setItemDelegate does not take ownership of it.
    QAbstractItemDelegate* standard = itemDelegate();
    setItemDelegate(new TLinesGridDelegate(this));
    delete standard;
    setAlwaysShowEditor(true);
    setDisableInsert(true);
    PostOnEnterPress = true;
    setFocusColor(Qt::red);
    setRxOptions(AllowFindDialog | AllowColumnsDialog | AllowQuickFilter);
    setShowMemoCaption(true);
}

void TLinesGrid::setEditButtonColumn(int column) {
    m_editButtonColumn = column;
    // Repaint so the button moves to the new column at once.
    viewport()->update();
}

QRect TLinesGrid::buttonRectIn(const QRect& cell) {
    // The side is the cell's height less 2, but at least 12. For example, a 20-pixel cell whose
    // right edge is 199 gives side 18 and QRect(181, top+1, 18, 18).
    const int side = qMax(12, cell.height() - 2);
    return QRect(cell.right() - side, cell.top() + 1, side, cell.height() - 2);
}

QRect TLinesGrid::editButtonRect(int row) const {
    // With no model there is no row to show a button on, so the rectangle is empty.
    if (!model()) return {};
    const QModelIndex index = model()->index(row, m_editButtonColumn);
    if (!showsEditButton(index)) return {};
    return buttonRectIn(visualRect(index));
}

// The button belongs to the current row, as the cell editor would carry it.
bool TLinesGrid::showsEditButton(const QModelIndex& index) const {
    // The row of the index must equal the dataset's record number. A column of -1 never matches a
    // valid index, and a missing or closed dataset shows no button.
    const db::Dataset* ds = dataSet();
    return index.isValid() && index.column() == m_editButtonColumn && ds && ds->isActive() &&
           index.row() == ds->recNo();
}

void TLinesGrid::editButtonClicked() {
    // Queued with the grid as context and guarded by a QPointer, so the listeners run after the
    // click or key event has ended. They are skipped if the grid is gone, and they run inside
    // core::reportErrors.
    QMetaObject::invokeMethod(
        this,
        [grid = QPointer<TLinesGrid>(this)] {
            if (grid) core::reportErrors(grid.data(), [&grid] { grid->OnEditButtonClick(); });
        },
        Qt::QueuedConnection);
}

void TLinesGrid::setCellMark(CellMark mark) {
    m_cellMark = std::move(mark);
    // Repaint so the new marks show without waiting for another change.
    viewport()->update();
}

QString TLinesGrid::cellMark(const QModelIndex& index) const {
    // With no function, no model or no field behind the column, the cell is unmarked; otherwise
    // the function gets the model row and that field.
    if (!m_cellMark || !index.isValid() || !datasetModel()) return QString();
    const db::Field* field = datasetModel()->fieldAt(index.column());
    return field ? m_cellMark(index.row(), *field) : QString();
}

void TLinesGrid::initCellStyle(QStyleOptionViewItem* option, const QModelIndex& index) const {
    controls::TOrvelRxDBGrid::initCellStyle(option, index);
    // Set after the base style so the warning colour wins over its background.
    if (!cellMark(index).isEmpty()) option->backgroundBrush = markColor();
}

void TLinesGrid::discardEditor() {
    // RevertModelCache asks the delegate not to commit the editor's text. Nothing happens when no
    // editor is open.
    if (editorMode() && editor()) closeEditor(editor(), QAbstractItemDelegate::RevertModelCache);
}

void TLinesGrid::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ctrl+Enter acts as a click only on the current row's button cell; every other Enter goes to
    // the base grid, which saves the row.
    if (enter && (event->modifiers() & Qt::ControlModifier) && selectedColumn() == m_editButtonColumn &&
        showsEditButton(currentIndex())) {
        editButtonClicked();
        event->accept();
        return;
    }
    controls::TOrvelRxDBGrid::keyPressEvent(event);
}

} // namespace mainwindow
