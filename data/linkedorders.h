#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Connection;
} // namespace db

namespace data {

// The orders the cash book's entries are tied to, as its link texts show them: receipt number and date,
// and the order of a material or work line an entry is tied to. Each is read from the database the
// first time a link text asks for it and kept until the cash book is read again, so showing the book
// costs a few small reads per row on screen instead of reading every order and line of the workshop.
class LinkedOrders {
public:
    struct Order {
        QString n;
        QDateTime dt;
    };

    explicit LinkedOrders(db::Connection* db) : m_db(db) {}

    // Open exactly while the cash book is: opening starts with nothing read, closing forgets.
    void open();
    void close();
    bool isActive() const { return m_active; }

    // The order with that key, or nullptr when there is none (or it could not be read, or the object is
    // closed). A key is looked for in the database once per opening.
    const Order* find(qint64 key);
    // The key of the order a material line (TMCMv) or a work line (DvcWrk) belongs to; null when the
    // line or its order is not there (or the object is closed). Looked for once per opening.
    QVariant orderOfMaterialLine(qint64 lineKey);
    QVariant orderOfWorkLine(qint64 lineKey);
    // How many orders were read since the last opening.
    int readCount() const { return int(m_orders.size()); }

private:
    db::Connection* m_db;
    bool m_active = false;
    QVariant lineOrder(QHash<qint64, QVariant>& cache, const QString& sql, qint64 lineKey);

    QHash<qint64, std::optional<Order>> m_orders;
    QHash<qint64, QVariant> m_materialLines, m_workLines;
};

} // namespace data
