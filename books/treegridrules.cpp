#include "treegridrules.h"

#include "core/dialogs.h"
#include "data/dberror.h"
#include "data/treeutils.h"

#include <cstdlib>

namespace books {

namespace {

void chain(const data::Dataset::Handler& handler, data::Dataset& ds) {
    if (handler) handler(ds);
}

[[noreturn]] void abortSilently() {
    throw data::AbortError();
}

} // namespace

TreeGridRules::TreeGridRules(data::Dataset& dataset, const TreeBook& book, bool editable, Hooks hooks)
    : m_ds(dataset), m_book(book), m_editable(editable), m_hooks(std::move(hooks)) {}

void TreeGridRules::install() {
    m_beforeInsert = m_ds.BeforeInsert;
    m_afterInsert = m_ds.AfterInsert;
    m_beforeEdit = m_ds.BeforeEdit;
    m_afterEdit = m_ds.AfterEdit;
    m_beforePost = m_ds.BeforePost;
    m_afterPost = m_ds.AfterPost;
    m_beforeDelete = m_ds.BeforeDelete;
    m_afterDelete = m_ds.AfterDelete;
    m_beforeScroll = m_ds.BeforeScroll;
    m_afterScroll = m_ds.AfterScroll;
    m_ds.BeforeInsert = [this](data::Dataset&) { beforeInsert(); };
    m_ds.AfterInsert = [this](data::Dataset&) { afterInsert(); };
    m_ds.BeforeEdit = [this](data::Dataset&) { beforeEdit(); };
    m_ds.AfterEdit = [this](data::Dataset&) { afterEdit(); };
    m_ds.BeforePost = [this](data::Dataset&) { beforePost(); };
    m_ds.AfterPost = [this](data::Dataset&) { afterPost(); };
    m_ds.BeforeDelete = [this](data::Dataset&) { beforeDelete(); };
    m_ds.AfterDelete = [this](data::Dataset&) { afterDelete(); };
    m_ds.BeforeScroll = [this](data::Dataset& ds) {
        scrolling();
        chain(m_beforeScroll, ds);
    };
    m_ds.AfterScroll = [this](data::Dataset& ds) {
        scrolling();
        chain(m_afterScroll, ds);
    };
}

bool TreeGridRules::isFolderRow() const {
    return m_ds.field(m_book.folderField).asInteger() > 0;
}

void TreeGridRules::beforeInsert() {
    if (!m_editable) abortSilently();
    chain(m_beforeInsert, m_ds);
}

void TreeGridRules::afterInsert() {
    // A row added in the grid is an element; a folder is made through the tree, which sets its mark.
    if (m_own == 0) m_ds.field(m_book.folderField).setValue(0);
    chain(m_afterInsert, m_ds);
    if (m_own == 0 && m_hooks.rowInserted) m_hooks.rowInserted();
}

void TreeGridRules::beforeEdit() {
    if (m_own == 0 && isFolderRow() && m_hooks.gridFieldName() == m_book.nameField) {
        ui::Dialogs::information(
            QStringLiteral("Для переименования папки воспользуйтесь контекстным меню дерева папок."));
        abortSilently();
    }
    chain(m_beforeEdit, m_ds);
}

void TreeGridRules::afterEdit() {
    if (!m_editable) {
        m_ds.cancel();
        abortSilently();
    }
    chain(m_afterEdit, m_ds);
}

void TreeGridRules::beforePost() {
    if (m_own == 0) {
        const data::Field& folder = m_ds.field(m_book.folderField);
        // Only an element's cells are edited in the grid; a folder changes through the tree.
        if (folder.isNull() || (folder.asInteger() > 0 && m_hooks.gridFieldName() != m_book.nameField)) {
            m_ds.cancel();
            abortSilently();
        }
        m_ds.field(m_book.parentField).setValue(m_hooks.folderKey());
    }
    chain(m_beforePost, m_ds);
}

void TreeGridRules::afterPost() {
    inheritClass();
    chain(m_afterPost, m_ds);
}

void TreeGridRules::inheritClass() {
    if (!m_book.hasClass() || m_ds.isEmpty() || m_ds.isEditing()) return;
    if (m_ds.field(m_book.folderField).asInteger() != 1) return;
    data::Field& cls = m_ds.field(m_book.classField);
    if (cls.asInteger() < 0) return; // a special folder keeps its own class
    const QVariant key = m_ds.field(m_book.keyField).value();
    if (key.isNull()) return;
    const QVariant above =
        data::TreeAncestorValue(key.toInt(), m_ds, m_book.classField, m_book.keyField, m_book.parentField);
    const QVariant wanted = above.isNull() ? QVariant() : QVariant(std::abs(above.toInt()));
    if (cls.value() == wanted) return;
    OwnChange own(*this);
    m_ds.edit();
    cls.setValue(wanted);
    m_ds.post();
}

void TreeGridRules::beforeDelete() {
    const data::Field& folder = m_ds.field(m_book.folderField);
    if (m_own == 0) {
        if (!m_editable || folder.isNull()) abortSilently();
        if (folder.asInteger() > 0) {
            ui::Dialogs::information(
                QStringLiteral("Для удаления папки воспользуйтесь контекстным меню дерева папок."));
            abortSilently();
        }
        const QString name = m_ds.field(m_book.nameField).asString();
        if (!ui::Dialogs::confirm(QStringLiteral("Удалить <%1> ?").arg(name))) abortSilently();
    }
    chain(m_beforeDelete, m_ds);
    m_deletedKey = m_ds.field(m_book.keyField).asInteger();
}

void TreeGridRules::afterDelete() {
    chain(m_afterDelete, m_ds);
    const int key = m_deletedKey;
    m_deletedKey = 0;
    // A delete the database refused leaves the row where it was (the dataset was read again).
    if (key > 0 && !m_ds.findStoredRow(m_book.keyField, key) && m_hooks.rowDeleted) m_hooks.rowDeleted(key);
}

void TreeGridRules::scrolling() {
    if (m_hooks.scrolling) m_hooks.scrolling();
}

} // namespace books
