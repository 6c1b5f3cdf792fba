#pragma once

#include "gridcommands.h"
#include "orvelcustomgrid.h"

#include <QHeaderView>
#include <QPointer>
#include <QSet>
#include <optional>
#include <vector>

class QLineEdit;

namespace controls {

// Column titles of several levels: a "|" in a title separates the levels, and neighbouring columns whose
// titles begin with the same levels share one cell for them. Titles may hold line breaks. Room for a row
// of widgets can be kept below the titles.
class TMultiLevelHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TMultiLevelHeader(QWidget* parent = nullptr);

    // Height of the title part (all levels).
    int titleHeight() const;
    void setExtraHeight(int height);
    int extraHeight() const { return m_extra; }
    // The levels of a column's title.
    QStringList levels(int logicalIndex) const;
    // Number of levels of the deepest title.
    int depth() const;
    // Rectangle (viewport coordinates) of the cell that shows level `level` of the column's title; empty
    // when the title has fewer levels.
    QRect levelRect(int logicalIndex, int level) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    std::vector<int> levelHeights() const;
    bool sameGroup(int logicalA, int logicalB, int level) const;
    int m_extra = 0;
};

// The commands of the extended grid, each on a key with Ctrl.
enum class GridCommand {
    ShowFindDialog,       // Ctrl+F
    ShowColumnsDialog,    // Ctrl+W
    ShowFilterDialog,     // Ctrl+T
    ShowSortDialog,       // Ctrl+S
    ShowQuickFilter,      // Ctrl+Q
    HideQuickFilter,      // Ctrl+H
    SelectAll,            // Ctrl+A
    DeselectAll,          // Ctrl+"-"
    InvertSelection,      // Ctrl+"*"
    OptimizeColumnsWidth, // Ctrl+"+"
    CopyCellValue,        // Ctrl+C
};

// The extended grid of the details page and the tree reference book: the program's grid behaviour plus
// key commands with find, columns, filter and sort dialogs, a quick filter row under the titles, a
// selection of several rows, column widths fitted to the contents, copying a cell, titles of several
// levels, grey columns and memo fields shown as "(примечание)".
class TOrvelRxDBGrid : public TOrvelCustomGrid {
    Q_OBJECT
public:
    enum RxOption {
        AllowFindDialog = 0x1,
        AllowColumnsDialog = 0x2,
        AllowFilterDialog = 0x4,
        AllowSortDialog = 0x8,
        AllowQuickFilter = 0x10,
    };
    Q_DECLARE_FLAGS(RxOptions, RxOption)

    explicit TOrvelRxDBGrid(QWidget* parent = nullptr);

    void setRxOptions(RxOptions options) { m_options = options; }
    RxOptions rxOptions() const { return m_options; }

    // The command a key stands for (Ctrl+letter; Ctrl with "-", "*", "+" from either keyboard part).
    static std::optional<GridCommand> commandForKey(const QKeyEvent* event);
    bool commandAllowed(GridCommand command) const;
    void execCommand(GridCommand command);
    // The find, columns, filter or sort dialog while it is open (they are opened without blocking).
    QDialog* commandDialog() const { return m_dialog; }

    // --- how columns look
    void setColumnGrey(int column, bool grey = true);
    bool columnGrey(int column) const { return m_greyColumns.contains(column); }
    void setShowMemoCaption(bool on);
    bool showMemoCaption() const { return m_memoCaption; }
    static QString memoCaption();
    TMultiLevelHeader* multiLevelHeader() const { return m_header; }
    std::vector<controls::gridcmd::ColumnInfo> columnInfos() const;

    // --- rows selected in addition to the current one (kept by bookmark)
    void selectAll() override;
    void deselectAll();
    void invertSelection();
    void setRowSelected(int row, bool selected);
    bool isRowSelected(int row) const;
    QList<db::Bookmark> selectedBookmarks() const;

    // --- find: moves to the next (or previous) row after the current one whose column matches; false
    // when there is none
    bool findNext(int column, const QString& text, gridcmd::FindMatch match, bool caseSensitive,
                  bool backward = false);

    // --- filters: the filter conditions and the quick filter narrow the dataset's own filter; clearing
    // both gives the dataset its own filter back
    void setFilterSettings(const controls::gridcmd::FilterSettings& settings);
    const controls::gridcmd::FilterSettings& filterSettings() const { return m_filter; }
    void showQuickFilter();
    void hideQuickFilter(); // also drops the quick filter's texts
    bool quickFilterVisible() const { return m_quickVisible; }
    void setQuickFilterText(int column, const QString& text);
    QString quickFilterText(int column) const;
    QLineEdit* quickFilterEdit(int column) const;
    void clearGridFilters();
    bool gridFilterActive() const { return m_filterInstalled; }

    // --- sort by data columns
    void setSortLevels(const std::vector<controls::gridcmd::SortLevel>& levels);
    const std::vector<controls::gridcmd::SortLevel>& sortLevels() const { return m_sort; }

    void optimizeColumnsWidth();
    void copyCellValue();

    void setModel(QAbstractItemModel* model) override;

protected:
    void initCellStyle(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool editorKeyCommand(QKeyEvent* event) override;
    bool cellEditable(const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void showFindDialog();
    void showColumnsDialog();
    void showFilterDialog();
    void showSortDialog();
    void openDialog(QDialog* dialog);
    void applyGridFilter();
    bool saveRow(db::Dataset* ds);
    void syncQuickFilterEdits();
    void layoutQuickFilter();
    int quickFilterHeight() const;

    TMultiLevelHeader* m_header;
    RxOptions m_options = RxOptions(AllowFindDialog | AllowColumnsDialog | AllowFilterDialog |
                                    AllowSortDialog | AllowQuickFilter);
    QPointer<QDialog> m_dialog;
    QSet<int> m_greyColumns;
    bool m_memoCaption = true;
    QSet<db::Bookmark> m_selected;

    controls::gridcmd::FilterSettings m_filter;
    std::vector<QLineEdit*> m_quickEdits;
    QStringList m_columnFields; // the fields of the columns the filters were made for
    bool m_quickVisible = false;
    bool m_filterInstalled = false;
    QPointer<db::DataSource> m_filterSource; // whose dataset carries the grid's filter
    std::vector<controls::gridcmd::SortLevel> m_sort;
};

} // namespace controls

Q_DECLARE_OPERATORS_FOR_FLAGS(controls::TOrvelRxDBGrid::RxOptions)
