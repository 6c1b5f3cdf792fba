#include "gridcommands.h"

#include "app/dialogs.h"
#include "data/currency.h"
#include "data/dberror.h"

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

namespace gridcmd {

using data::Dataset;
using data::Field;
using data::FieldType;
using data::Row;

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
    static_assert(std::size(titles) == filterOpCount);
    const int i = int(op);
    return i >= 0 && i < filterOpCount ? QString::fromUtf8(titles[i]) : QString();
}

bool filterOpNeedsValue(FilterOp op) {
    return op != FilterOp::IsEmpty && op != FilterOp::NotEmpty;
}

bool FilterSettings::isEmpty() const {
    return std::none_of(conditions.begin(), conditions.end(),
                        [](const FilterCondition& c) { return c.column >= 0; });
}

bool fieldFilterable(const Field& field) {
    if (field.isData()) return true;
    if (field.kind() != data::FieldKind::Lookup || !field.lookupDataset) return false;
    const Field* key = field.dataset()->findField(field.keyFields);
    return key && key->isData();
}

QVariant rowValue(const Dataset& dataset, const Row& row, const Field& field) {
    if (field.isData()) return row.values[size_t(field.index())];
    if (field.kind() == data::FieldKind::Lookup && field.lookupDataset) {
        const Field* key = dataset.findField(field.keyFields);
        if (!key || !key->isData()) return QVariant();
        const QVariant k = row.values[size_t(key->index())];
        if (k.isNull()) return QVariant();
        return Field::normalize(
            field.type(), field.lookupDataset->lookup(field.lookupKeyField, k, field.lookupResultField));
    }
    return QVariant();
}

namespace {

bool isTextType(FieldType t) {
    return t == FieldType::Text || t == FieldType::Memo;
}

// -1, 0, 1; both values are of the field's type and not null.
int compareTyped(FieldType type, const QVariant& a, const QVariant& b, bool byDay) {
    if (isTextType(type)) return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    if (type == FieldType::Currency) {
        const auto x = a.value<data::Currency>(), y = b.value<data::Currency>();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (type == FieldType::DateTime && byDay) {
        const QDate x = a.toDateTime().date(), y = b.toDateTime().date();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less) return -1;
    if (o == QPartialOrdering::Greater) return 1;
    return 0;
}

bool emptyValue(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

RowPredicate conditionPredicate(const Field& field, FilterOp op, const QString& value) {
    const QString name = field.name();
    const FieldType type = field.type();
    switch (op) {
    case FilterOp::IsEmpty:
    case FilterOp::NotEmpty: {
        const bool wantEmpty = op == FilterOp::IsEmpty;
        return [name, wantEmpty](const Dataset& ds, const Row& row) {
            return emptyValue(rowValue(ds, row, ds.field(name))) == wantEmpty;
        };
    }
    case FilterOp::Contains:
    case FilterOp::NotContains:
    case FilterOp::StartsWith: {
        const FindMatch match = op == FilterOp::StartsWith ? FindMatch::Beginning : FindMatch::AnyPart;
        const bool negate = op == FilterOp::NotContains;
        return [name, value, match, negate](const Dataset& ds, const Row& row) {
            const Field& f = ds.field(name);
            return textMatches(f.formatValue(rowValue(ds, row, f)), value, match, false) != negate;
        };
    }
    default:
        break;
    }
    QVariant operand;
    if (isTextType(type))
        operand = value;
    else if (value.trimmed().isEmpty())
        throw data::DbError(QStringLiteral("Не задано значение"));
    else
        operand = Field::normalize(type, value);
    // A date typed without a time of day stands for the whole day.
    const bool byDay = type == FieldType::DateTime && value.trimmed().size() <= 10;
    return [name, type, operand, op, byDay](const Dataset& ds, const Row& row) {
        QVariant v = rowValue(ds, row, ds.field(name));
        if (isTextType(type) && v.isNull()) v = QString();
        if (v.isNull()) return op == FilterOp::NotEqual;
        const int c = compareTyped(type, v, operand, byDay);
        switch (op) {
        case FilterOp::Equal:
            return c == 0;
        case FilterOp::NotEqual:
            return c != 0;
        case FilterOp::Greater:
            return c > 0;
        case FilterOp::Less:
            return c < 0;
        case FilterOp::GreaterOrEqual:
            return c >= 0;
        case FilterOp::LessOrEqual:
            return c <= 0;
        default:
            return false;
        }
    };
}

RowPredicate containsPredicate(const Field& field, const QString& text) {
    return conditionPredicate(field, FilterOp::Contains, text);
}

RowPredicate textFilterPredicate(const QString& filterText) {
    struct Term {
        QString field;
        QVariant value; // null: the field must be null; a number or a text otherwise
    };
    std::vector<Term> terms;
    if (!filterText.trimmed().isEmpty()) {
        const QStringList parts = filterText.split(
            QRegularExpression(QStringLiteral("\\s+and\\s+"), QRegularExpression::CaseInsensitiveOption));
        for (const QString& part : parts) {
            const int eq = part.indexOf(QLatin1Char('='));
            if (eq <= 0) continue;
            QString v = part.mid(eq + 1).trimmed();
            QVariant value;
            if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
                value = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
            else if (v.compare(QStringLiteral("null"), Qt::CaseInsensitive) != 0)
                value = v.toDouble();
            terms.push_back({part.left(eq).trimmed(), value});
        }
    }
    return [terms](const Dataset& ds, const Row& row) {
        for (const Term& t : terms) {
            const Field* f = ds.findField(t.field);
            if (!f) continue;
            const QVariant v = f->isData() ? row.values[size_t(f->index())] : QVariant();
            if (t.value.isNull() || v.isNull()) {
                if (t.value.isNull() != v.isNull()) return false;
                continue;
            }
            QVariant operand;
            try {
                operand = Field::normalize(f->type(), t.value);
            } catch (const data::DbError&) {
                return false;
            }
            if (isTextType(f->type()) ? v.toString() != operand.toString()
                                      : compareTyped(f->type(), v, operand, false) != 0)
                return false;
        }
        return true;
    };
}

// ---------------------------------------------------------------- find

bool textMatches(const QString& text, const QString& pattern, FindMatch match, bool caseSensitive) {
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (match) {
    case FindMatch::AnyPart:
        return text.contains(pattern, cs);
    case FindMatch::Beginning:
        return text.startsWith(pattern, cs);
    case FindMatch::Whole:
        return text.compare(pattern, cs) == 0;
    }
    return false;
}

namespace {

// Fills a combo box with the columns; item data is the grid column index.
void fillColumns(QComboBox* box, const std::vector<ColumnInfo>& columns, bool withNone,
                 bool (*offer)(const ColumnInfo&)) {
    if (withNone) box->addItem(QString(), -1);
    for (const ColumnInfo& c : columns)
        if (offer(c)) box->addItem(c.title, c.column);
}

void selectColumn(QComboBox* box, int column) {
    const int i = box->findData(column);
    if (i >= 0) box->setCurrentIndex(i);
}

// Selects the column, or the first item (no column) when the box does not offer it.
void selectColumnOrNone(QComboBox* box, int column) {
    const int i = box->findData(column);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

QPushButton* makeButton(const QString& text, QWidget* parent, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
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
    fillColumns(cbColumn, columns, false,
                [](const ColumnInfo& c) { return c.visible && c.field != nullptr; });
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

    connect(btFind, &QPushButton::clicked, this, &TGridFindDialog::findRequested);
    connect(edText, &QLineEdit::returnPressed, this, &TGridFindDialog::findRequested);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
}

int TGridFindDialog::column() const {
    return cbColumn->currentData().isValid() ? cbColumn->currentData().toInt() : -1;
}

QString TGridFindDialog::text() const {
    return edText->text();
}

FindMatch TGridFindDialog::match() const {
    return FindMatch(qMax(0, cbMatch->currentIndex()));
}

bool TGridFindDialog::caseSensitive() const {
    return cbCaseSensitive->isChecked();
}

bool TGridFindDialog::backward() const {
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
        item->setData(Qt::UserRole, c.column);
        lwColumns->addItem(item);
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
    if (std::find(visible.begin(), visible.end(), true) == visible.end()) {
        ui::Dialogs::information(QStringLiteral("Должна быть видима хотя бы одна колонка."));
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
        fillColumns(cbField[i], columns, true,
                    [](const ColumnInfo& c) { return c.field != nullptr && fieldFilterable(*c.field); });
        cbOp[i] = new QComboBox(this);
        for (int op = 0; op < filterOpCount; ++op)
            cbOp[i]->addItem(filterOpTitle(FilterOp(op)), op);
        edValue[i] = new QLineEdit(this);
        grid->addWidget(cbField[i], i + 1, 0);
        grid->addWidget(cbOp[i], i + 1, 1);
        grid->addWidget(edValue[i], i + 1, 2);
        QComboBox* op = cbOp[i];
        QLineEdit* value = edValue[i];
        connect(op, &QComboBox::currentIndexChanged, value,
                [op, value] { value->setEnabled(filterOpNeedsValue(FilterOp(op->currentData().toInt()))); });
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

    for (int i = 0; i < RowCount && i < int(current.conditions.size()); ++i) {
        const FilterCondition& c = current.conditions[size_t(i)];
        setCondition(i, c.column, c.op, c.value);
    }
    setAnyOf(current.anyOf);

    connect(btClear, &QPushButton::clicked, this, [this] {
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
    if (m_clear) return s;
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
        const auto it = std::find_if(m_columns.begin(), m_columns.end(),
                                     [&c](const ColumnInfo& info) { return info.column == c.column; });
        if (it == m_columns.end() || !it->field) continue;
        try {
            conditionPredicate(*it->field, c.op, c.value);
        } catch (const data::DbError&) {
            ui::Dialogs::warning(
                QStringLiteral("Значение \"%1\" не подходит для колонки \"%2\".").arg(c.value, it->title));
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
        grid->addWidget(
            new QLabel(i == 0 ? QStringLiteral("Сортировать по:") : QStringLiteral("затем по:"), this), i, 0);
        grid->addWidget(cbSortField[i], i, 1);
        grid->addWidget(cbSortDir[i], i, 2);
    }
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
        if (column >= 0) result.push_back({column, cbSortDir[i]->currentIndex() == 1});
    }
    return result;
}

} // namespace gridcmd
