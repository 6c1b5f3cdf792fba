#include "data/linkedorders.h"

#include "db/connection.h"
#include "db/fieldtype.h"
#include "db/query.h"

namespace data {

void LinkedOrders::open() {
    m_orders.clear();
    m_materialLines.clear();
    m_workLines.clear();
    m_active = true;
}

void LinkedOrders::close() {
    m_orders.clear();
    m_materialLines.clear();
    m_workLines.clear();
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
                order =
                    Order{c->isNull(0) ? QString() : c->toText(0),
                          c->isNull(1) ? QDateTime()
                                       : db::readStoredValue(*c, 1, db::FieldType::DateTime).toDateTime()};
        } catch (const core::DbError&) {
        }
        it = m_orders.insert(key, order);
    }
    return it->has_value() ? &**it : nullptr;
}

QVariant LinkedOrders::orderOfMaterialLine(qint64 lineKey) {
    return lineOrder(
        m_materialLines,
        QStringLiteral("SELECT TMCDoc.Dvc FROM TMCMv JOIN TMCDoc ON TMCDoc.TMCDocID = TMCMv.TMCDoc "
                       "WHERE TMCMv.TMCMvID = :k"),
        lineKey);
}

QVariant LinkedOrders::orderOfWorkLine(qint64 lineKey) {
    return lineOrder(m_workLines, QStringLiteral("SELECT Dvc FROM DvcWrk WHERE DvcWrkID = :k"), lineKey);
}

QVariant LinkedOrders::lineOrder(QHash<qint64, QVariant>& cache, const QString& sql, qint64 lineKey) {
    if (!m_active) return QVariant();
    auto it = cache.find(lineKey);
    if (it == cache.end()) {
        QVariant order;
        // Read while the grid draws, as the orders are: a failed read leaves the link unknown.
        try {
            auto c = m_db->select(sql, {{"k", lineKey}});
            if (c->next() && !c->isNull(0)) order = c->toInt64(0);
        } catch (const core::DbError&) {
        }
        it = cache.insert(lineKey, order);
    }
    return *it;
}

} // namespace data
