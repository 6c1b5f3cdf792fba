#include "orvelcustomgrid.h"

#include "core/windowdialogs.h"
#include "db/dberror.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>

namespace {

bool isEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A key that would put a character into an editor.
bool isTypedCharacter(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// The value an editor was last given, kept on the editor itself.
constexpr char ShownValueProperty[] = "gmvShownValue";

} // namespace

// ---------------------------------------------------------------- delegate

namespace controls {

TOrvelGridDelegate::TOrvelGridDelegate(TOrvelCustomGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget* TOrvelGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) m_grid->editorCreated(editor);
    return editor;
}

void TOrvelGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::setEditorData(editor, index);
    const QByteArray property = editor->metaObject()->userProperty().name();
    if (!property.isEmpty()) editor->setProperty(ShownValueProperty, editor->property(property));
}

void TOrvelGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    // Leaving a cell (or saving the row) commits its editor; an untouched value must not put the row into
    // edit state, run the field's change reactions, nor replace a value the editor could not hold whole.
    const QByteArray property = editor->metaObject()->userProperty().name();
    if (!property.isEmpty()) {
        const QVariant typed = editor->property(property);
        if (typed == index.data(Qt::EditRole)) return;
        const QVariant shown = editor->property(ShownValueProperty);
        if (shown.isValid() && typed == shown) return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void TOrvelGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    m_grid->initCellStyle(option, index);
}

void TOrvelGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool focused = opt.state & QStyle::State_HasFocus;
    opt.state &= ~QStyle::State_HasFocus;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    if (m_grid->OnDrawColumnCell.hasListeners()) {
        painter->save();
        m_grid->OnDrawColumnCell(painter, opt.rect, index.column(), index);
        painter->restore();
    }
    if (focused && m_grid->focusColor().isValid()) {
        painter->save();
        painter->setPen(m_grid->focusColor());
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(opt.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

bool TOrvelGridDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_grid->editorKeyCommand(key)) return true;
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            auto* editor = qobject_cast<QWidget*>(object);
            if (editor && m_grid->escapeInEditor(editor)) return true;
        }
        if (isEnterKey(key->key())) {
            // The standard handling writes the value into the field and closes the editor a moment later
            // (queued); the row is saved after that, in the same queue.
            const bool handled = QStyledItemDelegate::eventFilter(object, event);
            QMetaObject::invokeMethod(
                m_grid,
                [grid = QPointer<TOrvelCustomGrid>(m_grid)] {
                    if (grid) grid->postAfterEnter();
                },
                Qt::QueuedConnection);
            return handled;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------- grid

TOrvelCustomGrid::TOrvelCustomGrid(QWidget* parent) : TDBGrid(parent) {
    setItemDelegate(new TOrvelGridDelegate(this));
}

void TOrvelCustomGrid::setAlwaysShowEditor(bool on) {
    m_alwaysShowEditor = on;
    applyEditTriggers();
}

void TOrvelCustomGrid::applyEditTriggers() {
    if (isReadOnly()) return;
    EditTriggers triggers = DoubleClicked | EditKeyPressed | AnyKeyPressed;
    if (m_alwaysShowEditor) triggers |= CurrentChanged | SelectedClicked;
    setEditTriggers(triggers);
}

void TOrvelCustomGrid::setFocusColor(const QColor& color) {
    m_focusColor = color;
    viewport()->update();
}

int TOrvelCustomGrid::selectedColumn() const {
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.column() : -1;
}

void TOrvelCustomGrid::setSelectedColumn(int column) {
    if (!model() || column < 0 || column >= model()->columnCount()) return;
    const QModelIndex cur = currentIndex();
    int row = cur.isValid() ? cur.row() : (dataSet() ? dataSet()->recNo() : -1);
    if (row < 0) return;
    selectionModel()->setCurrentIndex(model()->index(row, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool TOrvelCustomGrid::editorMode() const {
    return state() == EditingState && m_editor;
}

void TOrvelCustomGrid::setEditorMode(bool on) {
    if (on) {
        if (!editorMode() && currentIndex().isValid()) edit(currentIndex(), AllEditTriggers, nullptr);
        return;
    }
    if (QWidget* ed = m_editor; ed && editorMode()) {
        commitData(ed);
        closeEditor(ed, QAbstractItemDelegate::NoHint);
    }
}

bool TOrvelCustomGrid::insertBlocked() const {
    const db::Dataset* ds = dataSet();
    return m_disableInsert && ds && ds->isActive() && ds->isEmpty();
}

bool TOrvelCustomGrid::canTakeFocus() const {
    return focusPolicy() != Qt::NoFocus && isVisible() && isEnabled() && window()->isVisible();
}

void TOrvelCustomGrid::initCellStyle(QStyleOptionViewItem*, const QModelIndex&) const {}

bool TOrvelCustomGrid::editorKeyCommand(QKeyEvent*) {
    return false;
}

bool TOrvelCustomGrid::cellEditable(const QModelIndex&) const {
    return true;
}

bool TOrvelCustomGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (insertBlocked()) return false;
    if (index.isValid() && !cellEditable(index)) return false;
    return TDBGrid::edit(index, trigger, event);
}

void TOrvelCustomGrid::editorCreated(QWidget* editor) {
    m_editor = editor;
    bool enable = editor->isEnabled();
    OnEditorEnable(this, enable);
    editor->setEnabled(enable);
}

void TOrvelCustomGrid::keyPressEvent(QKeyEvent* event) {
    if (insertBlocked()) {
        event->accept();
        return;
    }
    // Escape outside an editor undoes the row's unsaved changes; with nothing to undo it goes on to the
    // window (a dialog closes).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !editorTyping() &&
        cancelRow()) {
        event->accept();
        return;
    }
    if (editorDisabled() && editorMode() && (event->key() == Qt::Key_Backspace || isTypedCharacter(event))) {
        event->accept();
        return;
    }
    // Enter typed in an open editor reaches the grid too; that one is saved by the delegate once the
    // editor's value is in the field.
    const bool fromEditor = editorMode() && !editorDisabled();
    TDBGrid::keyPressEvent(event);
    if (isEnterKey(event->key()) && !fromEditor) postAfterEnter();
}

bool TOrvelCustomGrid::editorTyping() const {
    return editorMode() && !editorDisabled();
}

bool TOrvelCustomGrid::editorTyped(QWidget* editor) {
    const QByteArray property = editor->metaObject()->userProperty().name();
    if (property.isEmpty()) return false;
    const QVariant shown = editor->property(ShownValueProperty);
    return shown.isValid() && editor->property(property) != shown;
}

bool TOrvelCustomGrid::cancelRow() {
    db::Dataset* ds = dataSet();
    if (!ds || !ds->isEditing()) return false;
    core::reportErrors(this, [ds] { ds->cancel(); });
    return true;
}

void TOrvelCustomGrid::showStoredValue(QWidget* editor) {
    const QModelIndex cur = currentIndex();
    if (!cur.isValid() || indexWidget(cur) != editor) return;
    itemDelegateForIndex(cur)->setEditorData(editor, cur);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
        spin->selectAll();
}

bool TOrvelCustomGrid::escapeInEditor(QWidget* editor) {
    // As in a data grid: the first Escape takes back what is typed in the cell, the next one the row's
    // unsaved changes (a new row goes away). An editor that is always shown stays open, so that a stray
    // key can always be taken back; otherwise it closes as the plain view closes it.
    const QPointer<QWidget> ed = editor;
    const bool typed = editorTyped(editor);
    if (!typed) cancelRow();
    if (!ed || state() != EditingState || indexWidget(currentIndex()) != ed) {
        // A new row cancelled took its editor along: the keys go to the grid, and where the editor is
        // always shown the row now current gets one.
        setFocus();
        if (m_alwaysShowEditor)
            QMetaObject::invokeMethod(
                this,
                [grid = QPointer<TOrvelCustomGrid>(this)] {
                    if (grid) grid->setEditorMode(true);
                },
                Qt::QueuedConnection);
        return true;
    }
    if (!m_alwaysShowEditor) return false;
    showStoredValue(ed);
    return true;
}

void TOrvelCustomGrid::postAfterEnter() {
    db::Dataset* ds = dataSet();
    if (!PostOnEnterPress || !ds || !ds->isEditing()) return;
    // A refused save is the dataset's to report; the grid stays where it is.
    core::reportErrors(this, [ds] { ds->post(); });
}

void TOrvelCustomGrid::focusInEvent(QFocusEvent* event) {
    // A disabled editor cannot hold the focus: leave editor mode so the grid itself is focused.
    if (editorMode() && editorDisabled()) {
        QWidget* ed = m_editor;
        closeEditor(ed, QAbstractItemDelegate::NoHint);
    }
    TDBGrid::focusInEvent(event);
}

void TOrvelCustomGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The grid takes the focus back from its editor only when it can have it (it may be hidden with its
    // window, or disabled).
    if (!canTakeFocus() && focusPolicy() != Qt::NoFocus) {
        const Qt::FocusPolicy policy = focusPolicy();
        setFocusPolicy(Qt::NoFocus);
        TDBGrid::closeEditor(editor, hint);
        setFocusPolicy(policy);
    } else {
        TDBGrid::closeEditor(editor, hint);
    }
    if (editor == m_editor) m_editor = nullptr;
}

} // namespace controls
