// How a server's connection string is read, refused or completed before the driver gets it, and how
// values are written into statements for the server.
#include "db/dberror.h"
#include "db/serverconninfo.h"

#include <QtTest>

using namespace db;

namespace {

// The key='value' pairs of a built string, in order.
QStringList pairs(const QString& built) {
    QStringList out;
    // Each match is a key and its value, where the value is either a single-quoted run in which a
    // backslash escapes any character, or a run of non-blanks; for "host='srv' keepalives_idle=5"
    // the list is "host='srv'" then "keepalives_idle=5".
    static const QRegularExpression pair(QStringLiteral("(\\w+)=('(?:[^'\\\\]|\\\\.)*'|\\S+)"));
    for (auto it = pair.globalMatch(built); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out << m.captured(1) + QLatin1Char('=') + m.captured(2);
    }
    return out;
}

// Returns the DbError's message, or an empty string when the text is accepted, so an accepted row
// fails the contains() check in passwordsRefused.
QString refusal(const QString& text) {
    try {
        serverConnectOptions(text);
    } catch (const DbError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestServerConnInfo : public QObject {
    Q_OBJECT
private slots:
    void passwordsRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The check is by substring, so each row pins only a fragment of the refusal; rows that
        // share one fragment share this value.
        const QString password = QStringLiteral("не должно быть пароля");
        QTest::newRow("key") << "host=h dbname=d password=secret" << password;
        QTest::newRow("after a semicolon") << "host=h user=u dbname=d;password=secret" << password;
        QTest::newRow("semicolon and blanks") << "host=h dbname=d ; password = secret" << password;
        QTest::newRow("quoted") << "host=h password='a b'" << password;
        QTest::newRow("uri user:password@") << "postgresql://u:secret@h/d" << password;
        QTest::newRow("uri query") << "postgres://h/d?password=secret" << password;
        // The expected fragment is the key as written, in upper case, so the refusal must name the
        // key as the text spelt it.
        QTest::newRow("upper case key") << "host=h PASSWORD=secret"
                                        << "PASSWORD";
        // A semicolon is refused even inside a quoted value, and the message quotes the semicolon
        // itself.
        QTest::newRow("semicolon in a value") << "host=h dbname='a;b'"
                                              << "\";\"";
        QTest::newRow("unreadable") << "host='h"
                                    << "не читается";
    }
    void passwordsRefused() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QString refused = refusal(text);
        QVERIFY2(refused.contains(message), qPrintable(refused));
    }

    void built_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Limits the builder adds when the text does not give them; they come out unquoted, while
        // every key taken from the text comes back single-quoted.
        const QStringList limits = {"connect_timeout=10",    "keepalives=1",       "keepalives_idle=5",
                                    "keepalives_interval=3", "keepalives_count=3", "tcp_user_timeout=14000"};
        QTest::newRow("pairs") << "host=srv dbname=gmv user=gmv"
                               << QStringList{"dbname='gmv'", "host='srv'", "user='gmv'"} + limits;
        // An empty URI host with host and port in the query gives the same quoted pairs as
        // key=value text would.
        QTest::newRow("uri") << "postgresql:///gmv?host=/run/pg&port=5433"
                             << QStringList{"dbname='gmv'", "host='/run/pg'", "port='5433'"} + limits;
        QTest::newRow("uri with user and host")
            << "postgresql://gmv@srv:5433/base"
            << QStringList{"user='gmv'", "dbname='base'", "host='srv'", "port='5433'"} + limits;
        // A limit the text gives replaces the default and is quoted like other input keys; the
        // three it omits are still added with their defaults.
        QTest::newRow("own limits kept")
            << "host=srv connect_timeout=3 keepalives=0 tcp_user_timeout=500"
            << QStringList{"connect_timeout='3'",    "host='srv'",        "keepalives='0'",
                           "tcp_user_timeout='500'", "keepalives_idle=5", "keepalives_interval=3",
                           "keepalives_count=3"};
        QTest::newRow("quotes and backslashes")
            << R"(host=srv options='-c search_path=a\'s\\x')"
            << QStringList{"host='srv'", R"(options='-c search_path=a\'s\\x')"} + limits;
        // A repeated key yields one pair holding the later value.
        QTest::newRow("a key given twice: the last") << "host=a host=b" << QStringList{"host='b'"} + limits;
        QTest::newRow("service") << "service=gmv" << QStringList{"service='gmv'"} + limits;
    }
    void built() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Sorting both lists makes the comparison ignore pair order, while pairs() itself keeps
        // the order of the built string.
        QStringList got = pairs(serverConnectOptions(text));
        QStringList want = expected;
        got.sort();
        want.sort();
        QCOMPARE(got, want);
    }
};

QTEST_GUILESS_MAIN(TestServerConnInfo)
#include "test_serverconninfo.moc"
