// The folder tree of the tree reference-book window: building it, selecting a folder (which filters the
// grid), creating, renaming, deleting and moving folders.
#include "frm_treehb.h"

#include "treefolderview.h"
#include "treegridrules.h"
#include "treehbgrid.h"
#include "waitcursor.h"

#include "core/dialogs.h"
#include "core/imagelist.h"
#include "core/windowdialogs.h"
#include "data/treereferencebook.h"
#include "db/dberror.h"

#include <QCollator>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QSet>
#include <QToolButton>
#include <algorithm>
#include <functional>

namespace {

// Item data role holding each folder's key; the root holds 0.
constexpr int KeyRole = Qt::UserRole;

// A closed and an open (selected) picture in one icon.
QIcon nodeIcon(int closed, int open) {
    // Both sizes are added in Normal and Selected modes, so a selected item shows the second
    // picture.
    QIcon icon;
    for (const QSize size : {QSize(16, 16), QSize(32, 32)}) {
        icon.addPixmap(core::TreeImgIcon(closed).pixmap(size), QIcon::Normal);
        icon.addPixmap(core::TreeImgIcon(open).pixmap(size), QIcon::Selected);
    }
    return icon;
}

} // namespace

namespace books {

// A null node reads as key 0, the same as the root.
int TfrmTreeHB::nodeKey(const QTreeWidgetItem* node) {
    return node ? node->data(0, KeyRole).toInt() : 0;
}

void TfrmTreeHB::setNodeImages(QTreeWidgetItem* node, bool special) {
    // Built once on first use and shared by every node.
    static const QIcon folder = nodeIcon(4, 5);
    static const QIcon specialFolder = nodeIcon(18, 19);
    node->setIcon(0, special ? specialFolder : folder);
}

QTreeWidgetItem* TfrmTreeHB::addNode(QTreeWidgetItem* parent, const QString& text, int key, bool special) {
    // A null parent makes a top-level item.
    auto* node = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tv, {text});
    node->setData(0, KeyRole, key);
    node->setToolTip(0, text);
    // Only the root, with key 0, cannot be edited in place.
    if (key != 0) node->setFlags(node->flags() | Qt::ItemIsEditable);
    setNodeImages(node, special);
    // m_nodes maps each key to its item; inserting the same key again replaces the earlier item.
    m_nodes.insert(key, node);
    return node;
}

void TfrmTreeHB::buildTree() {
    WaitCursor wait;
    // Signals are blocked, so clearing and refilling the tree does not run tvChange and refilter
    // the grid.
    const QSignalBlocker quiet(tv);
    tv->clear();
    m_nodes.clear();
    // The root has key 0 and the special pictures.
    QTreeWidgetItem* root = addNode(nullptr, QStringLiteral("Все"), 0, true);

    // All folders in one read; each level ordered by name the way the user reads it.
    const std::vector<data::FolderRow> rows = m_tree->statements().folders();
    // Groups the rows by parent key; rows with parent 0 go under the root.
    QHash<int, std::vector<const data::FolderRow*>> children;
    for (const data::FolderRow& r : rows)
        children[r.parent].push_back(&r);
    // Names are compared with Russian collation, case-insensitively. stable_sort keeps the read
    // order of equal names.
    QCollator byName{QLocale(QLocale::Russian, QLocale::Russia)};
    byName.setCaseSensitivity(Qt::CaseInsensitive);
    for (auto& level : children)
        std::stable_sort(level.begin(), level.end(),
                         [&byName](const data::FolderRow* a, const data::FolderRow* b) {
                             return byName.compare(a->name, b->name) < 0;
                         });

    // Depth first from the top; a folder is placed once, so rows whose parents go round in a circle never
    // reach the tree.
    QSet<int> placed{0};
    // A std::function lets the lambda call itself for each deeper level.
    std::function<void(QTreeWidgetItem*, int)> addChildren = [&](QTreeWidgetItem* node, int key) {
        const auto it = children.constFind(key);
        if (it == children.constEnd()) return;
        for (const data::FolderRow* r : *it) {
            // A second row with a key that is already placed is skipped too. For example, folders
            // A and B that name each other as parent are never reached from 0.
            if (placed.contains(r->key)) continue;
            placed.insert(r->key);
            // A folder is special only when the book has a class field and the row's class is
            // non-null and negative.
            const bool special = m_book.hasClass() && !r->cls.isNull() && r->cls.toInt() < 0;
            addChildren(addNode(node, r->name, r->key, special), r->key);
        }
    };
    addChildren(root, 0);
    // Only the root is expanded.
    root->setExpanded(true);
}

// ---------------------------------------------------------------- selecting a folder

void TfrmTreeHB::selectNode(QTreeWidgetItem* node) {
    if (!node) return;
    // Setting the current item again emits no change, so tvChange is called directly to refilter
    // the grid.
    if (tv->currentItem() == node)
        tvChange(node, node);
    else
        tv->setCurrentItem(node);
}

void TfrmTreeHB::selectNodeQuietly(QTreeWidgetItem* node) {
    // Sets the current item without running tvChange, so the grid keeps its filter.
    const QSignalBlocker quiet(tv);
    tv->setCurrentItem(node);
}

bool TfrmTreeHB::tvChanging() {
    // A row being edited belongs to the folder shown now: it is saved before the grid shows another.
    core::reportErrors(this, [this] { m_tree->saveRow(); });
    // Returns true only if the save left the dataset out of edit. A failed save has already been
    // reported, and the row stays in edit.
    return !m_ds->isEditing();
}

void TfrmTreeHB::tvChange(QTreeWidgetItem* node, QTreeWidgetItem* previous) {
    if (!m_showing) return;
    // A refused change quietly puts the previous item back.
    if (node != previous && !tvChanging()) {
        selectNodeQuietly(previous);
        return;
    }
    // A null node filters on key 0, as the root does.
    filterToFolder(nodeKey(node));
}

void TfrmTreeHB::filterToFolder(int key) {
    m_folderKey = key;
    // For example, key 12 gives "<parentField> = 12".
    const QString text = QStringLiteral("%1 = %2").arg(m_book.parentField).arg(key);
    // If this filter is already on, nothing is read again and the current row stays.
    if (text == m_ds->filterText() && m_ds->filtered()) return;
    WaitCursor wait;
    {
        // Both filter changes happen inside one ControlsDisabled scope on the dataset.
        db::ControlsDisabled quiet(*m_ds);
        m_ds->setFilterText(text);
        m_ds->setFiltered(true);
    }
    // The first filter after positioning keeps the row found there.
    if (m_firstFilterDone)
        m_ds->first();
    else
        m_firstFilterDone = true;
    // Runs after every refilter so that code following the current row sees the new one.
    runAfterScroll();
}

void TfrmTreeHB::positionOn(int key) {
    // A negative key is treated as 0, which positions on the root.
    if (key < 0) key = 0;
    // Clearing the flag stops the filter from moving to the first row, so the row chosen by locate
    // stays current.
    m_firstFilterDone = false;
    // The element's folder is read from the database; no key means the root.
    const int folder = key > 0 ? m_tree->statements().parentOf(key) : 0;
    QTreeWidgetItem* node = nodeOf(folder);
    // A folder without a tree item falls back to the root.
    selectNode(node ? node : nodeOf(0));
    if (key > 0) m_ds->locate(m_book.keyField, key);
    // The flag is set again even when selectNode changed no filter.
    m_firstFilterDone = true;
    dbg->setFocus();
}

void TfrmTreeHB::btUpClick() {
    if (!m_showing) return;
    // The root has no parent, so nothing happens.
    if (QTreeWidgetItem* node = tv->currentItem(); node && node->parent()) tv->setCurrentItem(node->parent());
}

void TfrmTreeHB::btShowTVClick() {
    tv->setVisible(btShowTV->isChecked());
    // Showing or hiding the tree reapplies the filter for the current item.
    if (m_showing) filterToFolder(nodeKey(tv->currentItem()));
}

// ---------------------------------------------------------------- folder commands

void TfrmTreeHB::pmtvPopup() {
    QTreeWidgetItem* node = tv->currentItem();
    if (node) {
        const QString name = node->text(0);
        miNewNode->setText(QStringLiteral("Создать папку вложенную в <%1>").arg(name));
        miRenNode->setText(QStringLiteral("Переименовать <%1>").arg(name));
        miDelNode->setText(QStringLiteral("Удалить <%1> ...").arg(name));
    } else {
        miNewNode->setText(QStringLiteral("Создать папку."));
        miRenNode->setText(QStringLiteral("Переименовать."));
        miDelNode->setText(QStringLiteral("Удалить..."));
    }
    // The texts name the current folder; this runs before the menu shows.
    const bool editable = m_showing && m_editable;
    miNewNode->setEnabled(editable && node);
    // The root, key 0, cannot be renamed or deleted, but new folders can be made under it.
    miRenNode->setEnabled(editable && node && nodeKey(node) != 0);
    miDelNode->setEnabled(editable && node && nodeKey(node) != 0);
}

void TfrmTreeHB::miNewNodeClick() {
    QTreeWidgetItem* parent = tv->currentItem();
    if (!m_showing || !m_editable || !parent) return;
    // The current row is saved before a folder is added.
    m_tree->saveRow();
    QTreeWidgetItem* node = nullptr;
    {
        // The item is made with signals blocked, so tvChange does not run for it yet.
        const QSignalBlocker quiet(tv);
        node = new QTreeWidgetItem(parent, {QStringLiteral("Новый")});
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    // reportErrors returns false when tvOnAdd threw. The item is then removed and the filter that
    // tvOnAdd turned off is turned back on.
    if (!core::reportErrors(this, [&] { tvOnAdd(node); })) {
        delete node;
        m_ds->setFiltered(true);
        return;
    }
    setNodeImages(node, false);
    parent->setExpanded(true);
    // Making it current runs tvChange, which filters the grid to the new folder's key; name
    // editing then starts.
    tv->setCurrentItem(node);
    tv->editItem(node);
}

void TfrmTreeHB::tvOnAdd(QTreeWidgetItem* node) {
    WaitCursor wait;
    // The filter stays off until the new folder is selected, or until the failure path turns it
    // back on.
    m_ds->setFiltered(false);
    int key = 0;
    {
        // The folder is added inside a TreeGridRules::OwnChange scope on m_rules, as the other
        // folder changes are.
        books::TreeGridRules::OwnChange own(*m_rules);
        // The new folder goes under the parent item's key.
        key = m_tree->addFolder(nodeKey(node->parent()));
    }
    // Qt::UserRole is KeyRole, so nodeKey reads the new key.
    node->setData(0, Qt::UserRole, key);
    // The new item is recorded in m_nodes under its key.
    m_nodes.insert(key, node);
}

void TfrmTreeHB::miRenNodeClick() {
    QTreeWidgetItem* node = tv->currentItem();
    if (!m_showing || !m_editable || !node || nodeKey(node) == 0) return;
    // The result of the edit is handled in tvEdited.
    tv->editItem(node);
}

bool TfrmTreeHB::tvEdited(QTreeWidgetItem* node, const QString& text) {
    // Returns whether the new name was stored: false for the root, when not showing, or when
    // renameFolder throws.
    if (!m_showing || !node || nodeKey(node) == 0) return false;
    const bool renamed = core::reportErrors(this, [&] { m_tree->renameFolder(nodeKey(node), text); });
    if (renamed)
        core::reportErrors(this, [this] {
            // The grid shows the new name.
            WaitCursor wait;
            // A failed reread is reported on its own and does not undo the rename.
            m_tree->reread();
        });
    // The tooltip follows the name only when the rename was stored.
    if (renamed) node->setToolTip(0, text);
    return renamed;
}

void TfrmTreeHB::miDelNodeClick() {
    if (!m_showing || !m_editable) return;
    m_tree->saveRow();
    QTreeWidgetItem* node = tv->currentItem();
    // The top is the only item without a parent.
    if (!node || !node->parent()) return; // the top is never deleted
    const int key = nodeKey(node);
    const QString name = node->text(0);
    // The child count is read from the database; a folder with children is refused.
    if (m_tree->statements().childCount(key) > 0) {
        m_dialogs.information(
            QStringLiteral("Невозможно удалить <%1>. Имеются вложенные элементы.").arg(name));
        return;
    }
    if (!m_dialogs.confirm(QStringLiteral("Удалить <%1>.").arg(name))) return;
    // The grid moves to the parent folder before this one is removed.
    selectNode(node->parent());
    {
        books::TreeGridRules::OwnChange own(*m_rules);
        // A delete the database refused has been told; the folder stays.
        if (!m_tree->deleteFolder(key)) return;
    }
    // The key leaves m_nodes before the item is freed, so the map never points at a deleted item.
    m_nodes.remove(key);
    delete node;
    // Repaints the tree after the item is deleted.
    tv->viewport()->update();
}

// ---------------------------------------------------------------- moving by drag and drop

bool TfrmTreeHB::tvDragOver(const QMimeData* mime) const {
    // Only rows of this window's grid carry this format.
    return m_showing && mime && mime->hasFormat(dragFormat());
}

void TfrmTreeHB::tvDragDrop(QTreeWidgetItem* target, const QMimeData* mime) {
    // Drops are ignored when the window is not editable, there is no target item, or the dataset
    // is empty.
    if (!tvDragOver(mime) || !m_editable || !target || m_ds->isEmpty()) return;
    // The current row is saved before anything moves.
    m_tree->saveRow();
    // The dragged row is the current one; a drag that left another row current moves nothing.
    if (mime->data(dragFormat()).toInt() != m_ds->field(m_book.keyField).asInteger()) return;
    data::MoveOutcome outcome;
    {
        WaitCursor wait;
        books::TreeGridRules::OwnChange own(*m_rules);
        // Dropping on the root moves the row to key 0.
        outcome = m_tree->moveCurrentRow(nodeKey(target));
    }
    switch (outcome) {
    // Nothing: no message and no refresh.
    case data::MoveOutcome::Nothing:
        return;
    case data::MoveOutcome::OntoItself:
        m_dialogs.information(QStringLiteral("Нельзя переместить папку саму в себя."));
        return;
    case data::MoveOutcome::IntoOwnSubFolder:
        m_dialogs.information(QStringLiteral("Нельзя переместить папку <%1> в папку <%2>, вложенную в неё.")
                                  .arg(m_ds->field(m_book.nameField).asString(), target->text(0)));
        return;
    case data::MoveOutcome::Moved:
        // A moved element only refreshes whatever follows the current row.
        runAfterScroll();
        return;
    case data::MoveOutcome::MovedFolder:
        runAfterScroll();
        // A moved folder changes the tree, so the tree is rebuilt. The folder shown before is
        // reselected quietly, without refiltering, or the root if that folder is gone.
        buildTree();
        selectNodeQuietly(nodeOf(m_folderKey) ? nodeOf(m_folderKey) : nodeOf(0));
        return;
    }
}

} // namespace books
