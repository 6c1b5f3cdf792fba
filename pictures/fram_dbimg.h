#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QToolBar;
class QToolButton;

#include "db/datasource.h"

namespace db {
class PictureStore;
} // namespace db

namespace pictures {

class TDBText;
class TImageView;

// The picture frame: shows the picture of the current row of a dataset (a work's sketch, a material's
// photo), loads a new one from a file, clears it and saves a copy. The pictures are JPEG data kept per
// row by the row's key in the book's picture store (files "57.jpg" in the book's folder, or the
// server's table; see db::PictureStore). A picture is read 300 ms after the user stopped scrolling,
// only while the frame's parent panel is visible, and not at all while loading is paused.
//
// The tree reference-book window embeds it as `framImg` in its picture panel `pnlFoto` and uses it so:
//  - Attach(dsrc, PictureFolder, NameField, KeyField) when it opens a book with a picture folder; the
//    frame then listens to the dataset's after-scroll, before-scroll, before-delete and after-delete
//    events beside the other listeners (a window's override of them hands the calls on to it);
//  - btLoadFoto and btClearFoto enabled only for an editable book (btSave is always enabled);
//  - SetPaused(true/false) from its scroll handlers while the quick-search list is open;
//  - the dataset's after-scroll handling after showing the picture panel, which loads the picture;
//  - Detach() when it closes.
// Deleting a row takes its picture with it: a delete through the attached dataset needs nothing more
// (the picture goes only when the row is really gone, so a delete the database refused keeps it). A row
// deleted some other way is passed to RowDeleted once its delete has succeeded.
class TframDBImg : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int loadDelay READ loadDelay WRITE setLoadDelay)

public:
    // The shown states: the row's picture, or one of the frame's state pictures.
    enum State { Picture = -1, NoPicture = 3, Waiting = 4, Paused = 5, Unreadable = 7 };

    explicit TframDBImg(QWidget* parent = nullptr);
    ~TframDBImg() override;

    // Follows the current row of `source`'s dataset with the pictures of `pictureFolder` (the book's
    // folder, WrkImgDir or MatImgDir), shows the row's `nameField` under the picture and names its
    // picture by `keyField`. Needs a key field and a picture folder that exists (on a server database,
    // the book named by the folder); otherwise the frame stays detached and the result is false.
    bool Attach(db::DataSource* source, const QString& pictureFolder, const QString& nameField,
                const QString& keyField);
    // Stops listening to the dataset, forgets the folder and unbinds the name; the buttons and the timer
    // do nothing until the next Attach. Load and clear are enabled again.
    void Detach();
    bool isAttached() const { return m_attached; }

    // While paused, no picture is loaded and the paused state is shown.
    void SetPaused(bool paused);
    bool isPaused() const { return m_paused; }

    // Removes the picture of a row whose delete has succeeded. Does nothing while detached.
    void RowDeleted(qint64 key);

    // The pause after the last scroll before the picture is read (300 ms unless changed), in milliseconds.
    int loadDelay() const;
    void setLoadDelay(int ms);

    // What the frame shows now.
    State shownState() const { return m_state; }

    // Handlers.
    void tmrFotoTimer();
    void btLoadFotoClick();
    void btClearFotoClick();
    void btSaveClick();

    // Controls.
    QToolBar* tblFoto;
    QToolButton* btLoadFoto;
    QToolButton* btClearFoto;
    QToolButton* btSave;
    TImageView* imgIcon;
    TImageView* imgFoto;
    TDBText* dbtNm;
    QTimer* tmrFoto;

private:
    void installHandlers(db::Dataset& dataset);
    void afterScroll(db::Dataset& dataset);
    void beforeScroll(db::Dataset& dataset);
    void beforeDelete(db::Dataset& dataset);
    void afterDelete(db::Dataset& dataset);
    // Runs the dataset's after-scroll handling (its whole chain), which shows the current row again.
    void runAfterScroll();
    void showState(State state);
    bool panelVisible() const;
    // The key of the current row, when it names a picture.
    std::optional<qint64> currentKey() const;
    void removePicture(qint64 key);

    bool m_attached = false;
    bool m_paused = false;
    State m_state = NoPicture;
    QPointer<db::DataSource> m_source;
    db::Dataset* m_dataset = nullptr;
    QString m_folder;
    QString m_keyField;
    std::unique_ptr<db::PictureStore> m_store;
    std::vector<core::Subscription> m_subscriptions;
    qint64 m_removedKey = 0;
};

} // namespace pictures
