#pragma once

#include "orvelcustomgrid.h"
#include "popupformoptions.h"

#include <QColor>
#include <QFont>
#include <functional>
#include <vector>

namespace db {
class Field;
}

namespace controls {

// The lookup edit's list: a read-only grid over the looked-up table without titles or row indicator,
// selecting whole rows. It never takes the focus, which stays in the edit's text box; a click on a cell
// (after the grid has moved the table to its row) and Enter or Esc, when they reach it, are told to the
// edit.
class TPopUpGrid : public TOrvelCustomGrid {
    Q_OBJECT
public:
    // Lets the owner change the font and background of a cell of the field.
    // Listeners in the order of db::Dataset's events.
    using CellPropsEvent = core::Event<const db::Field&, QFont&, QColor&>;

    explicit TPopUpGrid(QWidget* parent = nullptr);

    // Columns, colours, titles and lines as the options say; `columns` are the fields shown.
    void applyOptions(const TPopUpFormOptions& options, const std::vector<TPopUpColumn>& columns);

    CellPropsEvent OnGetCellProps;

signals:
    void cellClicked();
    void enterPressed();
    void escapePressed();

protected:
    void initCellStyle(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<TPopUpColumn> m_columns;
    QColor m_color;
    QColor m_alternateColor;
};

} // namespace controls
