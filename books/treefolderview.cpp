/*
 * Connects the folder tree's drops and label edits to the std::function hooks its owner sets. A
 * delegate sends each finished edit through OnEdited before the model takes the text. The three
 * drag handlers ask OnDragOver on enter, on move and at the drop, and an accepted drop goes to
 * OnDragDrop with the node under the mouse. The view starts with no edit triggers, so no click or
 * key opens a label editor by itself.
 */
#include "treefolderview.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// Hands the edited label to the view's owner, which decides whether the node takes it.
class FolderNameDelegate : public QStyledItemDelegate {
public:
    explicit FolderNameDelegate(books::TTreeFolderView* view) : QStyledItemDelegate(view), m_view(view) {}

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line) return;
        const QString text = line->text();
        // Unchanged text ends the edit without asking OnEdited, so the owner only hears of real
        // renames.
        if (text == index.data(Qt::EditRole).toString()) return;
        // With no OnEdited hook the text is taken as it is; a false answer leaves the node with
        // its old label.
        if (m_view->OnEdited && !m_view->OnEdited(m_view->nodeFromIndex(index), text)) return;
        model->setData(index, text, Qt::EditRole);
    }

private:
    books::TTreeFolderView* m_view;
};

} // namespace

namespace books {

TTreeFolderView::TTreeFolderView(QWidget* parent) : QTreeWidget(parent) {
    setItemDelegate(new FolderNameDelegate(this));
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TTreeFolderView::dragEnterEvent(QDragEnterEvent* event) {
    event->setAccepted(OnDragOver && OnDragOver(event->mimeData()));
}

void TTreeFolderView::dragMoveEvent(QDragMoveEvent* event) {
    const bool accept = OnDragOver && OnDragOver(event->mimeData());
    // Only a move is offered, the one action the grid's row drag allows.
    if (accept) event->setDropAction(Qt::MoveAction);
    event->setAccepted(accept);
}

void TTreeFolderView::dropEvent(QDropEvent* event) {
    // OnDragOver is asked again at the drop, so data that is no longer acceptable is ignored
    // rather than dropped.
    if (!OnDragOver || !OnDragOver(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // itemAt gives nullptr over empty space, and OnDragDrop gets that as a drop on no node.
    if (OnDragDrop) OnDragDrop(itemAt(event->position().toPoint()), event->mimeData());
}

} // namespace books
