/*
 * Checks durable renames, folder syncs and save-file commits inside a temporary folder. Each
 * rename and sync call returns an empty string on success and an error text otherwise, so the
 * tests compare the result with QString() or test it for emptiness. commitDurably reports success
 * as a bool.
 */
#include "core/durablefile.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// If the file cannot be opened, QVERIFY records a failure and returns from this helper without
// writing anything.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An unreadable or missing file reads as empty bytes.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestDurableFile : public QObject {
    Q_OBJECT
private slots:
    // Keep never overwrites what is there (a backup never replaces an older copy); Replace swaps a file
    // in one step and a folder only over an empty one; into another folder both folders are synced.
    void renames() {
        QTemporaryDir dir;
        const QString a = dir.filePath("a"), b = dir.filePath("b");
        write(a, "new");
        write(b, "old");
        // The default mode is Keep. Because b already exists, the call returns an error and both
        // files keep their contents.
        QVERIFY(!core::renameDurably(a, b).isEmpty());
        QCOMPARE(read(a), QByteArray("new"));
        QCOMPARE(read(b), QByteArray("old"));
        QCOMPARE(core::renameDurably(a, b, core::ExistingEntry::Replace), QString());
        QCOMPARE(read(b), QByteArray("new"));
        QVERIFY(!QFile::exists(a));

        QVERIFY(QDir().mkpath(dir.filePath("sub")));
        // Moving into another folder with Keep succeeds, since sub/b does not exist yet.
        QCOMPARE(core::renameDurably(b, dir.filePath("sub/b")), QString());
        QCOMPARE(read(dir.filePath("sub/b")), QByteArray("new"));

        QVERIFY(QDir().mkpath(dir.filePath("empty")));
        QVERIFY(QDir().mkpath(dir.filePath("staged")));
        // A folder may replace an existing empty folder: after the rename, sub's file is found as
        // empty/b.
        QCOMPARE(core::renameEntry(dir.filePath("sub"), dir.filePath("empty"), core::ExistingEntry::Replace),
                 QString());
        QCOMPARE(read(dir.filePath("empty/b")), QByteArray("new"));
        // The target empty now holds b, so staged cannot replace it and an error comes back.
        QVERIFY(
            !core::renameEntry(dir.filePath("staged"), dir.filePath("empty"), core::ExistingEntry::Replace)
                 .isEmpty());
        QVERIFY(!core::renameDurably(dir.filePath("none"), dir.filePath("c")).isEmpty());
    }

    void syncsAndCommits() {
        QTemporaryDir dir;
        QCOMPARE(core::syncFolder(dir.path()), QString());
        // The error text names the missing folder.
        QVERIFY(core::syncFolder(dir.filePath("missing")).contains(dir.filePath("missing")));
        QSaveFile file(dir.filePath("out.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a;b\r\n");
        // True once the QSaveFile's content is in place under its final name, which the read below
        // confirms.
        QVERIFY(core::commitDurably(file));
        QCOMPARE(read(dir.filePath("out.csv")), QByteArray("a;b\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestDurableFile)
#include "test_durablefile.moc"
