// The connection's statements on each engine: values bound as parameters come back exactly as written,
// and rows loaded in bulk too.
#include "db/connection.h"
#include "db/query.h"
#include "db/schema.h"
#include "rules/currency.h"
#include "tempdatabase.h"

#include <QtTest>
#include <limits>

using namespace data;
using namespace db;
using namespace rules;

// Registers FieldType with Qt's type system so that QTest::addColumn<FieldType> and QFETCH can
// carry it through the data table of valuesRoundTrip.
Q_DECLARE_METATYPE(db::FieldType)

namespace {

// A column of the program's schema that holds a value of the type under test.
struct Slot {
    // Both names are Latin-1 literals that valuesRoundTrip splices straight into SQL text, so they
    // must be plain identifiers of the schema.
    const char* table;
    const char* column;
};

// Picks a column whose stored type matches the row under test, e.g. Memo goes to Cfg.Data and
// BigInt to Cfg.DocCntr; any type not listed, Text among them, falls to Csh.Nts.
Slot slotOf(FieldType type) {
    switch (type) {
    case FieldType::Currency:
        return {"Csh", "Amt"};
    case FieldType::DateTime:
        return {"Csh", "Dt"};
    case FieldType::BigInt:
        return {"Cfg", "DocCntr"};
    case FieldType::Float:
        return {"ServTp", "Loss"};
    case FieldType::Blob:
        return {"DBInfo", "UChk"};
    case FieldType::Memo:
        return {"Cfg", "Data"};
    default:
        return {"Csh", "Nts"};
    }
}

// The value of the column as the program reads it.
QVariant readBack(Connection& db, const QString& sql, const Params& params, FieldType type) {
    auto c = db.select(sql, params);
    // An empty result gives the text "(no row)" rather than a null, so a row with a NULL value
    // cannot pass just because nothing was read.
    if (!c->next()) return QStringLiteral("(no row)");
    // NULL is checked before readStoredValue so a stored NULL comes back as an invalid QVariant,
    // which sameValue then matches by nullness alone.
    return c->isNull(0) ? QVariant() : readStoredValue(*c, 0, type);
}

bool sameValue(const QVariant& a, const QVariant& b) {
    // A null on one side matches only a null on the other, so an empty string or empty byte array
    // coming back as NULL fails.
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    // Currency values must both carry the Currency type and compare equal by Currency's own ==;
    // every other type falls to QVariant's ==.
    if (a.metaType() == QMetaType::fromType<Currency>())
        return b.metaType() == a.metaType() && a.value<Currency>() == b.value<Currency>();
    return a == b;
}

} // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void nulInText();
    void bulkInsertKeepsValues();
    void changedRowsCounted();
};

void TestConnection::valuesRoundTrip_data() {
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QVariant>("value");
    const auto text = [](const char* s) { return QVariant(QString::fromUtf8(s)); };
    // The backslash and quote rows would turn into other text, or break the statement, if the
    // value were written into the SQL instead of bound.
    QTest::newRow("backslashes") << FieldType::Text << text("C:\\Работы\\ \\\\ \\x41 \\' end\\");
    QTest::newRow("quotes") << FieldType::Text << text("д'Артаньян \"цех\" '' ';DROP TABLE Csh;--");
    QTest::newRow("parameter-like text") << FieldType::Text << text(":v $1 ? %s");
    QTest::newRow("cyrillic and signs") << FieldType::Text << text("Ёлка ёж — «кольцо» № 5 ✓");
    QTest::newRow("empty text") << FieldType::Text << QVariant(QString(""));
    QTest::newRow("lines and tabs") << FieldType::Memo << text("[AutoNum]\r\nFmt=A-[N]\r\n\tx=1\n");
    QTest::newRow("null") << FieldType::Text << QVariant();
    QTest::newRow("biggest whole number")
        << FieldType::BigInt << QVariant(std::numeric_limits<qlonglong>::max());
    QTest::newRow("smallest whole number")
        << FieldType::BigInt << QVariant(std::numeric_limits<qlonglong>::min() + 1);
    QTest::newRow("negative whole number") << FieldType::BigInt << QVariant(qlonglong(-5));
    QTest::newRow("money, biggest") << FieldType::Currency
                                    << QVariant::fromValue(
                                           Currency::fromRaw(std::numeric_limits<qint64>::max()));
    QTest::newRow("money, smallest step")
        << FieldType::Currency << QVariant::fromValue(Currency::fromRaw(-1));
    // An 18-digit raw amount has more digits than a double keeps, so any trip through a double
    // would change its last digits.
    QTest::newRow("money, beyond a double's digits")
        << FieldType::Currency << QVariant::fromValue(Currency::fromRaw(123456789012345678));
    QTest::newRow("real, a third") << FieldType::Float << QVariant(1.0 / 3);
    QTest::newRow("real, negative") << FieldType::Float << QVariant(-0.25);
    QTest::newRow("real, huge") << FieldType::Float << QVariant(1e300);
    QTest::newRow("date with time") << FieldType::DateTime
                                    << QVariant(QDateTime(QDate(2019, 9, 13), QTime(17, 45, 59)));
    QTest::newRow("date at midnight")
        << FieldType::DateTime << QVariant(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    // The length 7 is given explicitly because the bytes start with a NUL, where the plain char
    // pointer constructor would stop.
    QTest::newRow("bytes") << FieldType::Blob << QVariant(QByteArray("\x00\xff\\x'\"\x01", 7));
    QTest::newRow("no bytes") << FieldType::Blob << QVariant(QByteArray(""));
}

// Written by a parameter, read back, and found again by a parameter compared with the column; on a
// server also with the session reading backslashes in string constants the old way.
void TestConnection::valuesRoundTrip() {
    QFETCH(FieldType, type);
    QFETCH(QVariant, value);
    TempDatabase tmp;
    Connection& db = tmp.raw();
    const Slot slot = slotOf(type);
    const QString table = QString::fromLatin1(slot.table), column = QString::fromLatin1(slot.column);
    // A file engine has no such setting, so it makes one pass marked by an empty string; a server
    // makes two, with standard_conforming_strings on and then off.
    const QStringList settings = db.dialect().isFile() ? QStringList{QString()} : QStringList{"on", "off"};
    for (const QString& setting : settings) {
        if (!setting.isEmpty()) db.exec("SET standard_conforming_strings = " + setting);
        // The table is emptied on every pass so the read-back sees a single row and the lookup
        // below can expect a count of exactly 1.
        db.exec(QStringLiteral("DELETE FROM %1").arg(table));
        QCOMPARE(
            db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (:v)").arg(table, column), {{"v", value}}), 1);
        const QVariant back = readBack(db, QStringLiteral("SELECT %1 FROM %2").arg(column, table), {}, type);
        QVERIFY2(
            sameValue(back, value),
            qPrintable(
                QStringLiteral("%1: %2 came back as %3").arg(setting, value.toString(), back.toString())));
        // A NULL is not looked up, since = never matches NULL in SQL and the count would be 0.
        if (value.isNull()) continue;
        const QVariant found = db.scalar(
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :v").arg(table, column), {{"v", value}});
        QCOMPARE(found.toLongLong(), 1);
    }
}

// A server cannot store the NUL character in a text: it is refused with a message saying so, and the
// statement is not sent. A file keeps it.
void TestConnection::nulInText() {
    TempDatabase tmp;
    Connection& db = tmp.raw();
    // QString keeps an explicit length, so the embedded QChar(0) stays inside the three-character
    // value.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    try {
        db.exec("INSERT INTO Brnd (BrndNm) VALUES (:v)", {{"v", withNul}});
        QVERIFY(db.dialect().storesNulInText());
        QCOMPARE(db.scalar("SELECT BrndNm FROM Brnd").toString(), withNul);
    } catch (const DbError& e) {
        QVERIFY2(!db.dialect().storesNulInText(), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("знак NUL")), qPrintable(e.message()));
        // A count of 0 shows that the refused value left no row in the table.
        QCOMPARE(db.scalar("SELECT count(*) FROM Brnd").toInt(), 0);
    }
}

// Rows loaded in bulk (a server's COPY, whose data has escapes of its own) and rows inserted one by one
// with their new keys come back exactly.
void TestConnection::bulkInsertKeepsValues() {
    TempDatabase tmp;
    Connection& db = tmp.raw();
    // The notes hold what the text form of a COPY treats specially: tab, line breaks, a backslash,
    // the \N null marker and the \. end marker; a null and an empty string must also stay
    // distinct.
    const QList<QVariant> notes = {QStringLiteral("tab\there"),
                                   QStringLiteral("line\nbreak\r\n"),
                                   QStringLiteral("back\\slash \\N \\."),
                                   QVariant(),
                                   QStringLiteral("Ёж"),
                                   QString("")};
    const QStringList columns{"CshID", "Dt", "Amt", "Nts"};
    {
        Transaction tx(db, true);
        const auto load = db.bulkInsert("Csh", columns);
        for (int i = 0; i < notes.size(); ++i)
            load->add({100 + i, QDateTime(QDate(2019, 9, 13), QTime(10, i)),
                       QVariant::fromValue(Currency::fromRaw(123456789012345678 + i)), notes[i]});
        load->finish();
        tx.commit();
    }
    // Given a key column, add returns the key of each new row, and the two adds in a row are
    // expected to get consecutive keys.
    const auto keyed = db.bulkInsert("Brnd", {"BrndNm"}, "BrndID");
    const qint64 first = keyed->add({QStringLiteral("Адамас")});
    // A backslash followed by a tab, which both need escaping in copied text.
    const qint64 second = keyed->add({QStringLiteral("Sokolov\\\t")});
    keyed->finish();
    QVERIFY(first > 0);
    QCOMPARE(second, first + 1);
    QCOMPARE(db.scalar("SELECT BrndNm FROM Brnd WHERE BrndID = :k", {{"k", second}}).toString(),
             QStringLiteral("Sokolov\\\t"));

    auto rows = db.select("SELECT CshID, Dt, Amt, Nts FROM Csh ORDER BY CshID");
    for (int i = 0; i < notes.size(); ++i) {
        QVERIFY(rows->next());
        QCOMPARE(rows->toInt64(0), 100 + i);
        QCOMPARE(readStoredValue(*rows, 1, FieldType::DateTime).toDateTime(),
                 QDateTime(QDate(2019, 9, 13), QTime(10, i)));
        QCOMPARE(readStoredValue(*rows, 2, FieldType::Currency).value<Currency>(),
                 Currency::fromRaw(123456789012345678 + i));
        // Nullness is checked separately so the null note and the empty note cannot be confused.
        QCOMPARE(rows->isNull(3), notes[i].isNull());
        if (!notes[i].isNull()) QCOMPARE(rows->toText(3), notes[i].toString());
    }
    QVERIFY(!rows->next());
    // The cursor is released before the next statement; with six notes the keys written are 100 to
    // 105, so the next autonumber is expected to be 106.
    rows.reset();
    // The keys written explicitly moved the autonumber past them.
    QCOMPARE(db.scalar("INSERT INTO Csh (Amt) VALUES (1) RETURNING CshID").toLongLong(), 100 + notes.size());
}

void TestConnection::changedRowsCounted() {
    TempDatabase tmp;
    Connection& db = tmp.raw();
    QCOMPARE(db.exec("INSERT INTO Brnd (BrndNm) VALUES ('A'), ('B'), ('C')"), 3);
    // Of A, B and C, only the two rows not named B change, so 2 is reported.
    QCOMPARE(db.exec("UPDATE Brnd SET BrndNm = :n WHERE BrndNm <> :k", {{"n", "Z"}, {"k", "B"}}), 2);
    // No key is negative, so the statement matches nothing and reports 0 rather than failing.
    QCOMPARE(db.exec("UPDATE Brnd SET BrndNm = 'Q' WHERE BrndID < 0"), 0);
    QCOMPARE(db.exec("DELETE FROM Brnd"), 3);
}

// Builds the test runner without a graphical application, since only the database is exercised.
QTEST_GUILESS_MAIN(TestConnection)
#include "test_connection.moc"
