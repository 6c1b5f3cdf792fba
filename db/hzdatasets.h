#pragma once

#include "db/query.h"

namespace db {

// A dataset whose save and delete never throw a database error at the caller: a refused save is told
// to the user through its connection's notifier in one warning ("Не удалось сохранить изменения.", the
// dataset's name and the engine's message), the pending changes are dropped and the rows re-read; a refused
// delete is told the same way, saying what uses the row when other rows refer to it, and the dataset is
// reopened. Any other error passes on unchanged.
template <class Base> class SaveErrorAbsorbing : public Base {
public:
    using Base::Base;

protected:
    void internalPost() override;
    void internalDelete() override;
};

using THZQuery = SaveErrorAbsorbing<Query>;
using THZTable = SaveErrorAbsorbing<Table>;

// Tells the refused save or delete of `dataset` through its connection's notifier (on the error stream
// when it has no connection).
void reportRefusedSave(const Dataset& dataset, const QString& error);
// Why the delete of the row `key` of `table` was refused: which rows use it, when there are any (a count
// that cannot be read leaves it at the engine's message).
QString refusedDeleteReason(Connection* db, const QString& table, const QVariant& key,
                            const QString& engineMessage);

template <class Base> void SaveErrorAbsorbing<Base>::internalPost() {
    try {
        Base::internalPost();
    } catch (const DbError& e) {
        if (!this->isActive()) return;
        reportRefusedSave(*this, e.message());
        this->setPostRefused();
        this->cancel();
        // A server that is gone cannot give the rows again: the dataset keeps them as they were read.
        try {
            this->refresh();
        } catch (const DbError&) {
        }
    }
}

template <class Base> void SaveErrorAbsorbing<Base>::internalDelete() {
    try {
        Base::internalDelete();
    } catch (const DbError& e) {
        if (!this->isActive()) return;
        const Field* key = this->keyField();
        reportRefusedSave(*this, refusedDeleteReason(this->connection(), this->updateTable(),
                                                     key ? key->value() : QVariant(), e.message()));
        this->close();
        this->open();
    }
}

} // namespace db
