#pragma once

#include "db/dataset.h"
#include "db/rowfilter.h"

#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The extended grid's commands that need more than a key: row conditions for its filters and the small
// find, columns, filter and sort dialogs. The dialogs only collect the user's choice; the grid applies it.
namespace controls::gridcmd {

// A grid column as the dialogs offer it.
struct ColumnInfo {
    int column = -1; // the grid's column index
    QString title;   // one line: the levels of a title joined
    db::Field* field = nullptr;
    bool visible = true;
};

// A title shown on one line: "A|B" becomes "A / B", line breaks become blanks.
QString flatTitle(const QString& title);

// ---------------------------------------------------------------- row conditions

using db::FilterOp;
using db::filterOpCount;
using db::filterOpNeedsValue;
QString filterOpTitle(FilterOp op);

struct FilterCondition {
    int column = -1; // grid column; -1: the row is not used
    FilterOp op = FilterOp::Equal;
    QString value;
};

struct FilterSettings {
    std::vector<FilterCondition> conditions;
    bool anyOf = false; // true: a row passes when one condition holds; false: when all hold
    bool isEmpty() const;
};

struct SortLevel {
    int column = -1;
    bool descending = false;
};

using RowPredicate = db::Dataset::FilterFn;
using db::conditionPredicate;
using db::containsPredicate;
using db::fieldFilterable;
using db::rowValue;

// ---------------------------------------------------------------- find

using db::FindMatch;
using db::textMatches;

// Search for a value in one column; stays open, "Найти" looks for the next row each time.
class TGridFindDialog : public QDialog {
    Q_OBJECT
public:
    TGridFindDialog(const std::vector<ColumnInfo>& columns, int currentColumn, QWidget* parent = nullptr);

    int column() const;
    QString text() const;
    FindMatch match() const;
    bool caseSensitive() const;
    bool backward() const;

    QComboBox* cbColumn;
    QLineEdit* edText;
    QComboBox* cbMatch;
    QCheckBox* cbCaseSensitive;
    QComboBox* cbDirection;
    QPushButton* btFind;
    QPushButton* btClose;

signals:
    void findRequested();
};

// Which columns are shown.
class TGridColumnsDialog : public QDialog {
    Q_OBJECT
public:
    TGridColumnsDialog(const std::vector<ColumnInfo>& columns, QWidget* parent = nullptr);
    // Checked state per grid column index.
    std::vector<bool> visibleColumns() const;
    void setColumnVisible(int row, bool visible);

    QListWidget* lwColumns;
    QPushButton* btOK;
    QPushButton* btCancel;

    void accept() override;

private:
    int m_columnCount = 0;
};

// Up to three conditions joined by "and" or "or".
class TGridFilterDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int RowCount = 3;
    TGridFilterDialog(const std::vector<ColumnInfo>& columns, const FilterSettings& current,
                      QWidget* parent = nullptr);

    FilterSettings settings() const;
    void setCondition(int row, int column, FilterOp op, const QString& value);
    void setAnyOf(bool anyOf);
    // Set when the dialog was closed with "Очистить".
    bool clearRequested() const { return m_clear; }

    QComboBox* cbField[RowCount];
    QComboBox* cbOp[RowCount];
    QLineEdit* edValue[RowCount];
    QComboBox* cbJoin;
    QPushButton* btOK;
    QPushButton* btClear;
    QPushButton* btCancel;

    void accept() override;

private:
    std::vector<ColumnInfo> m_columns;
    bool m_clear = false;
};

// Up to three sort levels, each ascending or descending.
class TGridSortDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int RowCount = 3;
    TGridSortDialog(const std::vector<ColumnInfo>& columns, const std::vector<SortLevel>& current,
                    QWidget* parent = nullptr);

    std::vector<SortLevel> levels() const;
    void setLevel(int row, int column, bool descending);

    QComboBox* cbSortField[RowCount];
    QComboBox* cbSortDir[RowCount];
    QPushButton* btOK;
    QPushButton* btCancel;
};

} // namespace controls::gridcmd
