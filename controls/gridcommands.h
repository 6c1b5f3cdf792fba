#pragma once

#include "data/dataset.h"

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
namespace gridcmd {

// A grid column as the dialogs offer it.
struct ColumnInfo {
    int column = -1; // the grid's column index
    QString title;   // one line: the levels of a title joined
    data::Field* field = nullptr;
    bool visible = true;
};

// A title shown on one line: "A|B" becomes "A / B", line breaks become blanks.
QString flatTitle(const QString& title);

// ---------------------------------------------------------------- row conditions

enum class FilterOp {
    Equal,
    NotEqual,
    Greater,
    Less,
    GreaterOrEqual,
    LessOrEqual,
    Contains,
    NotContains,
    StartsWith,
    IsEmpty,
    NotEmpty,
};
QString filterOpTitle(FilterOp op);
bool filterOpNeedsValue(FilterOp op);
inline constexpr int filterOpCount = int(FilterOp::NotEmpty) + 1;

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

using RowPredicate = data::Dataset::FilterFn;

// Data fields and lookup fields over one data key can be read from a stored row, so filters can use them;
// calculated fields cannot.
bool fieldFilterable(const data::Field& field);
QVariant rowValue(const data::Dataset& dataset, const data::Row& row, const data::Field& field);

// Rows whose field meets the condition. The value is read in the field's type (decimal comma or point,
// dates dd.MM.yyyy); throws data::DbError when it is not a value of that type. Texts compare without
// regard to case; a date without a time compares by the day.
RowPredicate conditionPredicate(const data::Field& field, FilterOp op, const QString& value);
// Rows whose field's shown text contains the text, without regard to case.
RowPredicate containsPredicate(const data::Field& field, const QString& text);
// The dataset's own text filter "Field=Value [AND Field=Value ...]", so that the grid's filters can narrow
// it rather than replace it. Empty text: every row.
RowPredicate textFilterPredicate(const QString& filterText);

// ---------------------------------------------------------------- find

enum class FindMatch { AnyPart, Beginning, Whole };
bool textMatches(const QString& text, const QString& pattern, FindMatch match, bool caseSensitive);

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

} // namespace gridcmd
