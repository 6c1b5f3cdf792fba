/*
 * Shows a dataset in a grid whose header splits each column title at "|" into stacked levels,
 * merging equal upper levels of neighbouring columns into one cell, with an optional band below
 * for per-column quick-filter boxes. The grid maps key chords to commands that open find, columns,
 * filter and sort dialogs, mark rows, fit widths or copy a cell. Marked rows are held by bookmark
 * id, not row number. The quick-filter texts and the filter dialog's conditions are combined into
 * one control filter on the dataset, and a model whose columns change drops the filter, sort
 * levels and quick-filter boxes and rebuilds the boxes.
 */
#include "orvelrxdbgrid.h"

#include "core/dialogs.h"
#include "core/windowdialogs.h"
#include "db/dberror.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

// ---------------------------------------------------------------- multi-level header

namespace {
// Added to each header level's text height, and twice to a title's width when fitting columns.
constexpr int TitlePadding = 6;
}

namespace controls {

TMultiLevelHeader::TMultiLevelHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsMovable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setSectionsClickable(true);
    // A resized or moved column changes the cells it shares with its neighbours.
    connect(this, &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { viewport()->update(); });
}

QStringList TMultiLevelHeader::levels(int logicalIndex) const {
    // "Orders|Sum" gives two levels; a title without "|", or no model, gives one.
    if (!model()) return {QString()};
    return model()
        ->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole)
        .toString()
        .split(QLatin1Char('|'));
}

int TMultiLevelHeader::depth() const {
    // The most levels any column has; 0 with no columns.
    int d = 0;
    for (int i = 0; i < count(); ++i)
        d = qMax(d, int(levels(i).size()));
    return d;
}

// Every level row starts at one text line plus padding and grows to fit the texts placed in it.
std::vector<int> TMultiLevelHeader::levelHeights() const {
    const int d = depth();
    const int lineHeight = fontMetrics().height();
    auto needed = [lineHeight](const QString& text) {
        return int(text.count(QLatin1Char('\n')) + 1) * lineHeight + TitlePadding;
    };
    std::vector<int> heights(size_t(d), lineHeight + TitlePadding);
    // Levels that take one row of the header set its height; a column's last level fills the rows below
    // it and may need the lowest row to grow.
    for (int i = 0; i < count(); ++i) {
        const QStringList lv = levels(i);
        // A non-last level sets only its own row; a last level sets its row only when the column
        // reaches full depth, since a shorter column's last level spans the rows below.
        for (int l = 0; l < lv.size(); ++l)
            if (l < lv.size() - 1 || lv.size() == d)
                heights[size_t(l)] = qMax(heights[size_t(l)], needed(lv[l]));
    }
    // Depth 3 with rows of 20, and a one-level title of 4 lines at 14 pixels, needs 62 against 60
    // available, so the lowest row grows by 2.
    for (int i = 0; i < count(); ++i) {
        const QStringList lv = levels(i);
        const int l = int(lv.size()) - 1;
        if (l >= d - 1) continue;
        int have = 0;
        for (int k = l; k < d; ++k)
            have += heights[size_t(k)];
        if (needed(lv[l]) > have) heights[size_t(d - 1)] += needed(lv[l]) - have;
    }
    return heights;
}

int TMultiLevelHeader::titleHeight() const {
    int h = 0;
    for (int v : levelHeights())
        h += v;
    // With no columns the depth is 0 and the header keeps one line's height.
    return h > 0 ? h : fontMetrics().height() + TitlePadding;
}

void TMultiLevelHeader::setExtraHeight(int height) {
    // The extra band sits below the titles; updateGeometry makes the layout ask sizeHint again.
    if (m_extra == height) return;
    m_extra = height;
    updateGeometry();
    viewport()->update();
}

QSize TMultiLevelHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(titleHeight() + m_extra);
    return s;
}

bool TMultiLevelHeader::sameGroup(int logicalA, int logicalB, int level) const {
    // Only the upper levels are shared; each column keeps its own last level.
    const QStringList a = levels(logicalA), b = levels(logicalB);
    // "A|B|x" and "A|B|y" share levels 0 and 1 but not 2; "A|x" and "A|B|y" share level 0 only,
    // because level 1 is the last level of "A|x".
    if (level >= a.size() - 1 || level >= b.size() - 1) return false;
    for (int k = 0; k <= level; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

QRect TMultiLevelHeader::levelRect(int logical, int level) const {
    // An empty rect for a hidden column or a level it lacks; a last level reaches down to the
    // bottom of the titles.
    const QStringList lv = levels(logical);
    if (level < 0 || level >= lv.size() || isSectionHidden(logical)) return QRect();
    const std::vector<int> heights = levelHeights();
    int top = 0;
    for (int k = 0; k < level; ++k)
        top += heights[size_t(k)];
    const int height = level == lv.size() - 1 ? titleHeight() - top : heights[size_t(level)];

    const int visual = visualIndex(logical);
    int first = logical, last = logical;
    // Neighbours are walked in visual order, skipping hidden columns, and the cell widens while
    // they share the group; viewport positions make scrolling count.
    for (int v = visual - 1; v >= 0; --v) {
        const int l = logicalIndex(v);
        if (isSectionHidden(l)) continue;
        if (!sameGroup(l, logical, level)) break;
        first = l;
    }
    for (int v = visual + 1; v < count(); ++v) {
        const int l = logicalIndex(v);
        if (isSectionHidden(l)) continue;
        if (!sameGroup(l, logical, level)) break;
        last = l;
    }
    const int x0 = sectionViewportPosition(first);
    const int x1 = sectionViewportPosition(last) + sectionSize(last);
    return QRect(x0, top, x1 - x0, height);
}

void TMultiLevelHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    const QStringList lv = levels(logicalIndex);
    for (int level = 0; level < lv.size(); ++level) {
        // Every column sharing a cell draws the whole cell clipped to its own width, so neighbours
        // together show it once.
        QRect cell = levelRect(logicalIndex, level);
        if (cell.isEmpty()) continue;
        cell.translate(0, rect.top());
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = cell;
        opt.section = logicalIndex;
        opt.text = lv[level];
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        opt.orientation = Qt::Horizontal;
        if (isEnabled()) opt.state |= QStyle::State_Enabled;
        // The sort marker belongs to the column's own (last) level, as the plain header draws it.
        if (level == lv.size() - 1 && isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
            opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                           : QStyleOptionHeader::SortUp;
        // Each column paints its own slice of a shared cell, so the whole cell looks as one.
        painter->save();
        painter->setClipRect(QRect(rect.left(), cell.top(), rect.width(), cell.height()), Qt::IntersectClip);
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }
    // The quick-filter band below the titles is filled with the window brush instead of header
    // styling.
    if (m_extra > 0) {
        const int top = rect.top() + titleHeight();
        painter->fillRect(QRect(rect.left(), top, rect.width(), rect.bottom() - top + 1),
                          palette().brush(QPalette::Window));
    }
}

// ---------------------------------------------------------------- grid

TOrvelRxDBGrid::TOrvelRxDBGrid(QWidget* parent) : TOrvelCustomGrid(parent) {
    m_header = new TMultiLevelHeader(this);
    setHorizontalHeader(m_header);
    // The quick-filter boxes follow their columns on resize, move, header geometry change and
    // horizontal scroll.
    connect(m_header, &QHeaderView::sectionResized, this, &TOrvelRxDBGrid::layoutQuickFilter);
    connect(m_header, &QHeaderView::sectionMoved, this, &TOrvelRxDBGrid::layoutQuickFilter);
    connect(m_header, &QHeaderView::geometriesChanged, this, &TOrvelRxDBGrid::layoutQuickFilter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TOrvelRxDBGrid::layoutQuickFilter);
}

void TOrvelRxDBGrid::setModel(QAbstractItemModel* model) {
    // A dataset the grid no longer shows loses the grid's filter.
    if (m_filterInstalled && m_filterSource && m_filterSource->dataSet() && m_filterSource != dataSource()) {
        db::Dataset* old = m_filterSource->dataSet();
        m_filterInstalled = false;
        if (saveRow(old)) old->setControlFilter(nullptr);
    }
    TOrvelCustomGrid::setModel(model);
    m_selected.clear();
    m_filter = {};
    m_filterInstalled = false;
    m_sort.clear();
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            syncQuickFilterEdits();
            layoutQuickFilter();
        });
    syncQuickFilterEdits();
    layoutQuickFilter();
}

// ---------------------------------------------------------------- commands

std::optional<GridCommand> TOrvelRxDBGrid::commandForKey(const QKeyEvent* event) {
    // The keypad flag is dropped so number-pad and main-keyboard keys give the same command.
    // Ctrl+Shift+F matches nothing, since the letter commands need exactly Ctrl.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Minus:
    case Qt::Key_Asterisk:
    case Qt::Key_Plus:
        // "*" and "+" need Shift on the main keyboard and none on the number pad.
        if ((mods & ~Qt::ShiftModifier) != Qt::ControlModifier) return std::nullopt;
        if (event->key() == Qt::Key_Minus) return GridCommand::DeselectAll;
        if (event->key() == Qt::Key_Asterisk) return GridCommand::InvertSelection;
        return GridCommand::OptimizeColumnsWidth;
    default:
        break;
    }
    if (mods != Qt::ControlModifier) return std::nullopt;
    switch (event->key()) {
    case Qt::Key_F:
        return GridCommand::ShowFindDialog;
    case Qt::Key_W:
        return GridCommand::ShowColumnsDialog;
    case Qt::Key_T:
        return GridCommand::ShowFilterDialog;
    case Qt::Key_S:
        return GridCommand::ShowSortDialog;
    case Qt::Key_Q:
        return GridCommand::ShowQuickFilter;
    case Qt::Key_H:
        return GridCommand::HideQuickFilter;
    case Qt::Key_A:
        return GridCommand::SelectAll;
    case Qt::Key_C:
        return GridCommand::CopyCellValue;
    default:
        return std::nullopt;
    }
}

// Only the dialogs and the quick filter depend on option flags; marking rows, fitting widths and
// copying are always allowed.
bool TOrvelRxDBGrid::commandAllowed(GridCommand command) const {
    switch (command) {
    case GridCommand::ShowFindDialog:
        return m_options & AllowFindDialog;
    case GridCommand::ShowColumnsDialog:
        return m_options & AllowColumnsDialog;
    case GridCommand::ShowFilterDialog:
        return m_options & AllowFilterDialog;
    case GridCommand::ShowSortDialog:
        return m_options & AllowSortDialog;
    case GridCommand::ShowQuickFilter:
    case GridCommand::HideQuickFilter:
        return m_options & AllowQuickFilter;
    default:
        return true;
    }
}

void TOrvelRxDBGrid::execCommand(GridCommand command) {
    // Checked here too, so direct callers are bound by the same options.
    if (!commandAllowed(command)) return;
    switch (command) {
    case GridCommand::ShowFindDialog:
        showFindDialog();
        break;
    case GridCommand::ShowColumnsDialog:
        showColumnsDialog();
        break;
    case GridCommand::ShowFilterDialog:
        showFilterDialog();
        break;
    case GridCommand::ShowSortDialog:
        showSortDialog();
        break;
    case GridCommand::ShowQuickFilter:
        showQuickFilter();
        break;
    case GridCommand::HideQuickFilter:
        hideQuickFilter();
        break;
    case GridCommand::SelectAll:
        selectAll();
        break;
    case GridCommand::DeselectAll:
        deselectAll();
        break;
    case GridCommand::InvertSelection:
        invertSelection();
        break;
    case GridCommand::OptimizeColumnsWidth:
        optimizeColumnsWidth();
        break;
    case GridCommand::CopyCellValue:
        copyCellValue();
        break;
    }
}

void TOrvelRxDBGrid::keyPressEvent(QKeyEvent* event) {
    // An empty dataset with inserting disabled takes no key at all, commands included.
    if (!insertBlocked()) {
        // A recognised but disallowed command falls through to the base grid as an ordinary key.
        if (const auto command = commandForKey(event); command && commandAllowed(*command)) {
            core::reportErrors(this, [&] { execCommand(*command); });
            event->accept();
            return;
        }
    }
    TOrvelCustomGrid::keyPressEvent(event);
}

bool TOrvelRxDBGrid::editorKeyCommand(QKeyEvent* event) {
    // In an open editor Ctrl+A and Ctrl+C keep their meaning for the edited text.
    const auto command = commandForKey(event);
    // Returns true when the command was run, so the editor does not also handle the key.
    if (!command || *command == GridCommand::SelectAll || *command == GridCommand::CopyCellValue ||
        !commandAllowed(*command))
        return false;
    execCommand(*command);
    return true;
}

void TOrvelRxDBGrid::mousePressEvent(QMouseEvent* event) {
    TOrvelCustomGrid::mousePressEvent(event);
    // The base handler runs first, so Ctrl-click toggles the mark after any change of current
    // cell.
    if (event->modifiers() & Qt::ControlModifier) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) setRowSelected(index.row(), !isRowSelected(index.row()));
    }
}

void TOrvelRxDBGrid::openDialog(QDialog* dialog) {
    // Only one dialog is open at a time; WA_DeleteOnClose frees it when it closes.
    if (m_dialog) m_dialog->close();
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

std::vector<controls::gridcmd::ColumnInfo> TOrvelRxDBGrid::columnInfos() const {
    std::vector<controls::gridcmd::ColumnInfo> result;
    if (!datasetModel()) return result;
    const auto& cols = datasetModel()->columns();
    // In the order the user sees them.
    for (int v = 0; v < int(cols.size()); ++v) {
        const int c = m_header->logicalIndex(v);
        if (c < 0 || c >= int(cols.size())) continue;
        result.push_back({c, controls::gridcmd::flatTitle(cols[size_t(c)].title), datasetModel()->fieldAt(c),
                          !isColumnHidden(c)});
    }
    return result;
}

void TOrvelRxDBGrid::showFindDialog() {
    auto* dialog = new controls::gridcmd::TGridFindDialog(columnInfos(), selectedColumn(), this);
    connect(dialog, &controls::gridcmd::TGridFindDialog::findRequested, this, [this, dialog] {
        // The dialog stays open for repeated searches; the message appears only when the search
        // ran without error and found nothing.
        if (dialog->text().isEmpty() || dialog->column() < 0) return;
        bool found = true;
        if (core::reportErrors(this,
                               [&] {
                                   found = findNext(dialog->column(), dialog->text(), dialog->match(),
                                                    dialog->caseSensitive(), dialog->backward());
                               }) &&
            !found)
            core::dialogsOf(this).information(QStringLiteral("Запись не найдена."));
    });
    openDialog(dialog);
}

void TOrvelRxDBGrid::showColumnsDialog() {
    auto* dialog = new controls::gridcmd::TGridColumnsDialog(columnInfos(), this);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const std::vector<bool> visible = dialog->visibleColumns();
        // The flags are indexed by logical column; the boxes are laid out again because a hidden
        // column hides its box.
        for (int c = 0; c < int(visible.size()); ++c)
            setColumnHidden(c, !visible[size_t(c)]);
        layoutQuickFilter();
    });
    openDialog(dialog);
}

void TOrvelRxDBGrid::showFilterDialog() {
    // The dialog starts from the current conditions and replaces them only when accepted.
    auto* dialog = new controls::gridcmd::TGridFilterDialog(columnInfos(), m_filter, this);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { core::reportErrors(this, [&] { setFilterSettings(dialog->settings()); }); });
    openDialog(dialog);
}

void TOrvelRxDBGrid::showSortDialog() {
    // The dialog starts from the current sort levels; on accept they pass through setSortLevels,
    // which may drop some.
    auto* dialog = new controls::gridcmd::TGridSortDialog(columnInfos(), m_sort, this);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { core::reportErrors(this, [&] { setSortLevels(dialog->levels()); }); });
    openDialog(dialog);
}

// ---------------------------------------------------------------- look of the cells

void TOrvelRxDBGrid::setColumnGrey(int column, bool grey) {
    // Grey columns get the disabled text colour in initCellStyle.
    if (grey)
        m_greyColumns.insert(column);
    else
        m_greyColumns.remove(column);
    viewport()->update();
}

void TOrvelRxDBGrid::setShowMemoCaption(bool on) {
    // While on, memo cells show the fixed caption instead of their text and cannot be edited in
    // place.
    m_memoCaption = on;
    viewport()->update();
}

QString TOrvelRxDBGrid::memoCaption() {
    return QStringLiteral("(примечание)");
}

void TOrvelRxDBGrid::initCellStyle(QStyleOptionViewItem* option, const QModelIndex& index) const {
    if (m_greyColumns.contains(index.column()))
        option->palette.setColor(QPalette::Text, palette().color(QPalette::Disabled, QPalette::Text));
    if (m_memoCaption && datasetModel()) {
        const db::Field* f = datasetModel()->fieldAt(index.column());
        if (f && f->type() == db::FieldType::Memo) option->text = memoCaption();
    }
    // Marked rows are drawn as selected; the lookup is skipped while nothing is marked.
    if (!m_selected.isEmpty() && isRowSelected(index.row())) option->state |= QStyle::State_Selected;
}

bool TOrvelRxDBGrid::cellEditable(const QModelIndex& index) const {
    // A memo shown by its caption is not edited in the cell.
    if (!m_memoCaption || !datasetModel()) return true;
    const db::Field* f = datasetModel()->fieldAt(index.column());
    return !f || f->type() != db::FieldType::Memo;
}

void TOrvelRxDBGrid::optimizeColumnsWidth() {
    if (!model()) return;
    const QFontMetrics fm = m_header->fontMetrics();
    for (int c = 0; c < model()->columnCount(); ++c) {
        if (isColumnHidden(c)) continue;
        const QStringList lv = m_header->levels(c);
        int width = 0;
        for (const QString& line : lv.last().split(QLatin1Char('\n')))
            width = qMax(width, fm.horizontalAdvance(line) + 2 * TitlePadding);
        width = qMax(width, sizeHintForColumn(c));
        setColumnWidth(c, qMax(width, 16));
    }
}

void TOrvelRxDBGrid::copyCellValue() {
    const QModelIndex cur = currentIndex();
    db::Dataset* ds = dataSet();
    if (!cur.isValid() || !ds || !datasetModel()) return;
    const db::Field* f = datasetModel()->fieldAt(cur.column());
    if (!f) return;
    // The copied text is the field's display text, as the cell shows it.
    QGuiApplication::clipboard()->setText(ds->displayTextAt(cur.row(), *f));
}

// ---------------------------------------------------------------- selection of rows

bool TOrvelRxDBGrid::isRowSelected(int row) const {
    const db::Dataset* ds = dataSet();
    // Marks are kept by row id, so they follow rows through sorting and filtering.
    const db::Row* r = ds && ds->isActive() ? ds->rowAt(row) : nullptr;
    return r && m_selected.contains(r->id);
}

void TOrvelRxDBGrid::setRowSelected(int row, bool selected) {
    const db::Dataset* ds = dataSet();
    const db::Row* r = ds && ds->isActive() ? ds->rowAt(row) : nullptr;
    if (!r) return;
    if (selected)
        m_selected.insert(r->id);
    else
        m_selected.remove(r->id);
    viewport()->update();
}

void TOrvelRxDBGrid::selectAll() {
    const db::Dataset* ds = dataSet();
    if (!ds || !ds->isActive()) return;
    // Marks only rows the dataset currently holds; marks on rows filtered out stay.
    for (int i = 0; i < ds->recordCount(); ++i)
        m_selected.insert(ds->rowAt(i)->id);
    viewport()->update();
}

void TOrvelRxDBGrid::deselectAll() {
    m_selected.clear();
    viewport()->update();
}

void TOrvelRxDBGrid::invertSelection() {
    const db::Dataset* ds = dataSet();
    if (!ds || !ds->isActive()) return;
    QSet<db::Bookmark> inverted;
    // Rows outside the current records lose their marks, since only current rows can enter the new
    // set.
    for (int i = 0; i < ds->recordCount(); ++i)
        if (const db::Bookmark id = ds->rowAt(i)->id; !m_selected.contains(id)) inverted.insert(id);
    m_selected = inverted;
    viewport()->update();
}

QList<db::Bookmark> TOrvelRxDBGrid::selectedBookmarks() const {
    QList<db::Bookmark> result;
    const db::Dataset* ds = dataSet();
    if (!ds || !ds->isActive()) return result;
    // The result is in the dataset's current order and leaves out marked rows not shown now.
    for (int i = 0; i < ds->recordCount(); ++i)
        if (const db::Bookmark id = ds->rowAt(i)->id; m_selected.contains(id)) result << id;
    return result;
}

// ---------------------------------------------------------------- find

bool TOrvelRxDBGrid::findNext(int column, const QString& text, gridcmd::FindMatch match, bool caseSensitive,
                              bool backward) {
    db::Dataset* ds = dataSet();
    const db::Field* f = datasetModel() ? datasetModel()->fieldAt(column) : nullptr;
    if (!ds || !ds->isActive() || !f || ds->isEmpty()) return false;
    const int step = backward ? -1 : 1;
    // The search begins next to the current row and stops at either end without wrapping; a hit
    // moves the current row and column.
    for (int i = ds->recNo() + step; i >= 0 && i < ds->recordCount(); i += step) {
        QString shown = ds->displayTextAt(i, *f);
        if (db::textMatches(shown, text, match, caseSensitive)) {
            ds->moveTo(i);
            setSelectedColumn(column);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- filters

bool TOrvelRxDBGrid::saveRow(db::Dataset* ds) {
    // The rows are re-read in another order or selection: a pending edit is saved first.
    return core::reportErrors(this, [ds] { ds->checkBrowseMode(); }) && !ds->isEditing();
}

void TOrvelRxDBGrid::setFilterSettings(const controls::gridcmd::FilterSettings& settings) {
    m_filter = settings;
    applyGridFilter();
}

void TOrvelRxDBGrid::clearGridFilters() {
    m_filter = {};
    for (QLineEdit* e : m_quickEdits) {
        const QSignalBlocker block(e);
        e->clear();
    }
    applyGridFilter();
}

// The grid's filters are the dataset's second filter layer: they narrow whatever the dataset's own
// filter lets through and leave that filter alone. A condition whose value the column cannot hold is
// refused with the same message the dataset's own filter text gives, and nothing changes.
void TOrvelRxDBGrid::applyGridFilter() {
    // Any failure while building predicates leaves the filter as it was. Quick-filter texts must
    // all hold; conditions must all hold, or with anyOf at least one.
    db::Dataset* ds = dataSet();
    if (!ds || !datasetModel()) return;
    std::vector<controls::gridcmd::RowPredicate> quick;
    std::vector<controls::gridcmd::RowPredicate> conditions;
    const bool built = core::reportErrors(this, [&] {
        for (int c = 0; c < int(m_quickEdits.size()); ++c) {
            const QString text = m_quickEdits[size_t(c)]->text();
            const db::Field* f = datasetModel()->fieldAt(c);
            if (!text.isEmpty() && f && db::fieldFilterable(*f))
                quick.push_back(db::containsPredicate(*f, text));
        }
        for (const controls::gridcmd::FilterCondition& c : m_filter.conditions) {
            const db::Field* f = datasetModel()->fieldAt(c.column);
            if (f && db::fieldFilterable(*f)) conditions.push_back(db::conditionPredicate(*f, c.op, c.value));
        }
    });
    if (!built) return;
    const bool any = !quick.empty() || !conditions.empty();
    // Nothing to set and nothing installed: the rows are not re-read.
    if (!any && !m_filterInstalled) return;

    if (!saveRow(ds)) return;
    const db::Bookmark current = ds->bookmark();
    if (any) {
        m_filterSource = dataSource();
        const bool anyOf = m_filter.anyOf;
        ds->setControlFilter([quick, conditions, anyOf](const db::Dataset& d, const db::Row& row) {
            for (const auto& p : quick)
                if (!p(d, row)) return false;
            if (conditions.empty()) return true;
            // With anyOf, the first true condition gives true and none gives false; without it,
            // the first false gives false. Conditions A false and B true give true under anyOf,
            // false otherwise.
            for (const auto& p : conditions)
                if (p(d, row) == anyOf) return anyOf;
            return !anyOf;
        });
    } else {
        ds->setControlFilter(nullptr);
    }
    m_filterInstalled = any;
    // The current row is restored when it still passes; bookmark 0 counts as none.
    if (current != 0 && ds->bookmarkValid(current)) ds->gotoBookmark(current);
}

int TOrvelRxDBGrid::quickFilterHeight() const {
    // The band is as tall as a default line edit.
    return QLineEdit().sizeHint().height();
}

void TOrvelRxDBGrid::syncQuickFilterEdits() {
    QStringList fields;
    if (datasetModel())
        for (const db::GridColumn& c : datasetModel()->columns())
            fields << c.fieldName;
    // Unchanged field names keep the existing boxes and their texts.
    if (fields == m_columnFields && int(m_quickEdits.size()) == fields.size()) return;
    // Other columns: the filters, the sort levels and the quick filter's texts named the old ones.
    m_columnFields = fields;
    const bool hadFilter = m_filterInstalled;
    m_filter = {};
    m_sort.clear();
    for (QLineEdit* e : m_quickEdits)
        delete e;
    m_quickEdits.clear();
    for (int c = 0; c < fields.size(); ++c) {
        // The boxes live on the header's viewport; each keystroke reapplies the filter through
        // textChanged.
        auto* edit = new QLineEdit(m_header->viewport());
        edit->setObjectName(QStringLiteral("edQuickFilter%1").arg(c));
        edit->setPlaceholderText(QStringLiteral("фильтр"));
        edit->setClearButtonEnabled(true);
        edit->hide();
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, &TOrvelRxDBGrid::applyGridFilter);
        m_quickEdits.push_back(edit);
    }
    // Called while the model reports a reset: the grid's filter is lifted a moment later,
    // not in the middle of that report.
    if (hadFilter) QMetaObject::invokeMethod(this, &TOrvelRxDBGrid::applyGridFilter, Qt::QueuedConnection);
}

void TOrvelRxDBGrid::layoutQuickFilter() {
    // Boxes sit in the header's extra band under each visible section; unfilterable columns get a
    // disabled box.
    if (!m_quickVisible) {
        for (QLineEdit* e : m_quickEdits)
            e->hide();
        return;
    }
    const int top = m_header->titleHeight();
    const int height = m_header->extraHeight();
    for (int c = 0; c < int(m_quickEdits.size()); ++c) {
        QLineEdit* e = m_quickEdits[size_t(c)];
        if (m_header->isSectionHidden(c)) {
            e->hide();
            continue;
        }
        const db::Field* f = datasetModel() ? datasetModel()->fieldAt(c) : nullptr;
        e->setEnabled(f && db::fieldFilterable(*f));
        e->setGeometry(m_header->sectionViewportPosition(c), top, m_header->sectionSize(c), height);
        e->show();
    }
}

void TOrvelRxDBGrid::showQuickFilter() {
    if (!m_quickVisible) {
        m_quickVisible = true;
        m_header->setExtraHeight(quickFilterHeight());
        updateGeometries();
        layoutQuickFilter();
    }
    const int c = selectedColumn();
    // Focus goes to the selected column's box, or the first one, when enabled.
    if (QLineEdit* e = quickFilterEdit(c >= 0 ? c : 0); e && e->isEnabled()) e->setFocus();
}

void TOrvelRxDBGrid::hideQuickFilter() {
    if (!m_quickVisible) return;
    // Taken before hiding, since hidden boxes lose focus; focus then returns to the grid.
    const bool focusInside = std::any_of(m_quickEdits.begin(), m_quickEdits.end(),
                                         [](const QLineEdit* e) { return e->hasFocus(); });
    m_quickVisible = false;
    bool hadText = false;
    // Signals are blocked so clearing does not refilter per box; the filter is reapplied once,
    // only if some box had text.
    for (QLineEdit* e : m_quickEdits) {
        const QSignalBlocker block(e);
        hadText = hadText || !e->text().isEmpty();
        e->clear();
    }
    m_header->setExtraHeight(0);
    updateGeometries();
    layoutQuickFilter();
    if (hadText) applyGridFilter();
    if (focusInside) setFocus();
}

void TOrvelRxDBGrid::setQuickFilterText(int column, const QString& text) {
    // textChanged is not blocked here, so setting text applies the filter.
    if (QLineEdit* e = quickFilterEdit(column)) e->setText(text);
}

QString TOrvelRxDBGrid::quickFilterText(int column) const {
    const QLineEdit* e = quickFilterEdit(column);
    return e ? e->text() : QString();
}

QLineEdit* TOrvelRxDBGrid::quickFilterEdit(int column) const {
    return column >= 0 && column < int(m_quickEdits.size()) ? m_quickEdits[size_t(column)] : nullptr;
}

bool TOrvelRxDBGrid::eventFilter(QObject* object, QEvent* event) {
    // Keys of the quick filter row: Enter or Down go back to the rows, Escape empties the field, and the
    // hide command works there too.
    if (event->type() == QEvent::KeyPress) {
        // Only the quick-filter boxes are handled here; other objects go to the base grid.
        auto* edit = qobject_cast<QLineEdit*>(object);
        if (edit && std::find(m_quickEdits.begin(), m_quickEdits.end(), edit) != m_quickEdits.end()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (const auto command = commandForKey(key); command == GridCommand::HideQuickFilter) {
                hideQuickFilter();
                return true;
            }
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Down:
                setFocus();
                return true;
            case Qt::Key_Escape:
                edit->clear();
                return true;
            default:
                break;
            }
        }
    }
    return TOrvelCustomGrid::eventFilter(object, event);
}

// ---------------------------------------------------------------- sort

void TOrvelRxDBGrid::setSortLevels(const std::vector<controls::gridcmd::SortLevel>& levels) {
    db::Dataset* ds = dataSet();
    if (!ds || !datasetModel()) return;
    m_sort.clear();
    std::vector<db::SortField> fields;
    // Levels on missing or non-data fields are dropped, and m_sort keeps only the levels used.
    for (const controls::gridcmd::SortLevel& l : levels) {
        const db::Field* f = datasetModel()->fieldAt(l.column);
        if (!f || !f->isData()) continue;
        m_sort.push_back(l);
        fields.push_back({f->name(), l.descending});
    }
    // An inactive dataset gets its sort fields without saving a row first.
    if (ds->isActive() && !saveRow(ds)) return;
    ds->setSortFields(fields);
}

} // namespace controls
