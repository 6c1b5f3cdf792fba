#include "linkedorders.h"

#include "connection.h"
#include "fieldtype.h"
#include "query.h"

namespace data {

void LinkedOrders::open() {
    m_orders.clear();
    m_active = true;
}

void LinkedOrders::close() {
    m_orders.clear();
    m_active = false;
}

const LinkedOrders::Order* LinkedOrders::find(qint64 key) {
    if (!m_active) return nullptr;
    auto it = m_orders.find(key);
    if (it == m_orders.end()) {
        std::optional<Order> order;
        // A link text is computed while the grid draws: a read that fails leaves the text empty and is
        // not tried again for this order until the cash book is read again.
        try {
            auto c = m_db->select(QStringLiteral("SELECT N, Dt FROM Dvc WHERE DvcID = :k"), {{"k", key}});
            if (c->next())
                order = Order{c->isNull(0) ? QString() : c->toText(0),
                              c->isNull(1) ? QDateTime()
                                           : readStoredValue(*c, 1, FieldType::DateTime).toDateTime()};
        } catch (const DbError&) {
        }
        it = m_orders.insert(key, order);
    }
    return it->has_value() ? &**it : nullptr;
}

} // namespace data
