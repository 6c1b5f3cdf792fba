#include "core/errors.h"
#include "core/reporterrors.h"
#include "core/windowdialogs.h"
#include "data/dm.h"
#include "db/picturestore.h"
#include "db/schema.h"
#include "noticeddm.h"
#include "pictures/dbtext.h"
#include "pictures/fram_dbimg.h"
#include "pictures/imageview.h"
#include "scripteddialogs.h"
#include "seedrows.h"
#include "tempdatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace pictures;

using db::PictureStore;

namespace {

// The pause before a picture is read, short in these tests (the program's own is 300 ms).
constexpr int ShortPause = 10;

// A small picture of one colour; with `transparentLeft` its left half is fully transparent.
QImage picture(QColor colour, bool transparentLeft = false) {
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(colour);
    if (transparentLeft)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width() / 2; ++x)
                image.setPixelColor(x, y, Qt::transparent);
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Colours of JPEG data come back close to what was written.
bool near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

} // namespace

// The picture frame over the works book of a real database, in a visible panel, with the picture store
// of the works' folder (files beside the database file, or the server's table).
class TestFramDBImg : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storeKeepsPicturesByBookAndKey();
    void serverGetsItsPictureTable();
    void loadStoresJpegNamedByKey_data();
    void loadStoresJpegNamedByKey();
    void loadOnARowBeingEnteredSavesItFirst();
    void notAPictureIsIgnored();
    void clearAsksAndClears();
    void saveACopy();
    void loadWaitsForScrollingToPause();
    void pausedOrHiddenLoadsNothing();
    void rowWithoutKeyHasNoPicture();
    void unreadablePicture();
    void pictureGoesWithDeletedRow();
    void attachNeedsKeyFieldAndFolder();

private:
    db::Dataset& works() { return m_dm->books.tbWrk; }
    void go(int key) { QVERIFY(works().locate(QStringLiteral("WrkID"), key)); }
    // Moves to a row and shows it as the window does after showing its picture panel: through the
    // dataset's after-scroll handling, and waits for the load.
    void show(int key) {
        go(key);
        works().AfterScroll(works());
        settle();
    }
    // Waits for the pending load to end.
    void settle() { QTRY_VERIFY(!m_frame->tmrFoto->isActive()); }
    std::optional<QByteArray> stored(qint64 key) { return m_check->read(key); }
    void put(qint64 key, const QImage& image) { m_check->write(key, encoded(image, "JPG")); }
    void click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<TempDatabase> m_tmp;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<NoticedDM> m_dm; // its notices shown as message boxes
    std::unique_ptr<db::DataSource> m_source;
    std::unique_ptr<QWidget> m_panel;
    TframDBImg* m_frame = nullptr;
    QString m_folder;
    std::unique_ptr<PictureStore> m_check; // the same pictures through a second connection
};

void TestFramDBImg::init() {
    m_tmp = std::make_unique<TempDatabase>();
    m_folder = m_tmp->dir() + QStringLiteral("/WrkImg");
    QVERIFY(QDir().mkpath(m_folder));
    m_tmp->raw().exec(QStringLiteral("INSERT INTO Wrk (WrkID, WrkNm, UpID, IsFld) VALUES (1, 'Пайка', 0, 0), "
                                     "(2, 'Гравировка', 0, 0), (3, 'Чистка', 0, 0), (4, 'Полировка', 0, 0)"));
    m_check = PictureStore::open(m_tmp->raw(), m_folder);
    m_dialogs = std::make_unique<ScriptedDialogs>(m_tmp->dialogs());
    m_dm = std::make_unique<NoticedDM>(*m_dialogs, m_tmp->path(), m_tmp->kind());
    QVERIFY(m_dm->ConnectDB());
    m_source = std::make_unique<db::DataSource>(&works());

    m_panel = std::make_unique<QWidget>();
    core::giveDialogs(*m_panel, *m_dialogs);
    m_panel->resize(200, 300);
    auto* layout = new QVBoxLayout(m_panel.get());
    m_frame = new TframDBImg(m_panel.get());
    m_frame->setObjectName(QStringLiteral("framImg"));
    QCOMPARE(m_frame->loadDelay(), 300);
    m_frame->setLoadDelay(ShortPause);
    layout->addWidget(m_frame);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    QVERIFY(m_frame->Attach(m_source.get(), m_folder, QStringLiteral("WrkNm"), QStringLiteral("WrkID")));
    works().AfterScroll(works());
    settle();
    QCOMPARE(m_frame->shownState(), TframDBImg::NoPicture);
}

void TestFramDBImg::cleanup() {
    m_panel.reset(); // the frame detaches and stops listening
    m_source.reset();
    m_dm.reset();
    m_dialogs.reset();
    m_check.reset();
    m_tmp.reset();
}

// Both stores: one picture per row and book, replaced in place, removed, listed in key order.
void TestFramDBImg::storeKeepsPicturesByBookAndKey() {
    db::Connection& db = m_tmp->raw();
    auto works = PictureStore::open(db, m_folder);
    auto materials = PictureStore::ofBook(db, QStringLiteral("MatImg"));
    QCOMPARE(PictureStore::fileName(57), QStringLiteral("57.jpg"));
    QVERIFY(works->isAvailable());
    // A file database's book needs its folder; the server's table is always there.
    QCOMPARE(materials->isAvailable(), m_tmp->isServer());

    works->write(57, "A");
    works->write(3, "B");
    materials->write(57, "C");
    QCOMPARE(works->keys(), (QList<qint64>{3, 57}));
    QCOMPARE(materials->keys(), QList<qint64>{57});
    QCOMPARE(works->read(57), std::optional<QByteArray>("A"));
    QCOMPARE(materials->read(57), std::optional<QByteArray>("C"));
    works->write(57, "A2");
    QCOMPARE(works->read(57), std::optional<QByteArray>("A2"));
    QVERIFY(works->contains(3));
    QVERIFY(!works->contains(4));
    QVERIFY(!works->read(4));

    works->remove(57);
    QVERIFY(!works->contains(57));
    works->remove(57); // nothing to remove: no error
    QCOMPARE(materials->read(57), std::optional<QByteArray>("C"));

    if (m_tmp->isServer()) {
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Foto WHERE Book = 'WrkImg' AND RowKey = 3"))
                     .toInt(),
                 1);
        QCOMPARE(PictureStore::open(db, QStringLiteral("/elsewhere/MatImg"))->read(57),
                 std::optional<QByteArray>("C"));
    } else {
        // Files named by the key, in the book's folder beside the database file.
        QCOMPARE(readFile(m_folder + QStringLiteral("/3.jpg")), QByteArray("B"));
        QCOMPARE(readFile(m_tmp->dir() + QStringLiteral("/MatImg/57.jpg")), QByteArray("C"));
        QVERIFY(materials->isAvailable());
        // Names the program does not give are no row's picture.
        writeFile(m_folder + QStringLiteral("/057.jpg"), "x");
        writeFile(m_folder + QStringLiteral("/notes.jpg"), "x");
        writeFile(m_folder + QStringLiteral("/8.JPG"), "x");
        QCOMPARE(works->keys(), QList<qint64>{3});
        // A picture that is there but cannot be read is an error, not a missing picture.
        QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/9.jpg")));
        QVERIFY_THROWS_EXCEPTION(core::DbError, works->read(9));
    }
}

// A server database made before pictures were kept in it gets the table when the program connects.
void TestFramDBImg::serverGetsItsPictureTable() {
    if (!m_tmp->isServer()) QSKIP("a database file keeps its pictures in folders");
    m_panel.reset();
    m_dm->DisconnectDB();
    m_tmp->raw().exec(QStringLiteral("DROP TABLE Foto"));
    QVERIFY(m_dm->ConnectDB());
    QCOMPARE(m_tmp->raw().scalar(QStringLiteral("SELECT count(*) FROM Foto")).toInt(), 0);
}

void TestFramDBImg::loadStoresJpegNamedByKey_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("transparent");
    QTest::newRow("PNG") << QByteArray("PNG") << false;
    QTest::newRow("PNG with transparency") << QByteArray("PNG") << true;
    QTest::newRow("BMP") << QByteArray("BMP") << false;
    QTest::newRow("JPEG") << QByteArray("JPG") << false;
}

// Whatever the file's kind, the row's picture is JPEG data under its key, and the frame shows it.
void TestFramDBImg::loadStoresJpegNamedByKey() {
    QFETCH(QByteArray, format);
    QFETCH(bool, transparent);
    const QString file = m_tmp->dir() + QStringLiteral("/picture.") + QString::fromLatin1(format).toLower();
    writeFile(file, encoded(picture(Qt::blue, transparent), format.constData()));
    go(2);
    m_dialogs->answerFile(file);
    click(m_frame->btLoadFoto);

    QCOMPARE(m_dialogs->fileRequests().size(), 1);
    QCOMPARE(m_dialogs->fileRequests()[0].mode, core::Dialogs::FileMode::Open);
    for (const char* pattern : {"*.jpg", "*.bmp", "*.png"})
        QVERIFY(m_dialogs->fileRequests()[0].filter.contains(QLatin1String(pattern)));
    const std::optional<QByteArray> jpeg = stored(2);
    QVERIFY(jpeg);
    QVERIFY(jpeg->startsWith("\xFF\xD8\xFF")); // a JPEG stream
    const QImage back = QImage::fromData(*jpeg);
    QCOMPARE(back.size(), QSize(40, 30));
    QVERIFY(near(back.pixelColor(30, 15), Qt::blue));
    if (transparent) QVERIFY(near(back.pixelColor(5, 15), Qt::white));
    QCOMPARE(m_check->keys(), QList<qint64>{2});
    if (!m_tmp->isServer())
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{QStringLiteral("2.jpg")});

    settle();
    QCOMPARE(m_frame->shownState(), TframDBImg::Picture);
    QVERIFY(m_frame->imgFoto->isVisible());
    QVERIFY(!m_frame->imgIcon->isVisible());
    QCOMPARE(m_frame->imgFoto->image().size(), QSize(40, 30));
}

// A row being entered has no key yet: loading its picture saves it first, and the picture takes the new key.
void TestFramDBImg::loadOnARowBeingEnteredSavesItFirst() {
    works().append();
    works().field(QStringLiteral("WrkNm")).setValue(QStringLiteral("Литьё"));
    works().field(QStringLiteral("UpID")).setValue(0);
    works().field(QStringLiteral("IsFld")).setValue(0);
    const QString file = m_tmp->dir() + QStringLiteral("/new.png");
    writeFile(file, encoded(picture(Qt::green), "PNG"));
    m_dialogs->answerFile(file);
    click(m_frame->btLoadFoto);
    QVERIFY(!works().isEditing());
    const qint64 key = works().field(QStringLiteral("WrkID")).asLargeInt();
    QVERIFY(key > 4);
    QVERIFY(stored(key));
    settle();
    QCOMPARE(m_frame->shownState(), TframDBImg::Picture);
}

// A chosen file that is no picture changes nothing and says nothing.
void TestFramDBImg::notAPictureIsIgnored() {
    put(1, picture(Qt::red));
    const QByteArray before = *stored(1);
    go(1);
    const QString file = m_tmp->dir() + QStringLiteral("/notes.png");
    writeFile(file, "these are notes, not a picture");
    m_dialogs->answerFile(file);
    click(m_frame->btLoadFoto);
    QCOMPARE(stored(1), std::optional<QByteArray>(before));
    settle();
    QCOMPARE(m_frame->shownState(), TframDBImg::Picture);

    m_dialogs->answerFile(QString()); // cancelled
    click(m_frame->btLoadFoto);
    QCOMPARE(stored(1), std::optional<QByteArray>(before));
    QCOMPARE(m_dialogs->count(), 0);
}

void TestFramDBImg::clearAsksAndClears() {
    put(1, picture(Qt::red));
    show(1);
    m_dialogs->answer(core::Dialogs::No);
    click(m_frame->btClearFoto);
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("Очистить изображение?")});
    QCOMPARE(m_dialogs->messages()[0].kind, core::Dialogs::Kind::Confirmation);
    QCOMPARE(m_dialogs->messages()[0].buttons, core::Dialogs::Yes | core::Dialogs::No);
    QVERIFY(stored(1));
    QCOMPARE(m_frame->shownState(), TframDBImg::Picture);

    m_dialogs->answer(core::Dialogs::Yes);
    click(m_frame->btClearFoto);
    QVERIFY(!stored(1));
    settle();
    QCOMPARE(m_frame->shownState(), TframDBImg::NoPicture);
    QCOMPARE(works().field(QStringLiteral("WrkID")).asInteger(), 1); // the row stays

    // Clearing a row without a picture only shows the state again.
    m_dialogs->answer(core::Dialogs::Yes);
    click(m_frame->btClearFoto);
    QCOMPARE(m_dialogs->count(), 3);
    settle();
    QCOMPARE(m_frame->shownState(), TframDBImg::NoPicture);
}

void TestFramDBImg::saveACopy() {
    put(1, picture(Qt::red));
    const QString target = m_tmp->dir() + QStringLiteral("/copy.jpg");
    writeFile(target, "an older file");
    go(1);
    m_dialogs->answerFile(target);
    click(m_frame->btSave);
    QCOMPARE(readFile(target), *stored(1)); // overwritten with the stored data
    const core::Dialogs::FileRequest request = m_dialogs->fileRequests().constLast();
    QCOMPARE(request.mode, core::Dialogs::FileMode::Save);
    QCOMPARE(request.filter, QStringLiteral("Файлы JPEG (*.jpg)"));
    QCOMPARE(request.defaultSuffix, QStringLiteral("jpg"));

    // A row without a picture has nothing to save.
    go(2);
    const QString none = m_tmp->dir() + QStringLiteral("/none.jpg");
    m_dialogs->answerFile(none);
    click(m_frame->btSave);
    QVERIFY(!QFile::exists(none));
}

// Scrolling through rows restarts the pause each time: one load, of the row where scrolling stopped.
void TestFramDBImg::loadWaitsForScrollingToPause() {
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int key = 1; key <= 4; ++key)
        put(key, picture(colours[key - 1]));
    show(1);
    QSignalSpy loads(m_frame->tmrFoto, &QTimer::timeout);
    for (int key : {2, 3, 4, 3}) {
        go(key);
        QCOMPARE(m_frame->shownState(), TframDBImg::Waiting);
        QVERIFY(m_frame->tmrFoto->isActive());
        QCOMPARE(m_frame->tmrFoto->interval(), ShortPause);
    }
    settle();
    QCOMPARE(loads.count(), 1);
    QCOMPARE(m_frame->shownState(), TframDBImg::Picture);
    QVERIFY(near(m_frame->imgFoto->image().pixelColor(20, 15), Qt::blue));
    QCOMPARE(m_frame->dbtNm->text(), QStringLiteral("Чистка"));
}

void TestFramDBImg::pausedOrHiddenLoadsNothing() {
    put(1, picture(Qt::red));
    put(2, picture(Qt::green));
    show(1);

    m_frame->SetPaused(true);
    go(2);
    QCOMPARE(m_frame->shownState(), TframDBImg::Paused);
    settle();
    QCOMPARE(m_frame->shownState(), TframDBImg::Paused);
    QVERIFY(near(m_frame->imgFoto->image().pixelColor(20, 15), Qt::red)); // row 2's not read
    // The list closes: the window runs the after-scroll handling, which loads the current row.
    m_frame->SetPaused(false);
    works().AfterScroll(works());
    settle();
    QCOMPARE(m_frame->shownState(), TframDBImg::Picture);
    QVERIFY(near(m_frame->imgFoto->image().pixelColor(20, 15), Qt::green));

    // A hidden panel stops all loading; shown again, the current row's picture is loaded.
    m_panel->hide();
    go(1);
    QVERIFY(!m_frame->tmrFoto->isActive());
    m_frame->tmrFotoTimer();
    QVERIFY(near(m_frame->imgFoto->image().pixelColor(20, 15), Qt::green));
    m_panel->show();
    works().AfterScroll(works());
    settle();
    QVERIFY(near(m_frame->imgFoto->image().pixelColor(20, 15), Qt::red));
}

// A row being entered has no key: no picture, and clear and save ask nothing.
void TestFramDBImg::rowWithoutKeyHasNoPicture() {
    put(1, picture(Qt::red));
    show(1);
    works().append();
    settle();
    QCOMPARE(m_frame->shownState(), TframDBImg::NoPicture);
    QVERIFY(m_frame->imgIcon->isVisible());
    QCOMPARE(m_frame->imgIcon->tag(), int(TframDBImg::NoPicture));
    click(m_frame->btClearFoto);
    click(m_frame->btSave);
    QCOMPARE(m_dialogs->count(), 0);
    QVERIFY(m_dialogs->fileRequests().isEmpty());
    works().cancel();
}

void TestFramDBImg::unreadablePicture() {
    m_check->write(3, "not a picture at all");
    go(3);
    settle();
    QCOMPARE(m_frame->shownState(), TframDBImg::Unreadable);
    QCOMPARE(m_frame->imgIcon->tag(), int(TframDBImg::Unreadable));
    QCOMPARE(m_dialogs->count(), 0);
}

// The picture goes with its row, and only when the row is really gone.
void TestFramDBImg::pictureGoesWithDeletedRow() {
    for (int key = 1; key <= 4; ++key)
        put(key, picture(Qt::red));
    seedOrder(m_tmp->raw());
    m_tmp->raw().exec(QStringLiteral("INSERT INTO DvcWrk (Dvc, Wrk, Foto) VALUES (1, 2, 0)"));

    go(1);
    works().remove();
    QVERIFY(!stored(1));

    // The database refuses: work 2 is in an order. The data module says so; the picture stays.
    go(2);
    works().remove();
    QCOMPARE(m_dialogs->count(), 1);
    QVERIFY(m_dialogs->texts()[0].startsWith(QStringLiteral("Не удалось сохранить изменения.")));
    QVERIFY(works().findStoredRow(QStringLiteral("WrkID"), 2));
    QVERIFY(stored(2));

    // A delete refused before it reaches the database (the window's own rule) keeps it too.
    m_frame->Detach();
    const core::Subscription refuse =
        works().BeforeDelete.subscribe([](db::Dataset&) { return core::Veto::Refuse; });
    QVERIFY(m_frame->Attach(m_source.get(), m_folder, QStringLiteral("WrkNm"), QStringLiteral("WrkID")));
    go(3);
    QVERIFY(!core::reportErrors(*m_dialogs, [&] { works().remove(); }));
    QVERIFY(stored(3));

    // A row the window deleted some other way, once that delete succeeded.
    m_tmp->raw().exec(QStringLiteral("DELETE FROM Wrk WHERE WrkID = 4"));
    m_frame->RowDeleted(4);
    QVERIFY(!stored(4));
    QCOMPARE(m_check->keys(), (QList<qint64>{2, 3}));
}

void TestFramDBImg::attachNeedsKeyFieldAndFolder() {
    QVERIFY(!m_frame->Attach(m_source.get(), m_folder, QStringLiteral("WrkNm"), QString()));
    QVERIFY(!m_frame->isAttached());
    // A missing folder: no pictures for a file database; a server keeps the book in its table.
    const QString missing = m_tmp->dir() + QStringLiteral("/NoSuchImg");
    QCOMPARE(m_frame->Attach(m_source.get(), missing, QStringLiteral("WrkNm"), QStringLiteral("WrkID")),
             m_tmp->isServer());
    m_frame->Detach();

    // Detached, the dataset has its own listeners alone and the frame does nothing.
    int ownScrolls = 0;
    const core::Subscription scrolls = works().AfterScroll.subscribe([&](db::Dataset&) { ++ownScrolls; });
    QVERIFY(m_frame->Attach(m_source.get(), m_folder, QStringLiteral("WrkNm"), QStringLiteral("WrkID")));
    QCOMPARE(m_frame->dbtNm->text(), works().field(QStringLiteral("WrkNm")).asString());
    go(3);
    QCOMPARE(ownScrolls, 1);
    QVERIFY(m_frame->tmrFoto->isActive());
    m_frame->btLoadFoto->setEnabled(false);
    m_frame->Detach();
    QVERIFY(m_frame->btLoadFoto->isEnabled());
    QVERIFY(!m_frame->tmrFoto->isActive());
    QVERIFY(m_frame->dbtNm->text().isEmpty());
    go(4);
    QCOMPARE(ownScrolls, 2);
    QVERIFY(!m_frame->tmrFoto->isActive());
    click(m_frame->btLoadFoto);
    click(m_frame->btClearFoto);
    click(m_frame->btSave);
    QVERIFY(m_dialogs->fileRequests().isEmpty());
}

QTEST_MAIN(TestFramDBImg)
#include "test_framdbimg.moc"
