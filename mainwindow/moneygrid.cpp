#include "moneygrid.h"

#include "core/dialogs.h"
#include "core/imagelist.h"
#include "core/windowdialogs.h"
#include "db/datasource.h"
#include "db/nz.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace {

constexpr int SignImageSize = 16;

} // namespace

namespace mainwindow {

TMoneyGrid::TMoneyGrid(db::DataSource* source, bool ownInsertion, QWidget* parent)
    : controls::TOrvelDBGrid(parent), m_ownInsertion(ownInsertion) {
    horizontalHeader()->setMinimumSectionSize(SignImageSize + 2); // the sign column is that narrow
    setDataSource(source);
    setColumns({
        {QStringLiteral("Dt"), QStringLiteral("Дата"), DateColumnWidth()},
        {QString(), QString(), 18, true},
        {QStringLiteral("Amt"), QStringLiteral("Сумма"), 100},
        {QStringLiteral("Nts"), QStringLiteral("Примечания"), 350},
        {QStringLiteral("clcLnk"), QStringLiteral("Привязка"), 350, true},
    });
    setFillColumn(NotesColumn);
    PostOnEnterPress = true;
    setDisableInsert(!ownInsertion);
    setAlwaysShowEditor(true);
    m_drawCell = OnDrawColumnCell.subscribe(
        [this](QPainter* painter, const QRect& rect, int column, const QModelIndex& index) {
            DrawColumnCell(painter, rect, column, index);
        });
}

int TMoneyGrid::DateColumnWidth() const {
    // 110 pixels, or wider when the font needs it: an entry's time is part of what the cash book shows.
    return qMax(110, fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 12);
}

void TMoneyGrid::EditAmount() {
    db::Dataset* ds = dataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) return;
    setSelectedColumn(AmountColumn);
    ds->edit();
    setFocus();
    setEditorMode(true);
    if (QWidget* ed = editor()) ed->setFocus();
}

void TMoneyGrid::DeleteEntry() {
    db::Dataset* ds = dataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) return;
    if (core::dialogsOf(this).confirm(QStringLiteral("Удалить строку?"))) ds->remove();
}

int TMoneyGrid::SignImage(const QVariant& amount) {
    const rules::Currency a = db::NzCurr(amount);
    if (a < rules::Currency()) return 14;
    if (a > rules::Currency()) return 13;
    return -1;
}

void TMoneyGrid::DrawColumnCell(QPainter* painter, const QRect& rect, int column, const QModelIndex& index) {
    if (column != SignColumn) return;
    db::Dataset* ds = dataSet();
    const db::Field* amount = ds ? ds->findField(QStringLiteral("Amt")) : nullptr;
    if (!amount) return;
    const int image = SignImage(ds->valueAt(index.row(), *amount));
    if (image < 0) return;
    const int x = isRightToLeft() ? rect.left() + rect.width() - 18 : rect.left() + 2;
    painter->drawPixmap(x, rect.top() + 1, core::ImgLstIcon(image).pixmap(SignImageSize, SignImageSize));
}

// While a cell is being edited the current row is drawn in the columns' own colour, not highlighted: its
// cells are filled with that colour over the row's highlight.
void TMoneyGrid::initCellStyle(QStyleOptionViewItem* option, const QModelIndex& index) const {
    if (editorMode()) {
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = palette().brush(QPalette::Base);
    }
    if (index.column() == LinkColumn) option->font.setItalic(true);
}

bool TMoneyGrid::editorKeyCommand(QKeyEvent* event) {
    return entryKey(event);
}

void TMoneyGrid::keyPressEvent(QKeyEvent* event) {
    if (entryKey(event)) {
        event->accept();
        return;
    }
    controls::TOrvelDBGrid::keyPressEvent(event);
}

bool TMoneyGrid::entryKey(const QKeyEvent* event) {
    db::Dataset* ds = dataSet();
    if (!ds || !ds->isActive() || insertBlocked()) return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
        core::reportErrors(this, [this] { DeleteEntry(); });
        return true;
    }
    if (!m_ownInsertion || mods != Qt::NoModifier) return false;
    if (event->key() == Qt::Key_Insert) {
        core::reportErrors(this, [this] { addEntry(false); });
        return true;
    }
    if (event->key() == Qt::Key_Down && (ds->isEmpty() || ds->recNo() == ds->recordCount() - 1)) {
        // A new entry without an amount yet is not saved and followed by another one: a key held
        // down would fill the book with empty entries.
        if (ds->state() != db::DatasetState::Insert || !ds->field(QStringLiteral("Amt")).isNull())
            core::reportErrors(this, [this] { addEntry(true); });
        return true;
    }
    return false;
}

void TMoneyGrid::addEntry(bool atEnd) {
    // The row being left is saved first, with what is typed in its open editor.
    db::Dataset* ds = dataSet();
    if (atEnd)
        ds->append();
    else
        ds->insert();
}

} // namespace mainwindow
