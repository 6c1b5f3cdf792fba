#pragma once

#include "data/linkedorders.h"
#include "db/connection.h"
#include "db/datasource.h"
#include "db/hzdatasets.h"

namespace data {

// The cash book: every money entry of the workshop, newest first, with the text of what each is tied to
// (the order, a material line or a work line of an order, or nothing). It is read when the book is
// opened and let go when it is closed; the orders its link texts name are read as the texts are drawn.
class CashBookArea {
public:
    explicit CashBookArea(db::Connection& db);
    CashBookArea(const CashBookArea&) = delete;
    CashBookArea& operator=(const CashBookArea&) = delete;

    db::THZQuery qrCshAll;
    // The orders named by the cash book's link texts, read as the texts are drawn.
    LinkedOrders qrCshAll_Dvc;
    db::DataSource dsCshAll;

    // --- intents
    // Reads every entry afresh.
    void openBook();
    // Leaves the book: an entry being typed is saved, as going to another row saves it, except a new
    // entry nobody gave an amount, which is dropped; then the entries are let go.
    void closeBook();
    // Starts a new entry at the current row, dated now and tied to nothing. The book must be open.
    void addEntry();
    // Whether the book is open and has a current entry.
    bool hasEntry() const;
    // Deletes the current entry; nothing without one.
    void deleteEntry();

    // Handlers.
    void qrCshAllAfterInsert(db::Dataset&);
    void qrCshAllCalcFields(db::Dataset&);
    void qrCshAllBeforeOpen(db::Dataset&);
    void qrCshAllAfterClose(db::Dataset&);

private:
    std::vector<core::Subscription> m_subscriptions;
};

} // namespace data
