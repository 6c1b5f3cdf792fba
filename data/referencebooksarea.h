#pragma once

#include "data/treebook.h"
#include "db/connection.h"
#include "db/datasource.h"
#include "db/hzdatasets.h"

#include <vector>

namespace data {

// The reference books: the workshop's own details (tbSelf, the one customer row with slf = 1), customers,
// item types, makers, units, materials and works (tree books), order statuses and services. Each is read
// whole at connection and kept; the books' windows change them through ReferenceBook and
// TreeReferenceBook, and the lookups of the orders show them through the data sources.
class ReferenceBooksArea {
public:
    explicit ReferenceBooksArea(db::Connection& db);
    ReferenceBooksArea(const ReferenceBooksArea&) = delete;
    ReferenceBooksArea& operator=(const ReferenceBooksArea&) = delete;

    db::THZTable tbSelf, tbClnt, tbDvcTp, tbBrnd, tbUnt, tbTMC, tbWrk, tbSts, tbServTp;
    // How the two tree books keep their folders: the materials (tbTMC, with classes) and the works (tbWrk).
    // A window adds its title and columns.
    static TreeBook materialsTree();
    static TreeBook worksTree();
    db::DataSource dsClnt, dsDvcTp, dsBrnd, dsTMC, dsSts, dsServTp;

    // Adds the customer typed into an order to the customers' book: the name, address and phone as typed
    // (an empty text stored as no value). A customer with the same three texts already in the book is
    // refused (UserError); a save the database refused has been told already (core::AbortError).
    void addClient(const QString& name, const QString& address, const QString& phone);

    // Handlers.
    // The workshop's own details are one row: none is added or deleted.
    core::Veto tbSelfBeforeDelete(db::Dataset&);
    // A new customer is no workshop and was added today.
    void tbClntAfterInsert(db::Dataset&);

private:
    std::vector<core::Subscription> m_subscriptions;
};

} // namespace data
