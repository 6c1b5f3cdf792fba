// The update check's rules, without database or network: version numbers, the stored form of the answer,
// reading answers, the question's address and the schedule.
#include "core/settingsstore.h"
#include "update/paddedanswer.h"
#include "update/updquery.h"
#include "update/updreply.h"
#include "update/updschedule.h"
#include "update/updsettings.h"
#include "update/versionnumber.h"

#include <QTimeZone>
#include <QtTest>

// The slots ending in _data only build tables; QtTest runs the slot of the same name without the
// suffix once per row, and QFETCH reads that row's columns.
class TestUpdateRules : public QObject {
    Q_OBJECT
private slots:
    void versionToNumber_data();
    void versionToNumber();
    void normalizedVersion_data();
    void normalizedVersion();
    void paddedForm_data();
    void paddedForm();
    void unpadLeavesOtherValues_data();
    void unpadLeavesOtherValues();
    void answers_data();
    void answers();
    void inflateRefusesWhatIsNotOneStream();
    void queryValuesAreEncoded_data();
    void queryValuesAreEncoded();
    void requestAddress();
    void checkIsDue_data();
    void checkIsDue();
    void intervals();
    void storedSettings();
};

void TestUpdateRules::versionToNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number");
    // Parts are packed as major·10^8 + minor·10^6 + revision·10^4 + build, so 2019·10^8 + 9·10^6 +
    // 26·10^4 + 908 gives 201909260908.
    QTest::newRow("padded parts") << "2019.9.26.908" << Q_INT64_C(201909260908);
    QTest::newRow("full widths") << "2019.12.31.9999" << Q_INT64_C(201912319999);
    // The major part has no width limit, so 123456 shifts to 12345600000000, and adding 1000000,
    // 10000 and 1 gives 12345601010001.
    QTest::newRow("long major") << "123456.1.1.1" << Q_INT64_C(12345601010001);
    // A part wider than its slot (minor or revision above 99, build above 9999) would spill into
    // the next slot, so the whole text gives 0.
    QTest::newRow("minor above 99") << "2019.100.1.1" << Q_INT64_C(0);
    QTest::newRow("revision above 99") << "2019.1.100.1" << Q_INT64_C(0);
    QTest::newRow("build above 9999") << "2019.1.1.10000" << Q_INT64_C(0);
    QTest::newRow("empty part") << "2019..26.908" << Q_INT64_C(0);
    QTest::newRow("empty build") << "2019.9.26." << Q_INT64_C(0);
    QTest::newRow("three parts") << "2019.9.26" << Q_INT64_C(0);
    QTest::newRow("five parts") << "2019.9.26.1.1" << Q_INT64_C(0);
    QTest::newRow("letter") << "2019.9.2a.908" << Q_INT64_C(0);
    QTest::newRow("default of a missing key") << "----" << Q_INT64_C(0);
    QTest::newRow("empty") << "" << Q_INT64_C(0);
    // Multiplying this major part by 10^8 cannot fit in a qint64, so the result is 0.
    QTest::newRow("too large for 64 bits") << "99999999999999999.1.1.1" << Q_INT64_C(0);
    QTest::newRow("no version") << update::NoVersion << Q_INT64_C(0);
}

void TestUpdateRules::versionToNumber() {
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QCOMPARE(update::VersionToNumber(text), number);
}

void TestUpdateRules::normalizedVersion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalized");
    // Leading zeros are dropped part by part; any text that is not exactly four numbers becomes
    // NoVersion.
    QTest::newRow("leading zeros") << "2019.09.026.0908"
                                   << "2019.9.26.908";
    QTest::newRow("as is") << "2019.9.26.838"
                           << "2019.9.26.838";
    QTest::newRow("three numbers") << "2019.9.26" << update::NoVersion;
    QTest::newRow("not numbers") << "a.b.c.d" << update::NoVersion;
    QTest::newRow("empty") << "" << update::NoVersion;
}

void TestUpdateRules::normalizedVersion() {
    QFETCH(QString, text);
    QFETCH(QString, normalized);
    QCOMPARE(update::NormalizedVersionText(text), normalized);
}

void TestUpdateRules::paddedForm_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("storedLength");
    QTest::addColumn<int>("pad");
    // The stored form always has an even length: an odd length gains one byte of value 1, and an
    // even one gains two bytes of value 2, so 301 becomes 302 and 300 becomes 302.
    QTest::newRow("odd") << 301 << 302 << 1;
    QTest::newRow("even") << 300 << 302 << 2;
    QTest::newRow("one byte") << 1 << 2 << 1;
    // An empty answer stays empty and gains no padding.
    QTest::newRow("empty") << 0 << 0 << 0;
}

void TestUpdateRules::paddedForm() {
    QFETCH(int, length);
    QFETCH(int, storedLength);
    QFETCH(int, pad);
    // The answer itself ends in bytes 1 and 2, which must survive the round trip.
    QByteArray answer(length, 'x');
    // Rows shorter than two bytes have no room for the fake trailer; the guard keeps the indexes
    // inside the array.
    if (length >= 2) {
        answer[length - 2] = 2;
        answer[length - 1] = 1;
    }
    const QByteArray stored = update::PadAnswer(answer);
    QCOMPARE(stored.size(), storedLength);
    // Every pad byte holds the pad count, which is how UnpadAnswer knows how many bytes to strip
    // without touching the answer's own trailing 2 and 1.
    QCOMPARE(stored.right(pad), QByteArray(pad, char(pad)));
    QCOMPARE(update::UnpadAnswer(stored), answer);
}

void TestUpdateRules::unpadLeavesOtherValues_data() {
    QTest::addColumn<QByteArray>("stored");
    // The explicit length cuts the array to "abc"; an odd length cannot be a padded form, so it
    // comes back unchanged.
    QTest::newRow("odd length") << QByteArray("abc\x01", 3);
    // A last byte other than 1 or 2 is not padding, so nothing is removed.
    QTest::newRow("other last byte") << QByteArray("abcd");
    QTest::newRow("empty") << QByteArray();
}

void TestUpdateRules::unpadLeavesOtherValues() {
    QFETCH(QByteArray, stored);
    QCOMPARE(update::UnpadAnswer(stored), stored);
}

void TestUpdateRules::answers_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<qint64>("fileId");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("usable");
    // CRLF line ends are accepted; FileVer and UpdPageURL are read alongside the required FileID
    // and ProgActVer.
    QTest::newRow("complete") << QByteArray("[Data]\r\nFileVer=7\r\nProgActVer=2020.1.2.3\r\n"
                                            "UpdPageURL=https://x/y\r\nFileID=42\r\n")
                              << Q_INT64_C(42) << "2020.1.2.3"
                              << "https://x/y" << true;
    // The section name is matched without regard to case, and a missing UpdPageURL leaves that
    // field at its default.
    QTest::newRow("section name in another case")
        << QByteArray("[data]\nProgActVer=2020.1.2.3\nFileID=5\n") << Q_INT64_C(5) << "2020.1.2.3"
        << "----" << true;
    // Without a Data section no key is read: FileID stays 0 and the reply is not usable.
    QTest::newRow("no section") << QByteArray("[Other]\nProgActVer=2020.1.2.3\nFileID=5\n") << Q_INT64_C(0)
                                << "----"
                                << "----" << false;
    // A FileID with trailing letters is read as 0 and makes the reply unusable, even though the
    // version is valid.
    QTest::newRow("FileID not a number")
        << QByteArray("[Data]\nProgActVer=2020.1.2.3\nFileID=12a\n") << Q_INT64_C(0) << "2020.1.2.3"
        << "----" << false;
    // The version text is kept as given, but a version with only three parts makes the reply
    // unusable.
    QTest::newRow("version of the wrong shape")
        << QByteArray("[Data]\nProgActVer=2020.1.2\nFileID=9\n") << Q_INT64_C(9) << "2020.1.2"
        << "----" << false;
    QTest::newRow("64-bit FileID") << QByteArray("[Data]\nProgActVer=1.1.1.1\nFileID=9000000000000\n")
                                   << Q_INT64_C(9000000000000) << "1.1.1.1"
                                   << "----" << true;
}

void TestUpdateRules::answers() {
    QFETCH(QByteArray, ini);
    QFETCH(qint64, fileId);
    QFETCH(QString, version);
    QFETCH(QString, page);
    QFETCH(bool, usable);
    update::UpdReply reply;
    // ParseUpdReply takes the zlib-compressed form, and it returns true even for unusable replies;
    // whether a reply can be used is reported separately in usable.
    QVERIFY(update::ParseUpdReply(update::DeflateZlib(ini), &reply));
    QCOMPARE(reply.FileID, fileId);
    QCOMPARE(reply.ProgActVer, version);
    QCOMPARE(reply.UpdPageURL, page);
    QCOMPARE(reply.usable, usable);
}

void TestUpdateRules::inflateRefusesWhatIsNotOneStream() {
    // MakeUpdAnswer produces the same form that the server sends, so a round trip through
    // ParseUpdReply checks both ends.
    const QByteArray answer = update::MakeUpdAnswer("2020.1.2.3", "https://x/", 7);
    update::UpdReply reply;
    QVERIFY(update::ParseUpdReply(answer, &reply));
    QCOMPARE(reply.FileID, 7);
    QCOMPARE(reply.FileVer, QStringLiteral("2020.1.2.3"));
    QVERIFY(reply.usable);

    QByteArray out;
    QVERIFY(!update::InflateZlib(QByteArray(), &out));
    QVERIFY(!update::InflateZlib("<html>404 Not Found</html>", &out));
    // Cutting the last six bytes removes the stream's end, and an incomplete stream is refused.
    QVERIFY(!update::InflateZlib(answer.left(answer.size() - 6), &out));
    // A small stream that inflates past the limit is refused; one just at the limit is read.
    QVERIFY(!update::InflateZlib(update::DeflateZlib(QByteArray(update::MaxInflatedAnswer + 1, ' ')), &out));
    // A refused stream leaves the output empty rather than partly filled.
    QVERIFY(out.isEmpty());
    QVERIFY(update::InflateZlib(update::DeflateZlib(QByteArray(update::MaxInflatedAnswer, ' ')), &out));
    QCOMPARE(out.size(), update::MaxInflatedAnswer);
    // Sixty-four MiB of one letter compresses to a few kilobytes; the size limit applies to the
    // inflated size, so this stream is refused.
    QVERIFY(!update::InflateZlib(update::DeflateZlib(QByteArray(64 * 1024 * 1024, 'a')), &out));
}

void TestUpdateRules::queryValuesAreEncoded_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("sent");
    // Spaces are sent as stars, and dots, slashes and digits pass through unchanged.
    QTest::newRow("spaces become stars") << "/opt/My Programs/Gemvora/"
                                         << "/opt/My*Programs/Gemvora/";
    // Characters that would split or end a query value are sent in percent form with upper-case
    // hex digits.
    QTest::newRow("ampersand, hash, plus, equals") << "/srv/a&b#c+d=e/"
                                                   << "/srv/a%26b%23c%2Bd%3De/";
    // Non-ASCII text is percent-encoded byte by byte from UTF-8, two bytes for each Cyrillic
    // letter.
    QTest::newRow("Cyrillic") << "/home/мастер/"
                              << "/home/%D0%BC%D0%B0%D1%81%D1%82%D0%B5%D1%80/";
    // The percent sign itself is encoded, so the server cannot mistake it for the start of an
    // escape.
    QTest::newRow("a percent sign") << "100%"
                                    << "100%25";
    QTest::newRow("version") << "2019.9.26.838"
                             << "2019.9.26.838";
}

void TestUpdateRules::queryValuesAreEncoded() {
    QFETCH(QString, value);
    QFETCH(QString, sent);
    QCOMPARE(update::EncodeQueryValue(value), sent);
}

void TestUpdateRules::requestAddress() {
    update::UpdQueryValues v{"Gemvora",       "linux-x86_64",   "0A1B2C3D",
                             "2019.9.26.838", "/opt/Gem vora/", "d41d8cd98f00b204e9800998ecf8427e"};
    // UpdScriptUrl adds the slash the base lacks, and UpdRequestUrl sends the six values as p1 to
    // p6 in field order, each encoded as EncodeQueryValue does.
    QCOMPARE(update::UpdRequestUrl(update::UpdScriptUrl("https://upd.example/gmv"), v),
             QStringLiteral("https://upd.example/gmv/upd_chk.php?p1=Gemvora&p2=linux-x86_64&p3=0A1B2C3D"
                            "&p4=2019.9.26.838&p5=/opt/Gem*vora/&p6=d41d8cd98f00b204e9800998ecf8427e"));
    // A base that already ends in a slash does not get a second one.
    QCOMPARE(update::UpdScriptUrl("http://127.0.0.1:8080/"),
             QStringLiteral("http://127.0.0.1:8080/upd_chk.php"));
    const QString serial = update::SystemVolumeSerial();
    // Only the shape is checked: eight characters with no lower-case letters.
    QCOMPARE(serial.size(), 8);
    QCOMPARE(serial, serial.toUpper());
}

void TestUpdateRules::checkIsDue_data() {
    QTest::addColumn<int>("ageMinutes"); // -1: never checked
    QTest::addColumn<bool>("due");
    QTest::newRow("never") << -1 << true;
    QTest::newRow("just now") << 0 << false;
    QTest::newRow("a minute short of 12 hours") << 719 << false;
    QTest::newRow("12 hours") << 720 << true;
    QTest::newRow("a week") << 7 * 24 * 60 << true;
    QTest::newRow("in the future") << -120 << false;
}

void TestUpdateRules::checkIsDue() {
    QFETCH(int, ageMinutes);
    QFETCH(bool, due);
    // A fixed UTC moment makes each row's age exact, whatever the machine's clock or time zone.
    const QDateTime now(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC);
    // An invalid QDateTime stands for "never checked"; any other negative age puts the last check
    // in the future.
    const QDateTime last = ageMinutes == -1 ? QDateTime() : now.addSecs(-qint64(ageMinutes) * 60);
    QCOMPARE(update::IsCheckDue(now, last), due);
}

void TestUpdateRules::intervals() {
    QCOMPARE(update::IntervalChoices(), 9);
    // Choice 0 is 10 minutes, so the test expects 10·60·1000 = 600000 ms.
    QCOMPARE(update::CheckIntervalMs(0), 10 * 60 * 1000);
    QCOMPARE(update::CheckIntervalMs(1), 15 * 60 * 1000);
    QCOMPARE(update::CheckIntervalMs(8), 50 * 60 * 1000);
    // An index past the last choice (99) gets the last choice's 50 minutes.
    QCOMPARE(update::CheckIntervalMs(99), 50 * 60 * 1000);
}

void TestUpdateRules::storedSettings() {
    core::SettingsStore store;
    // An empty store yields the defaults: the built-in https server and network checks on.
    update::UpdateCheckSettings s = update::ReadUpdateCheckSettings(store);
    QCOMPARE(s.serverUrl, QString::fromLatin1(update::DefaultServerUrl));
    QVERIFY(s.serverUrl.startsWith("https://"));
    QVERIFY(s.networkCheck);
    // The settings are read again after loading; the struct read earlier is a copy, and Check=0
    // turns the network check off.
    store.loadIniText("[Update]\r\nURL=http://mirror.local/gmv/\r\nCheck=0\r\n");
    s = update::ReadUpdateCheckSettings(store);
    QCOMPARE(s.serverUrl, QStringLiteral("http://mirror.local/gmv/"));
    QVERIFY(!s.networkCheck);
}

// The rules need no windows, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestUpdateRules)
#include "test_updaterules.moc"
