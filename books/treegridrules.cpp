/*
 * Keeps the tree window's folder rules by overriding the dataset's ten before and after events.
 * Each rule checks the row and the m_own counter, then calls passOn so the listeners it hid still
 * run. m_own is raised by OwnChange while the window makes a change itself, which turns off the
 * grid-only checks; the class inheritance after a post runs in both cases. install clears the
 * previous overrides before it takes new ones. afterDelete relies on the key that beforeDelete
 * stored.
 */
#include "treegridrules.h"

#include "core/dialogs.h"
#include "data/treeclass.h"
#include "db/dberror.h"

namespace books {

TreeGridRules::TreeGridRules(db::Dataset& dataset, const TreeBook& book, bool editable,
                             const core::Dialogs& dialogs, Hooks hooks)
    : m_ds(dataset), m_book(book), m_editable(editable), m_dialogs(dialogs), m_hooks(std::move(hooks)) {}

void TreeGridRules::install() {
    m_overrides.clear();
    // A rule before a change answers whether the change may go on; the others return nothing.
    auto take = [this](auto& event, auto rule) {
        // The member pointer is called on this object, and its Veto, or nothing, becomes the
        // override's result; the dataset argument is not used because every rule acts on m_ds.
        m_overrides.push_back(event.override([this, rule](db::Dataset&) { return (this->*rule)(); }));
    };
    take(m_ds.BeforeInsert, &TreeGridRules::beforeInsert);
    take(m_ds.AfterInsert, &TreeGridRules::afterInsert);
    take(m_ds.BeforeEdit, &TreeGridRules::beforeEdit);
    take(m_ds.AfterEdit, &TreeGridRules::afterEdit);
    take(m_ds.BeforePost, &TreeGridRules::beforePost);
    take(m_ds.AfterPost, &TreeGridRules::afterPost);
    take(m_ds.BeforeDelete, &TreeGridRules::beforeDelete);
    take(m_ds.AfterDelete, &TreeGridRules::afterDelete);
    take(m_ds.BeforeScroll, &TreeGridRules::beforeScroll);
    take(m_ds.AfterScroll, &TreeGridRules::afterScroll);
}

bool TreeGridRules::isFolderRow() const {
    // A mark above zero means a folder; zero and below are treated as elements.
    return m_ds.field(m_book.folderField).asInteger() > 0;
}

core::Veto TreeGridRules::beforeInsert() {
    if (!m_editable) return core::Veto::Refuse;
    // passOn returns the hidden listeners' verdict, so the data module can still refuse an insert.
    return m_ds.BeforeInsert.passOn(m_ds);
}

void TreeGridRules::afterInsert() {
    // A row added in the grid is an element; a folder is made through the tree, which sets its mark.
    if (m_own == 0) m_ds.field(m_book.folderField).setValue(0);
    m_ds.AfterInsert.passOn(m_ds);
    // rowInserted is told only about grid inserts, and only after the hidden listeners have filled
    // in the new row.
    if (m_own == 0 && m_hooks.rowInserted) m_hooks.rowInserted();
}

core::Veto TreeGridRules::beforeEdit() {
    // The folder-name check comes before the read-only check, so a read-only book still shows the
    // hint.
    if (m_own == 0 && isFolderRow() && m_hooks.gridFieldName() == m_book.nameField) {
        m_dialogs.information(
            QStringLiteral("Для переименования папки воспользуйтесь контекстным меню дерева папок."));
        return core::Veto::Refuse;
    }
    if (!m_editable) return core::Veto::Refuse;
    return m_ds.BeforeEdit.passOn(m_ds);
}

void TreeGridRules::afterEdit() {
    m_ds.AfterEdit.passOn(m_ds);
}

core::Veto TreeGridRules::beforePost() {
    if (m_own == 0) {
        const db::Field& folder = m_ds.field(m_book.folderField);
        // Only an element's cells are edited in the grid; a folder changes through the tree.
        if (folder.isNull() || (folder.asInteger() > 0 && m_hooks.gridFieldName() != m_book.nameField)) {
            // The row's pending changes are cancelled before the refusal, so the rejected values
            // are not kept.
            m_ds.cancel();
            return core::Veto::Refuse;
        }
        // Each row posted from the grid goes under the folder the grid shows, 0 for the top level.
        m_ds.field(m_book.parentField).setValue(m_hooks.folderKey());
    }
    return m_ds.BeforePost.passOn(m_ds);
}

void TreeGridRules::afterPost() {
    // This runs after every post, own changes included; inheritClass raises m_own itself.
    inheritClass();
    m_ds.AfterPost.passOn(m_ds);
}

void TreeGridRules::inheritClass() {
    // While OwnChange lives, the save made inside inheritFolderClass passes beforePost without the
    // grid checks.
    OwnChange own(*this);
    data::inheritFolderClass(m_ds, m_book);
}

core::Veto TreeGridRules::beforeDelete() {
    const db::Field& folder = m_ds.field(m_book.folderField);
    if (m_own == 0) {
        // A row with a null folder mark is never deleted from the grid.
        if (!m_editable || folder.isNull()) return core::Veto::Refuse;
        if (folder.asInteger() > 0) {
            m_dialogs.information(
                QStringLiteral("Для удаления папки воспользуйтесь контекстным меню дерева папок."));
            return core::Veto::Refuse;
        }
        const QString name = m_ds.field(m_book.nameField).asString();
        if (!m_dialogs.confirm(QStringLiteral("Удалить <%1> ?").arg(name))) return core::Veto::Refuse;
    }
    if (m_ds.BeforeDelete.passOn(m_ds) == core::Veto::Refuse) return core::Veto::Refuse;
    // The key is read only after every check and hidden listener has agreed, and afterDelete reads
    // it back.
    m_deletedKey = m_ds.field(m_book.keyField).asInteger();
    return core::Veto::Allow;
}

void TreeGridRules::afterDelete() {
    m_ds.AfterDelete.passOn(m_ds);
    const int key = m_deletedKey;
    // The key is cleared before it is used, so a later delete never sees an old one.
    m_deletedKey = 0;
    // A delete the database refused leaves the row where it was (the dataset was read again).
    if (key > 0 && !m_ds.findStoredRow(m_book.keyField, key) && m_hooks.rowDeleted) m_hooks.rowDeleted(key);
}

void TreeGridRules::beforeScroll() {
    // The window is told before the hidden listeners run, both when a row is left and when one is
    // reached.
    scrolling();
    m_ds.BeforeScroll.passOn(m_ds);
}

void TreeGridRules::afterScroll() {
    scrolling();
    m_ds.AfterScroll.passOn(m_ds);
}

void TreeGridRules::scrolling() {
    if (m_hooks.scrolling) m_hooks.scrolling();
}

} // namespace books
