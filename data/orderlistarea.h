#pragma once

#include "core/event.h"
#include "data/receiptnumbering.h"
#include "db/datasource.h"
#include "db/hzdatasets.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace data {

// The filters of the order list; each is applied only when switched on.
struct OrderListFilters {
    // The customer text a typed text is looked for in.
    enum class TextField { Client, Phone, Number };
    bool byText = false;
    TextField textField = TextField::Client;
    // Taken as typed: "%" and "_" keep their wildcard meaning.
    QString text;
    // An exact match on the service's key; no service chosen matches nothing.
    bool byService = false;
    QVariant service;
    // The receipt dates, both days counted.
    bool byPeriod = false;
    QDate from, to;
};

// The order list: the orders (qrLst, newest first) under the list's filters, which is also where the
// current order is; a new order is numbered as it is stored.
class OrderListArea {
public:
    // The lookups of the list's item type, manufacturer, status and service read the books given.
    OrderListArea(db::Connection& db, db::THZTable& tbDvcTp, db::THZTable& tbBrnd, db::THZTable& tbSts,
                  db::THZTable& tbServTp, ReceiptNumbering& numbering);
    OrderListArea(const OrderListArea&) = delete;
    OrderListArea& operator=(const OrderListArea&) = delete;

    db::THZQuery qrLst;
    db::DataSource dsLst;

    // --- intents
    // Reads the list anew under these filters.
    void applyFilters(const OrderListFilters& filters);
    // A new order, received today with the first status, waiting to be stored.
    void addOrder();
    // Deletes the current order with its material document and lines, work lines and money entries.
    // Nothing to delete: core::AbortError.
    void deleteCurrentOrder();
    // Starts changing the current order (when there is one and it is not being changed already).
    void changeCurrentOrder();
    // Sets a text of the current order (a customer's name, address or phone): an empty text clears it.
    void setOrderText(const QString& field, const QString& text);

    // Whether a typed text is looked up through the text index where the engine needs it in the list's
    // statement (SQLite); off, the list scans every order as the index-less match did. For comparing the
    // two ways; the rows found are the same.
    void setUseTextIndex(bool on) { m_useTextIndex = on; }

    // Handlers.
    void qrLstInsertStep(db::Dataset&);
    void qrLstAfterPost(db::Dataset&);

private:
    void DataModuleCreate();

    db::Connection& m_db;
    bool m_useTextIndex = true;
    ReceiptNumbering& m_numbering;
    // While a new order is stored, the reasons no number could be drawn wait for the end of the save.
    QStringList m_numberReasons;
    bool m_numberDrawnOnInsert = false;
    // Set while the order's number is saved after the order itself, so that save numbers nothing again.
    bool m_numberingSave = false;
    std::vector<core::Subscription> m_subscriptions;
};

} // namespace data
