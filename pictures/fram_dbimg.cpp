/*
 * Shows the picture stored under the current row's key of a dataset, and lets the user load, clear
 * or save a copy of it. Attach opens the picture store and subscribes to the dataset's scroll and
 * delete events. A scroll shows the waiting or paused icon and restarts the single-shot timer;
 * when the timer fires, tmrFotoTimer reads the key's data, decodes it and shows the picture or a
 * state icon. beforeDelete remembers the key and afterDelete uses it. The buttons end by
 * re-running the after-scroll chain so the frame reloads what the store now holds; Detach, also
 * run by the destructor, undoes Attach.
 */
#include "fram_dbimg.h"

#include "dbtext.h"
#include "fotoimagelist.h"
#include "imageview.h"
#include "jpegpicture.h"

#include "core/dialogs.h"
#include "core/durablefile.h"
#include "core/errors.h"
#include "core/windowdialogs.h"
#include "data/referencebook.h"
#include "db/datasource.h"
#include "db/picturestore.h"

#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const int LoadDelayMs = 300;
const int StateIconSize = 48;

// Makes an auto-raised button owned by the bar, with the icon at `image` in FotoImgIcon, and
// appends it to the bar.
QToolButton* toolButton(QToolBar* bar, const char* name, int image, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setIcon(pictures::FotoImgIcon(image));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

} // namespace

namespace pictures {

TframDBImg::TframDBImg(QWidget* parent) : QFrame(parent) {
    tblFoto = new QToolBar(this);
    tblFoto->setObjectName(QStringLiteral("tblFoto"));
    tblFoto->setIconSize(QSize(16, 16));
    tblFoto->setStyleSheet(QStringLiteral("QToolBar#tblFoto { border-bottom: 1px solid palette(mid); }"));
    btLoadFoto = toolButton(tblFoto, "btLoadFoto", 0, QStringLiteral("Загрузить фото из файла..."));
    btClearFoto = toolButton(tblFoto, "btClearFoto", 1, QStringLiteral("Очистить фото..."));
    tblFoto->addSeparator();
    btSave = toolButton(tblFoto, "btSave", 2, QStringLiteral("Сохранить изображение в файл..."));

    imgIcon = new TImageView(false, this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgFoto = new TImageView(true, this);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    // Both views share the layout's stretch; showState keeps one of them visible and hides the
    // other.
    imgFoto->hide();
    dbtNm = new TDBText(this);
    dbtNm->setObjectName(QStringLiteral("dbtNm"));
    dbtNm->setWordWrap(true);
    dbtNm->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(tblFoto);
    layout->addWidget(imgIcon, 1);
    layout->addWidget(imgFoto, 1);
    layout->addWidget(dbtNm);

    tmrFoto = new QTimer(this);
    tmrFoto->setObjectName(QStringLiteral("tmrFoto"));
    tmrFoto->setSingleShot(true);
    tmrFoto->setInterval(LoadDelayMs);
    // Each handler runs inside core::reportErrors with the frame, so an exception it throws goes
    // there rather than out of the signal.
    connect(tmrFoto, &QTimer::timeout, this,
            [this] { core::reportErrors(this, [this] { tmrFotoTimer(); }); });
    connect(btLoadFoto, &QToolButton::clicked, this,
            [this] { core::reportErrors(this, [this] { btLoadFotoClick(); }); });
    connect(btClearFoto, &QToolButton::clicked, this,
            [this] { core::reportErrors(this, [this] { btClearFotoClick(); }); });
    connect(btSave, &QToolButton::clicked, this,
            [this] { core::reportErrors(this, [this] { btSaveClick(); }); });

    // The starting icon and its tag match the default m_state, so a later showState(NoPicture)
    // does not render the icon again.
    imgIcon->setImage(FotoImgIcon(NoPicture).pixmap(StateIconSize, StateIconSize).toImage());
    imgIcon->setTag(NoPicture);
}

TframDBImg::~TframDBImg() {
    // The subscriptions capture `this`, so they are dropped before the frame goes.
    Detach();
}

bool TframDBImg::Attach(db::DataSource* source, const QString& pictureFolder, const QString& nameField,
                        const QString& keyField) {
    // Detaching first means a failed Attach leaves the frame detached rather than still following
    // the previous dataset.
    Detach();
    db::Dataset* dataset = source ? source->dataSet() : nullptr;
    if (keyField.isEmpty() || pictureFolder.isEmpty() || !dataset || !dataset->connection()) return false;
    auto store = db::PictureStore::open(*dataset->connection(), pictureFolder);
    if (!store->isAvailable()) return false;

    // Members are set only once the store has opened; an empty nameField is accepted and only
    // leaves the name unbound.
    m_store = std::move(store);
    m_source = source;
    m_dataset = dataset;
    m_folder = pictureFolder;
    m_keyField = keyField;
    dbtNm->setDataSource(source);
    dbtNm->setDataField(nameField);
    installHandlers(*dataset);
    m_attached = true;
    return true;
}

void TframDBImg::installHandlers(db::Dataset& ds) {
    // The frame listens beside the dataset's other listeners, after them; detaching ends its listening.
    m_subscriptions.clear();
    m_subscriptions.push_back(ds.AfterScroll.subscribe([this](db::Dataset& d) { afterScroll(d); }));
    m_subscriptions.push_back(ds.BeforeScroll.subscribe([this](db::Dataset& d) { beforeScroll(d); }));
    m_subscriptions.push_back(ds.BeforeDelete.subscribe([this](db::Dataset& d) { beforeDelete(d); }));
    m_subscriptions.push_back(ds.AfterDelete.subscribe([this](db::Dataset& d) { afterDelete(d); }));
}

void TframDBImg::Detach() {
    // m_state is not reset here, so shownState keeps the last shown state until the next
    // showState.
    tmrFoto->stop();
    m_subscriptions.clear();
    m_dataset = nullptr;
    m_source = nullptr;
    m_store.reset();
    m_folder.clear();
    m_keyField.clear();
    m_removedKey = 0;
    dbtNm->setDataSource(nullptr);
    dbtNm->setDataField(QString());
    btLoadFoto->setEnabled(true);
    btClearFoto->setEnabled(true);
    m_attached = false;
}

void TframDBImg::SetPaused(bool paused) {
    m_paused = paused;
}

int TframDBImg::loadDelay() const {
    return tmrFoto->interval();
}

void TframDBImg::setLoadDelay(int ms) {
    tmrFoto->setInterval(ms);
}

bool TframDBImg::panelVisible() const {
    const QWidget* panel = parentWidget();
    // A frame without a parent goes by its own visibility.
    return panel ? panel->isVisible() : isVisible();
}

void TframDBImg::showState(State state) {
    // While the panel is hidden nothing changes, m_state included.
    if (!panelVisible()) return;
    if (state == Picture) {
        imgIcon->hide();
        imgFoto->show();
    } else {
        imgFoto->hide();
        // Rendering is skipped when the icon already shows this state, e.g. Waiting after Waiting
        // while scrolling.
        if (imgIcon->tag() != state) {
            imgIcon->setImage(FotoImgIcon(state).pixmap(StateIconSize, StateIconSize).toImage());
            imgIcon->setTag(state);
        }
        imgIcon->show();
    }
    m_state = state;
}

std::optional<qint64> TframDBImg::currentKey() const {
    // Gives no key for a missing or inactive dataset, a missing key field, a null value or one
    // that does not convert to an integer.
    if (!m_dataset || !m_dataset->isActive()) return std::nullopt;
    const db::Field* f = m_dataset->findField(m_keyField);
    if (!f) return std::nullopt;
    const QVariant value = f->value();
    if (value.isNull()) return std::nullopt;
    bool ok = false;
    const qint64 key = value.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return key;
}

void TframDBImg::runAfterScroll() {
    if (!m_dataset) return;
    // Fires every listener of the dataset's AfterScroll, this frame's afterScroll among them,
    // which restarts the load timer.
    m_dataset->AfterScroll(*m_dataset);
}

void TframDBImg::afterScroll(db::Dataset&) {
    if (!panelVisible()) return;
    showState(m_paused ? Paused : Waiting);
    // Stopping and starting restarts the countdown: rows passed every 100 ms with a 300 ms delay
    // never load, and the row reached loads 300 ms after the last scroll.
    tmrFoto->stop();
    tmrFoto->start();
}

void TframDBImg::beforeScroll(db::Dataset& ds) {
    if (!panelVisible()) return;
    // Stopping the timer keeps the row being left from loading in the middle of the scroll.
    tmrFoto->stop();
    showState(m_paused ? Paused : Waiting);
    // At the first or last row the after-scroll chain is run from here.
    if (ds.bof() || ds.eof()) runAfterScroll();
}

void TframDBImg::beforeDelete(db::Dataset&) {
    // 0 stands for no key, so afterDelete then removes nothing.
    m_removedKey = currentKey().value_or(0);
}

// The picture goes only when the row is gone: a delete the database refused has read the row again.
void TframDBImg::afterDelete(db::Dataset& ds) {
    const qint64 key = m_removedKey;
    // Clearing the key means an afterDelete with no beforeDelete before it removes nothing.
    m_removedKey = 0;
    // Example: deleting row 57 stores 57; if no stored row with key 57 is found, the picture of 57
    // is removed; if the row was read back, it stays.
    if (key != 0 && !ds.findStoredRow(m_keyField, key)) removePicture(key);
}

void TframDBImg::RowDeleted(qint64 key) {
    // While detached there is no store to remove from.
    if (m_attached) removePicture(key);
}

// A picture that cannot be removed is left; the next load shows what is there.
void TframDBImg::removePicture(qint64 key) {
    try {
        m_store->remove(key);
    } catch (const core::DbError&) {
    }
}

void TframDBImg::tmrFotoTimer() {
    tmrFoto->stop();
    // Detach or a hidden panel can come between the start and the timeout, so both are checked
    // again.
    if (!m_attached || !panelVisible()) return;
    if (m_paused) {
        showState(Paused);
        return;
    }
    showState(Waiting);
    const std::optional<qint64> key = currentKey();
    std::optional<QByteArray> jpeg;
    try {
        // Without a key nothing is read and the frame shows NoPicture.
        if (key) jpeg = m_store->read(*key);
    } catch (const core::DbError&) {
        showState(Unreadable);
        return;
    }
    if (!jpeg) {
        showState(NoPicture);
        return;
    }
    QImage picture;
    // Stored data that does not decode is shown as Unreadable, like a failed read.
    if (!picture.loadFromData(*jpeg)) {
        showState(Unreadable);
        return;
    }
    imgFoto->setImage(picture);
    showState(Picture);
}

void TframDBImg::btLoadFotoClick() {
    if (!m_attached) return;
    // A row that is being entered gets its key when it is saved below; any other row must have one.
    if (!m_dataset->isEditing() && !currentKey()) return;
    const QString path = core::dialogsOf(this).openFileName(QStringLiteral("Pictures (*.jpg *.bmp *.png)"));
    if (path.isEmpty()) return;
    // Taken before saveRow, which the check below relies on to tell whether a row was being
    // entered.
    const bool saving = m_dataset->isEditing();
    data::ReferenceBook(*m_dataset, m_keyField).saveRow();
    // A refused save has dropped the row: the picture would land on another one.
    if (saving && m_dataset->postRefused()) return;
    showState(Waiting);
    // Paints the waiting icon now, before reading and converting the file, which happen before
    // control returns to the event loop.
    repaint();

    QFile file(path);
    // A file that cannot be opened or whose data is no picture gives no value, and nothing is
    // written.
    const std::optional<QByteArray> jpeg =
        file.open(QIODevice::ReadOnly) ? toJpeg(file.readAll()) : std::nullopt;
    // Read after the save, so a newly entered row has its key by now.
    const std::optional<qint64> key = currentKey();
    if (jpeg && key) {
        try {
            m_store->write(*key, *jpeg);
        } catch (const core::DbError&) {
            // Not written: the row shows what it had.
        }
    }
    // Runs whether or not the write succeeded, so the frame shows what the store holds.
    runAfterScroll();
}

void TframDBImg::btClearFotoClick() {
    if (!m_attached || !m_dataset) return;
    const std::optional<qint64> key = currentKey();
    if (!key) return;
    if (!core::dialogsOf(this).confirm(QStringLiteral("Очистить изображение?"))) return;
    showState(Waiting);
    repaint();
    removePicture(*key);
    runAfterScroll();
}

void TframDBImg::btSaveClick() {
    // The key is taken before the dialog opens.
    const std::optional<qint64> key = m_attached ? currentKey() : std::nullopt;
    if (!key) return;
    const QString path =
        core::dialogsOf(this).saveFileName(QStringLiteral("Файлы JPEG (*.jpg)"), QStringLiteral("jpg"));
    // The dialog's event loop can run other code, so attachment is checked again.
    if (path.isEmpty() || !m_attached) return;
    // A copy that cannot be made is not reported.
    try {
        const std::optional<QByteArray> jpeg = m_store->read(*key);
        if (!jpeg) return;
        QSaveFile out(path);
        // The copy is committed only when all bytes were written; an uncommitted QSaveFile leaves
        // the target file as it was.
        if (out.open(QIODevice::WriteOnly) && out.write(*jpeg) == jpeg->size()) core::commitDurably(out);
    } catch (const core::DbError&) {
    }
}

} // namespace pictures
