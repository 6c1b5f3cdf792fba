#pragma once

#include "db/query.h"

namespace data {

// A dataset whose save and delete never throw a database error at the caller: a refused save is told
// to the user in one warning ("Не удалось сохранить изменения.", the dataset's name and the engine's
// message), the pending changes are dropped and the rows re-read; a refused delete is told the same
// way and the dataset is reopened. Any other error passes on unchanged.
template <class Base> class SaveErrorAbsorbing : public Base {
public:
    using Base::Base;

protected:
    void internalPost() override;
    void internalDelete() override;
};

using THZQuery = SaveErrorAbsorbing<Query>;
using THZTable = SaveErrorAbsorbing<Table>;

// The warning shown for a refused save or delete.
void reportRefusedSave(const QString& datasetName, const QString& error);

template <class Base> void SaveErrorAbsorbing<Base>::internalPost() {
    try {
        Base::internalPost();
    } catch (const DbError& e) {
        if (!this->isActive()) return;
        reportRefusedSave(this->name(), e.message());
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
        reportRefusedSave(this->name(), e.message());
        this->close();
        this->open();
    }
}

} // namespace data
