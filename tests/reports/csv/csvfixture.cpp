/*
 * Seeds a database with four orders, three work lines, one material movement and nine cash
 * entries, and builds the exact bytes that the orders and money exports should write for September
 * 2019 from them. The helpers order and entry each insert one row through named parameters, while
 * at and money turn plain numbers into the date-time and Currency values the tables hold.
 * seedServices and seedWork must run first, because the rows refer to service types 1 and 3 and to
 * work 1. The expected files are assembled from shared pieces: Bom, the header and Order2, whose
 * line repeats in the money file after every entry of its lines.
 */
#include "csvfixture.h"

#include "seedrows.h"

#include "db/connection.h"
#include "rules/currency.h"
#include "rules/datetimeformat.h"

using rules::Currency;

namespace {

// A date-time given without a time lands at midnight, which the exports print as a date alone:
// at(2019, 9, 1) becomes "01.09.2019".
QVariant at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return rules::makeDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Raw units are ten-thousandths, so 1'500'000 is 150 and -505'000 is -50,5 in the files.
QVariant money(std::int64_t raw) {
    return QVariant::fromValue(Currency::fromRaw(raw));
}

// LSts is fixed at 1 for every order, and a null QVariant leaves its column NULL.
void order(db::Connection& db, int id, const QVariant& dt, const QString& n, const QString& client,
           const QVariant& tel, const QVariant& notes, const QVariant& service) {
    db.exec(QStringLiteral("INSERT INTO Dvc (DvcID, Dt, N, ClntNm, ClntTel, Nts, LSts, ServTp) "
                           "VALUES (:id, :dt, :n, :c, :t, :nts, 1, :s)"),
            {{"id", id}, {"dt", dt}, {"n", n}, {"c", client}, {"t", tel}, {"nts", notes}, {"s", service}});
}

// An entry may point at an order (Dvc), a material movement (TMCMv), a work line (DvcWrk), two of
// them, or none.
void entry(db::Connection& db, int id, const QVariant& dt, const QVariant& amt, const QVariant& dvc,
           const QVariant& tmcMv, const QVariant& dvcWrk) {
    db.exec(QStringLiteral("INSERT INTO Csh (CshID, Dt, Amt, Dvc, TMCMv, DvcWrk) "
                           "VALUES (:id, :dt, :a, :d, :m, :w)"),
            {{"id", id}, {"dt", dt}, {"a", amt}, {"d", dvc}, {"m", tmcMv}, {"w", dvcWrk}});
}

} // namespace

void seedCsvFixture(db::Connection& db) {
    seedServices(db);
    seedWork(db);
    // The money export trims the service's name, the orders export does not.
    db.exec(QStringLiteral("UPDATE ServTp SET Nm = '  Чистка ' WHERE ServTpID = 3"));
    db.exec(QStringLiteral("INSERT INTO TMC (TMCID, TMCNm, UpID, IsFld) VALUES (101, 'Золото 585', 0, 0)"));

    const QVariant none;
    // Order 1 is dated the day before the period, so it appears only beside entry 9 in the money
    // file, where its memo "a\nb" is printed as "a b".
    order(db, 1, at(2019, 8, 31), "19-0001", "Сидоров", none, "a\nb", 3);
    // The client name holds the separator and quotes, so the export wraps it in quotes and doubles
    // the inner ones; each of the CR and LF in the notes becomes a space.
    order(db, 2, at(2019, 9, 1), "19-0002", "Иванов; \"Ювелир\"", "+7 900 000-00-01", "кольцо\r\nцепочка", 1);
    // Order 3 falls on the last day with a time and has nothing but its number and client, so its
    // line is all empty columns after those.
    order(db, 3, at(2019, 9, 30, 18, 45), "19-0003", "Петров", none, none, none);
    // Order 4 falls at midnight on the day after the period.
    order(db, 4, at(2019, 10, 1), "19-0004", "Позже", none, none, 1);

    // Works of order 2: 2 × 150 and 1.5 × 33.33; one of order 1.
    db.exec(QStringLiteral("INSERT INTO DvcWrk (DvcWrkID, Dvc, Wrk, Qnt, Prc, Foto) VALUES "
                           "(1, 2, 1, 2, :p1, 0), (2, 2, 1, 1.5, :p2, 0), (3, 1, 1, 1, :p1, 0)"),
            {{"p1", money(1'500'000)}, {"p2", money(333'300)}});
    db.exec(QStringLiteral("INSERT INTO TMCDoc (TMCDocID, Dvc) VALUES (1, 2)"));
    // The movement reaches order 2 through document 1, which is how entries 3 to 6 count as order
    // 2's materials.
    db.exec(QStringLiteral("INSERT INTO TMCMv (TMCMvID, TMC, TMCDoc, IQnt) VALUES (1, 101, 1, 3)"));

    // For order 2's works this gives 300 + 77 + 10 = 387 received and -50,5 paid, with entry 8
    // counting even though it is after the period; for its materials it gives 1000 + 77 = 1077
    // received and -200 paid.
    entry(db, 1, at(2019, 9, 2, 10), money(3'000'000), none, none, 1);
    entry(db, 2, at(2019, 9, 3), money(-505'000), none, none, 1);
    entry(db, 3, at(2019, 9, 5, 12, 30, 15), money(10'000'000), none, 1, none);
    entry(db, 4, at(2019, 9, 6), money(0), none, 1, none);
    entry(db, 5, at(2019, 9, 30, 23, 59, 59), money(-2'000'000), none, 1, none);
    entry(db, 6, at(2019, 9, 7), money(770'000), none, 1, 1);      // both lines
    entry(db, 7, at(2019, 9, 8), money(5'000'000), 2, none, none); // the order itself
    entry(db, 8, at(2019, 10, 1), money(100'000), none, none, 1);  // after the period
    entry(db, 9, at(2019, 9, 10), money(250'000), none, none, 3);  // a work of an older order
}

namespace {
const char* const Bom = "\xEF\xBB\xBF";
const char* const Order2 = "01.09.2019;19-0002;\"Иванов; \"\"Ювелир\"\"\";+7 900 000-00-01;";
const char* const Order2Tail = "кольцо  цепочка";
} // namespace

QByteArray headerOnlyFile(bool orders) {
    return QByteArray(Bom) +
           (orders
                ? "Дата квит.;№ квит.;Клиент;Тел.;Услуга;Примечание;Стоимость работ;Получено денег(работы);"
                  "Выдано денег (работы);Получено денег(материалы);Выдано денег (материалы)\r\n"
                : "Дата;Получено денег(работы);Выдано денег (работы);Получено денег(материалы);"
                  "Выдано денег (материалы);Дата квит.;№ квит.;Клиент;Тел.;Услуга;Примечание\r\n");
}

// The work cost is 2 × 150 + 1.5 × 33.33 = 349,995; order 1 lies before the period and order 4
// after it.
QByteArray expectedOrdersFile() {
    // Order 2's money counts every entry of its lines, whatever its date; the zero entry counts in
    // neither sign.
    return headerOnlyFile(true) + Order2 + "Ремонт;" + Order2Tail + ";349,995;387;-50,5;1077;-200\r\n" +
           "30.09.2019 18:45:00;19-0003;Петров;;;;;;;;\r\n";
}

QByteArray expectedMoneyFile() {
    const QByteArray order2 = QByteArray(Order2) + "Ремонт;" + Order2Tail + "\r\n";
    // Entries come in time order; entries 6 and 7 (both links, order only) and 8 (after the
    // period) are absent, and entry 4's zero lands in the received column.
    return headerOnlyFile(false) + "02.09.2019 10:00:00;300;;;;" + order2 + "03.09.2019;;-50,5;;;" + order2 +
           "05.09.2019 12:30:15;;;1000;;" + order2 + "06.09.2019;;;0;;" + order2 +
           "10.09.2019;25;;;;31.08.2019;19-0001;Сидоров;;Чистка;a b\r\n" + "30.09.2019 23:59:59;;;;-200;" +
           order2;
}
