#pragma once

#include <QTreeWidget>
#include <functional>

class QMimeData;

namespace books {

// The folder tree of the tree window: rows of the grid are dropped on its nodes, and a node's label
// edit is offered to the window before the node takes the new text.
class TTreeFolderView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TTreeFolderView(QWidget* parent = nullptr);

    // Whether a drag carrying this may be dropped here.
    std::function<bool(const QMimeData*)> OnDragOver;
    // A drop on a node (nullptr: no node under the mouse).
    std::function<void(QTreeWidgetItem* target, const QMimeData*)> OnDragDrop;
    // A label edit ended with the text; the node keeps its old text unless this gives true.
    std::function<bool(QTreeWidgetItem* node, const QString& text)> OnEdited;

    QTreeWidgetItem* nodeFromIndex(const QModelIndex& index) const { return itemFromIndex(index); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace books
