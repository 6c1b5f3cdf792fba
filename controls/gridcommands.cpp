/*
 * Builds the modal dialogs a grid uses for finding, choosing visible columns, filtering and
 * sorting, each filled from a list of ColumnInfo that ties titles to grid column indices and
 * fields. Column combo boxes store the grid column index as item data, with -1 for the no-column
 * item, so reading a dialog back means reading currentData. The filter and sort dialogs show
 * RowCount rows of combo boxes, take the current settings after the widgets are built, and leave
 * out rows set to no column in what they return. The find dialog emits findRequested and stays
 * open, while Close rejects it; the others close through accept after their own checks.
 */
#include "gridcommands.h"

#include "core/dialogs.h"
#include "core/windowdialogs.h"
#include "db/dberror.h"
#include "rules/currency.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <initializer_list>
#include <iterator>

namespace controls::gridcmd {

using db::Dataset;
using db::Field;
using db::FieldType;
using db::Row;

// Levels split on '|' join into one line: "A | B" becomes "A / B", with whitespace in each level
// simplified.
QString flatTitle(const QString& title) {
    QStringList levels = title.split(QLatin1Char('|'));
    for (QString& l : levels)
        l = l.simplified();
    return levels.join(QStringLiteral(" / "));
}

// ---------------------------------------------------------------- row conditions

QString filterOpTitle(FilterOp op) {
    // In the order of FilterOp.
    static const char* const titles[] = {
        "=", "<>", ">", "<", ">=", "<=", "содержит", "не содержит", "начинается с", "пусто", "не пусто"};
    // The build fails if the table and db::filterOpCount differ in size.
    static_assert(std::size(titles) == db::filterOpCount);
    const int i = int(op);
    // An out-of-range op gets an empty title instead of reading past the table.
    return i >= 0 && i < db::filterOpCount ? QString::fromUtf8(titles[i]) : QString();
}

bool FilterSettings::isEmpty() const {
    // Conditions left at no column (-1) are ignored, so settings made only of such rows count as
    // empty.
    return std::none_of(conditions.begin(), conditions.end(),
                        [](const FilterCondition& c) { return c.column >= 0; });
}

namespace {

// Fills a combo box with the columns; item data is the grid column index.
void fillColumns(QComboBox* box, const std::vector<ColumnInfo>& columns, bool withNone,
                 bool (*offer)(const ColumnInfo&)) {
    // The leading empty item with data -1 lets a row be set to no column.
    if (withNone) box->addItem(QString(), -1);
    for (const ColumnInfo& c : columns)
        if (offer(c)) box->addItem(c.title, c.column);
}

void selectColumn(QComboBox* box, int column) {
    const int i = box->findData(column);
    // A column the box does not offer leaves the current item as it is, normally the first.
    if (i >= 0) box->setCurrentIndex(i);
}

// Selects the column, or the first item (no column) when the box does not offer it.
void selectColumnOrNone(QComboBox* box, int column) {
    const int i = box->findData(column);
    // Falls back to index 0, which is the no-column item when the box was filled with withNone.
    box->setCurrentIndex(i >= 0 ? i : 0);
}

QPushButton* makeButton(const QString& text, QWidget* parent, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Not auto-default, so a button with the focus does not take Enter; only a button set as
    // default reacts to it.
    b->setAutoDefault(false);
    return b;
}

// OK, the default button, and Cancel, which accept and reject the dialog.
void makeOkCancel(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel) {
    ok = makeButton(QStringLiteral("OK"), dialog, "btOK");
    ok->setDefault(true);
    cancel = makeButton(QStringLiteral("Отмена"), dialog, "btCancel");
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

// A dialog's row of buttons, kept to the right; `left`, when given, stands apart at the left.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> right, QPushButton* left = nullptr) {
    auto* row = new QHBoxLayout;
    if (left) row->addWidget(left);
    row->addStretch();
    for (QPushButton* b : right)
        row->addWidget(b);
    return row;
}

} // namespace

TGridFindDialog::TGridFindDialog(const std::vector<ColumnInfo>& columns, int currentColumn, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgGridFind"));
    setWindowTitle(QStringLiteral("Поиск"));
    cbColumn = new QComboBox(this);
    // Only visible columns that have a field can be searched.
    fillColumns(cbColumn, columns, false,
                [](const ColumnInfo& c) { return c.visible && c.field != nullptr; });
    // The grid's current column is preselected when the box offers it.
    selectColumn(cbColumn, currentColumn);
    edText = new QLineEdit(this);
    cbMatch = new QComboBox(this);
    cbMatch->addItems({QStringLiteral("С любой части поля"), QStringLiteral("С начала поля"),
                       QStringLiteral("Поле целиком")});
    cbCaseSensitive = new QCheckBox(QStringLiteral("С учётом регистра"), this);
    cbDirection = new QComboBox(this);
    cbDirection->addItems({QStringLiteral("Вперёд"), QStringLiteral("Назад")});
    btFind = makeButton(QStringLiteral("Найти"), this, "btFind");
    btFind->setDefault(true);
    btClose = makeButton(QStringLiteral("Закрыть"), this, "btClose");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Колонка:"), cbColumn);
    form->addRow(QStringLiteral("Текст:"), edText);
    form->addRow(QStringLiteral("Совпадение:"), cbMatch);
    form->addRow(QStringLiteral("Направление:"), cbDirection);
    form->addRow(QString(), cbCaseSensitive);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btFind, btClose}));

    // Both the Find button and Enter in the text box emit findRequested; the dialog stays open for
    // repeated searches.
    connect(btFind, &QPushButton::clicked, this, &TGridFindDialog::findRequested);
    connect(edText, &QLineEdit::returnPressed, this, &TGridFindDialog::findRequested);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
}

int TGridFindDialog::column() const {
    // An empty box, as when no column can be searched, has invalid data and yields -1.
    return cbColumn->currentData().isValid() ? cbColumn->currentData().toInt() : -1;
}

QString TGridFindDialog::text() const {
    return edText->text();
}

FindMatch TGridFindDialog::match() const {
    // The item index is taken as the FindMatch value; no selection (-1) becomes 0.
    return FindMatch(qMax(0, cbMatch->currentIndex()));
}

bool TGridFindDialog::caseSensitive() const {
    return cbCaseSensitive->isChecked();
}

bool TGridFindDialog::backward() const {
    // Item 1 of the direction box is the backward choice.
    return cbDirection->currentIndex() == 1;
}

// ---------------------------------------------------------------- columns

TGridColumnsDialog::TGridColumnsDialog(const std::vector<ColumnInfo>& columns, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgGridColumns"));
    setWindowTitle(QStringLiteral("Колонки"));
    lwColumns = new QListWidget(this);
    for (const ColumnInfo& c : columns) {
        auto* item = new QListWidgetItem(c.title.isEmpty() ? QStringLiteral("(без заголовка)") : c.title);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
        // visibleColumns reads the grid column index from UserRole, not from the list position.
        item->setData(Qt::UserRole, c.column);
        lwColumns->addItem(item);
        // The result of visibleColumns is sized to the largest column index plus one; indices not
        // listed stay false.
        m_columnCount = qMax(m_columnCount, c.column + 1);
    }
    makeOkCancel(this, btOK, btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Показывать колонки:"), this));
    layout->addWidget(lwColumns);
    layout->addLayout(buttonRow({btOK, btCancel}));
}

std::vector<bool> TGridColumnsDialog::visibleColumns() const {
    std::vector<bool> result(size_t(m_columnCount), false);
    for (int i = 0; i < lwColumns->count(); ++i) {
        const QListWidgetItem* item = lwColumns->item(i);
        result[size_t(item->data(Qt::UserRole).toInt())] = item->checkState() == Qt::Checked;
    }
    return result;
}

void TGridColumnsDialog::setColumnVisible(int row, bool visible) {
    if (QListWidgetItem* item = lwColumns->item(row))
        item->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
}

void TGridColumnsDialog::accept() {
    const std::vector<bool> visible = visibleColumns();
    // At least one column must stay checked; otherwise a message is shown and the dialog stays
    // open.
    if (std::find(visible.begin(), visible.end(), true) == visible.end()) {
        core::dialogsOf(this).information(QStringLiteral("Должна быть видима хотя бы одна колонка."));
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- filter

TGridFilterDialog::TGridFilterDialog(const std::vector<ColumnInfo>& columns, const FilterSettings& current,
                                     QWidget* parent)
    : QDialog(parent), m_columns(columns) {
    setObjectName(QStringLiteral("dlgGridFilter"));
    setWindowTitle(QStringLiteral("Фильтр"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Колонка"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Условие"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Значение"), this), 0, 2);
    for (int i = 0; i < RowCount; ++i) {
        cbField[i] = new QComboBox(this);
        // Only columns whose field can be filtered are offered, after the no-column item.
        fillColumns(cbField[i], columns, true,
                    [](const ColumnInfo& c) { return c.field != nullptr && db::fieldFilterable(*c.field); });
        cbOp[i] = new QComboBox(this);
        // Each op's numeric value is its item data, so setCondition and settings() convert through
        // findData and currentData.
        for (int op = 0; op < db::filterOpCount; ++op)
            cbOp[i]->addItem(filterOpTitle(FilterOp(op)), op);
        edValue[i] = new QLineEdit(this);
        grid->addWidget(cbField[i], i + 1, 0);
        grid->addWidget(cbOp[i], i + 1, 1);
        grid->addWidget(edValue[i], i + 1, 2);
        QComboBox* op = cbOp[i];
        QLineEdit* value = edValue[i];
        // Connected before the stored conditions are set, so an op loaded from the current
        // settings updates its value box too.
        connect(op, &QComboBox::currentIndexChanged, value, [op, value] {
            value->setEnabled(db::filterOpNeedsValue(FilterOp(op->currentData().toInt())));
        });
    }
    cbJoin = new QComboBox(this);
    cbJoin->addItems({QStringLiteral("Все условия (И)"), QStringLiteral("Любое из условий (ИЛИ)")});
    makeOkCancel(this, btOK, btCancel);
    btClear = makeButton(QStringLiteral("Очистить"), this, "btClear");
    setTabOrder(btOK, btClear); // Tab goes OK, Clear, Cancel

    auto* join = new QHBoxLayout;
    join->addWidget(new QLabel(QStringLiteral("Строка подходит, если выполнены:"), this));
    join->addWidget(cbJoin, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(join);
    layout->addLayout(buttonRow({btOK, btCancel}, btClear));

    // Stored conditions beyond RowCount are not shown.
    for (int i = 0; i < RowCount && i < int(current.conditions.size()); ++i) {
        const FilterCondition& c = current.conditions[size_t(i)];
        setCondition(i, c.column, c.op, c.value);
    }
    setAnyOf(current.anyOf);

    connect(btClear, &QPushButton::clicked, this, [this] {
        // Clear closes through the base accept, skipping the value check, and marks the result so
        // that settings() returns no conditions.
        m_clear = true;
        QDialog::accept();
    });
}

void TGridFilterDialog::setCondition(int row, int column, FilterOp op, const QString& value) {
    if (row < 0 || row >= RowCount) return;
    selectColumnOrNone(cbField[row], column);
    cbOp[row]->setCurrentIndex(cbOp[row]->findData(int(op)));
    edValue[row]->setText(value);
}

void TGridFilterDialog::setAnyOf(bool anyOf) {
    cbJoin->setCurrentIndex(anyOf ? 1 : 0);
}

FilterSettings TGridFilterDialog::settings() const {
    FilterSettings s;
    // A cleared dialog returns default settings, whatever the rows still show.
    if (m_clear) return s;
    // Index 1 of the join box is the any-of choice.
    s.anyOf = cbJoin->currentIndex() == 1;
    for (int i = 0; i < RowCount; ++i) {
        const int column = cbField[i]->currentData().toInt();
        if (column < 0) continue;
        s.conditions.push_back({column, FilterOp(cbOp[i]->currentData().toInt()), edValue[i]->text()});
    }
    return s;
}

void TGridFilterDialog::accept() {
    // Every value must be readable in its column's type before the filter is applied.
    for (const FilterCondition& c : settings().conditions) {
        // The ColumnInfo is found by grid column index, not by row position.
        const auto it = std::find_if(m_columns.begin(), m_columns.end(),
                                     [&c](const ColumnInfo& info) { return info.column == c.column; });
        if (it == m_columns.end() || !it->field) continue;
        try {
            // Only whether building the predicate throws DbError matters; the predicate itself is
            // discarded.
            db::conditionPredicate(*it->field, c.op, c.value);
        } catch (const core::DbError&) {
            core::dialogsOf(this).warning(
                QStringLiteral("Значение \"%1\" не подходит для колонки \"%2\".").arg(c.value, it->title));
            // The dialog stays open at the first value that does not fit, and later conditions are
            // not checked.
            return;
        }
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- sort

TGridSortDialog::TGridSortDialog(const std::vector<ColumnInfo>& columns,
                                 const std::vector<SortLevel>& current, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgGridSort"));
    setWindowTitle(QStringLiteral("Сортировка"));
    auto* grid = new QGridLayout;
    for (int i = 0; i < RowCount; ++i) {
        cbSortField[i] = new QComboBox(this);
        fillColumns(cbSortField[i], columns, true,
                    [](const ColumnInfo& c) { return c.field != nullptr && c.field->isData(); });
        cbSortDir[i] = new QComboBox(this);
        cbSortDir[i]->addItems({QStringLiteral("по возрастанию"), QStringLiteral("по убыванию")});
        // The first row's label names the main sort column; every later row is labelled as a
        // tie-breaker.
        grid->addWidget(
            new QLabel(i == 0 ? QStringLiteral("Сортировать по:") : QStringLiteral("затем по:"), this), i, 0);
        grid->addWidget(cbSortField[i], i, 1);
        grid->addWidget(cbSortDir[i], i, 2);
    }
    // Stored levels beyond RowCount are not shown.
    for (int i = 0; i < RowCount && i < int(current.size()); ++i)
        setLevel(i, current[size_t(i)].column, current[size_t(i)].descending);
    makeOkCancel(this, btOK, btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({btOK, btCancel}));
}

void TGridSortDialog::setLevel(int row, int column, bool descending) {
    if (row < 0 || row >= RowCount) return;
    selectColumnOrNone(cbSortField[row], column);
    cbSortDir[row]->setCurrentIndex(descending ? 1 : 0);
}

std::vector<SortLevel> TGridSortDialog::levels() const {
    std::vector<SortLevel> result;
    for (int i = 0; i < RowCount; ++i) {
        const int column = cbSortField[i]->currentData().toInt();
        // Rows at no column are skipped, so the levels close up in order: with rows 0 and 2 set,
        // the result holds two levels.
        if (column >= 0) result.push_back({column, cbSortDir[i]->currentIndex() == 1});
    }
    return result;
}

} // namespace controls::gridcmd
