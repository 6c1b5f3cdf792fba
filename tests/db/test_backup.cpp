// Copies of the database file: the online backup, the daily automatic copies, and the warning for a
// database on a network file system.
#include "db/backup.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "db/networkshare.h"
#include "tempdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace data;
using namespace db;

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void copyIsConsistent();
    void failureLeavesNoFile();
    void automaticCopiesDailyKeepingFourteen();
    void failedAutomaticCopyKeepsTheOlderOnes();
    void networkFileSystems_data();
    void networkFileSystems();
};

namespace {

QString writeFile(const QString& path, const QDateTime& modified) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("old copy");
    f.close();
    // Set on a file that is no longer written to, so that closing does not touch it again.
    f.open(QIODevice::ReadOnly);
    f.setFileTime(modified, QFileDevice::FileModificationTime);
    return path;
}

} // namespace

// The copy holds what was committed, not what another connection is still writing, and opens as a
// database of its own.
void TestBackup::copyIsConsistent() {
    TempDatabase tmp;
    tmp.raw().exec("INSERT INTO Brnd (BrndNm) VALUES ('A'), ('B')");
    Connection program;
    program.open(tmp.path());
    Connection other;
    other.open(tmp.path());
    other.begin(true);
    other.exec("INSERT INTO Brnd (BrndNm) VALUES ('не сохранено')");
    QTemporaryDir dir;
    const QString copy = dir.filePath("copy.db");
    BackupDatabase(program, copy);
    other.rollback();
    Connection c;
    c.open(copy);
    QCOMPARE(c.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QCOMPARE(c.scalar("SELECT group_concat(BrndNm) FROM Brnd").toString(), QStringLiteral("A,B"));
    QCOMPARE(c.scalar("SELECT DBVer FROM DBInfo").toString(), QStringLiteral("20180427"));
    QVERIFY(!QFile::exists(copy + ".part"));
}

void TestBackup::failureLeavesNoFile() {
    TempDatabase tmp;
    Connection program;
    program.open(tmp.path());
    QTemporaryDir dir;
    // A target that is there already stays as it is.
    const QString there = writeFile(dir.filePath("there.db"), QDateTime::currentDateTime());
    QVERIFY_THROWS_EXCEPTION(DbError, BackupDatabase(program, there));
    QFile f(there);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old copy"));
    // A folder that cannot hold the copy: nothing is left behind.
    const QString notAFolder = writeFile(dir.filePath("file"), QDateTime::currentDateTime());
    QVERIFY_THROWS_EXCEPTION(DbError, BackupDatabase(program, notAFolder + "/copy.db"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"file", "there.db"}));
}

// On a real folder: today's copy is made when there is none, whatever the folder holds besides (a copy
// dated in the future, files of other names); the newest fourteen by date stay.
void TestBackup::automaticCopiesDailyKeepingFourteen() {
    TempDatabase tmp;
    Connection program;
    program.open(tmp.path());
    QTemporaryDir dir;
    const QString folder = dir.filePath("Backup");
    const QDate today(2026, 12, 16);
    // None yet: the first one is made, folder and all; a second start that day makes none.
    db::autobackup::Outcome done = db::autobackup::run(program, folder, today);
    QCOMPARE(done.written, QDir(folder).filePath("gmv-2026-12-16.db"));
    QVERIFY(done.future.isEmpty());
    QVERIFY(autobackup::run(program, folder, today).written.isEmpty());

    // Fourteen older copies, one dated years ahead and written just now, files of other names.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QDateTime now = QDateTime::currentDateTime();
    for (int d = 1; d <= 14; ++d)
        writeFile(QDir(folder).filePath(rules::autobackup::fileName(QDate(2026, 11, d))), now);
    writeFile(QDir(folder).filePath("gmv-2031-01-01.db"), now);
    writeFile(QDir(folder).filePath("notes.txt"), QDateTime(QDate(2020, 1, 1), QTime(9, 0)));
    writeFile(QDir(folder).filePath("gmv-2099-99-99.db"), now);
    done = db::autobackup::run(program, folder, today);
    QCOMPARE(done.written, QDir(folder).filePath("gmv-2026-12-16.db"));
    QCOMPARE(done.future, QStringList{"gmv-2031-01-01.db"});
    {
        Connection copy;
        copy.open(done.written);
        QCOMPARE(copy.scalar("SELECT DBVer FROM DBInfo").toString(), QStringLiteral("20180427"));
    }
    QStringList expected{"gmv-2026-12-16.db", "gmv-2031-01-01.db", "gmv-2099-99-99.db", "notes.txt"};
    for (int d = 3; d <= 14; ++d)
        expected << rules::autobackup::fileName(QDate(2026, 11, d));
    expected.sort();
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
}

void TestBackup::failedAutomaticCopyKeepsTheOlderOnes() {
    TempDatabase tmp;
    Connection closed; // nothing to copy from: the copy fails
    QTemporaryDir dir;
    for (int d = 1; d <= 14; ++d)
        writeFile(dir.filePath(rules::autobackup::fileName(QDate(2026, 11, d))),
                  QDateTime(QDate(2026, 11, d), QTime(9, 0)));
    QVERIFY_THROWS_EXCEPTION(DbError, autobackup::run(closed, dir.path(), QDate(2026, 12, 16)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 14);
}

void TestBackup::networkFileSystems_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("network");
    for (const char* t :
         {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "ceph", "fuse.glusterfs"})
        QTest::newRow(t) << t << true;
    for (const char* t : {"ext4", "xfs", "btrfs", "tmpfs", "overlay", "vfat", "fuseblk", "fuse.ntfs-3g", ""})
        QTest::newRow(*t ? t : "unknown") << t << false;
}

void TestBackup::networkFileSystems() {
    QFETCH(QString, type);
    QFETCH(bool, network);
    QCOMPARE(IsNetworkFileSystem(type), network);
    const QString warning = NetworkShareWarning("/mnt/server/gmv.db", type);
    QCOMPARE(warning.isEmpty(), !network);
    if (network) {
        QVERIFY(warning.contains("/mnt/server/gmv.db"));
        QVERIFY(warning.contains("PostgreSQL"));
    }
}

QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
