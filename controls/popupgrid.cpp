/*
 * Sets up the lookup list as a read-only grid that selects whole rows, never takes the focus and
 * shows no headers unless the options ask for titles. applyOptions stores the columns and colours
 * that initCellStyle reads for every cell, so new options show only after applyOptions has run. A
 * cell's background comes first from its column's colour, then from the alternate colour on odd
 * rows, and otherwise from the palette; OnGetCellProps listeners may then change the font and the
 * background. Enter and Esc are taken here and passed on as signals; every other key goes to the
 * base grid.
 */
#include "popupgrid.h"

#include "db/field.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace controls {

TPopUpGrid::TPopUpGrid(QWidget* parent) : TOrvelCustomGrid(parent) {
    setObjectName(QStringLiteral("grid"));
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setFocusColor(QColor());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->hide();
    horizontalHeader()->setSectionsMovable(false);
    verticalScrollBar()->setTracking(true);
    // A click on empty space gives an invalid index and is ignored, so cellClicked reports only
    // clicks on a real cell.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit cellClicked();
    });
}

void TPopUpGrid::applyOptions(const TPopUpFormOptions& options, const std::vector<TPopUpColumn>& columns) {
    m_columns = columns;
    m_color = options.color;
    m_alternateColor = options.alternateColor;
    std::vector<db::GridColumn> gridColumns;
    for (const TPopUpColumn& c : columns)
        gridColumns.push_back({c.fieldName, c.title, c.width, true, true});
    setColumns(gridColumns);
    horizontalHeader()->setVisible(options.showTitles);
    // Stretch shares the list's width among the columns and ignores their stored widths;
    // Interactive keeps those widths.
    horizontalHeader()->setSectionResizeMode(options.autoFillColumns ? QHeaderView::Stretch
                                                                     : QHeaderView::Interactive);
    setShowGrid(options.gridLines);
    QPalette p = palette();
    // An invalid option colour falls back to a fresh QPalette's base colour rather than the grid's
    // current one, so a colour set by an earlier call is cleared.
    p.setColor(QPalette::Base, options.color.isValid() ? options.color : QPalette().color(QPalette::Base));
    setPalette(p);
}

void TPopUpGrid::initCellStyle(QStyleOptionViewItem* option, const QModelIndex& index) const {
    const int column = index.column();
    // Grid columns beyond m_columns, for example when no columns were given, get no look of their
    // own.
    const TPopUpColumn* c = column >= 0 && column < int(m_columns.size()) ? &m_columns[column] : nullptr;
    // With no column colour and an alternate colour set, row 3 gets the alternate colour, while
    // row 2 gets an invalid colour and keeps the palette's.
    QColor background = c && c->color.isValid()                         ? c->color
                        : m_alternateColor.isValid() && index.row() % 2 ? m_alternateColor
                                                                        : QColor();
    if (c && c->font) option->font = *c->font;
    if (c && c->alignment) option->displayAlignment = c->alignment;
    if (OnGetCellProps.hasListeners()) {
        if (const db::Field* field = datasetModel() ? datasetModel()->fieldAt(column) : nullptr) {
            // Listeners always receive a valid colour, either the chosen one or the palette's
            // base. Whatever they leave there is applied, and they change the option's font in
            // place.
            QColor asked = background.isValid() ? background : option->palette.color(QPalette::Base);
            OnGetCellProps(*field, option->font, asked);
            background = asked;
        }
    }
    // An invalid colour leaves the option's background brush untouched.
    if (background.isValid()) option->backgroundBrush = background;
}

void TPopUpGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit enterPressed();
        return;
    case Qt::Key_Escape:
        event->accept();
        emit escapePressed();
        return;
    default:
        TOrvelCustomGrid::keyPressEvent(event);
    }
}

} // namespace controls
