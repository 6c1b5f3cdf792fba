#pragma once

#include "dbgrid.h"

#include "core/event.h"

#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

namespace controls {

class TOrvelCustomGrid;

// The cell painter and editor factory of the program's grids: the standard item delegate, which asks the
// grid whether a new editor is enabled, writes a value back only when the user changed it, lets the grid
// post after Enter and draws the focused cell's frame in the grid's focus colour.
//
// "Changed" is judged against what the editor was given, not against the field: a value the editor
// cannot hold whole (a text longer than a line edit takes) comes back shorter, and must not replace the
// stored one unless the user typed in the cell.
class TOrvelGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TOrvelGridDelegate(TOrvelCustomGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // How a cell is drawn: the text, colours and state after the grid's own adjustments.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    TOrvelCustomGrid* m_grid;
};

// What the program's two grids add to the plain dataset grid: Enter can save the row, Escape takes back
// the typing in the cell and then the row's unsaved changes, the owner decides per cell whether the
// editor is enabled, a disabled editor takes no typing, an empty dataset with inserting disabled never
// gets an editor, and focusing or hiding never fails because of the editor.
class TOrvelCustomGrid : public TDBGrid {
    Q_OBJECT
public:
    // The grid's events take any number of listeners, in the order of db::Dataset's events.
    using EditorEnableEvent = core::Event<QObject*, bool&>;
    using DrawCellEvent = core::Event<QPainter*, const QRect&, int, const QModelIndex&>;

    explicit TOrvelCustomGrid(QWidget* parent = nullptr);

    // Enter saves the row being edited.
    bool PostOnEnterPress = false;
    // Asked before a cell editor is shown; `enable` comes in as the editor's state and goes out as it.
    EditorEnableEvent OnEditorEnable;
    // Runs after a cell was painted in the default way, to draw more over it.
    DrawCellEvent OnDrawColumnCell;

    // With inserting disabled an empty dataset gets no editor and the grid ignores keys.
    void setDisableInsert(bool on) { m_disableInsert = on; }
    bool disableInsert() const { return m_disableInsert; }
    // The editor opens whenever a cell becomes current.
    void setAlwaysShowEditor(bool on);
    bool alwaysShowEditor() const { return m_alwaysShowEditor; }
    void setFocusColor(const QColor& color);
    QColor focusColor() const { return m_focusColor; }

    // The column of the current cell; setting it keeps the row.
    int selectedColumn() const;
    void setSelectedColumn(int column);
    // Whether a cell editor is open; switching it on opens the editor of the current cell, switching it off
    // writes the editor's value into the field and closes it.
    bool editorMode() const;
    void setEditorMode(bool on);
    QWidget* editor() const { return m_editor; }
    bool editorDisabled() const { return m_editor && !m_editor->isEnabled(); }

protected:
    // The dataset is open and empty and inserting is disabled.
    bool insertBlocked() const;
    // The grid could be made the focused control now.
    bool canTakeFocus() const;

    // Hooks for derived grids: how a cell looks, and keys the editor hands to the grid first (true when
    // taken).
    virtual void initCellStyle(QStyleOptionViewItem* option, const QModelIndex& index) const;
    virtual bool editorKeyCommand(QKeyEvent* event);
    // Whether the cell may get an editor at all.
    virtual bool cellEditable(const QModelIndex& index) const;

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class TOrvelGridDelegate;
    void editorCreated(QWidget* editor);
    void postAfterEnter();
    // Escape typed in an open editor; true when it is taken (the editor stays open).
    bool escapeInEditor(QWidget* editor);
    // An enabled editor is open and takes the keys.
    bool editorTyping() const;
    // The editor holds something other than the value it was given.
    static bool editorTyped(QWidget* editor);
    // Undoes the unsaved changes of the current row; false when it had none.
    bool cancelRow();
    // The editor shows its cell's stored value again, selected for typing over.
    void showStoredValue(QWidget* editor);
    void applyEditTriggers();

    QPointer<QWidget> m_editor;
    QColor m_focusColor = Qt::red;
    bool m_disableInsert = false;
    bool m_alwaysShowEditor = false;
};

} // namespace controls
