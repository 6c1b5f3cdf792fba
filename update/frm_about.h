#pragma once

#include "updatecheck.h"

#include <QDialog>
#include <QLabel>
#include <functional>

class QGroupBox;
class QPushButton;
class QTimer;

namespace core {
class Dialogs;
} // namespace core
namespace update {

// A label that reports a click (the about window's links).
class TLinkLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The about window: the program's name and version, its site, and the update group with the periodic
// update check it drives. Made once at start with what it needs and kept until the end; hidden between
// showings.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    // dialogs: the dialog service, given to the window (it outlives the window); dbInfo: the data module's
    // query over the DBInfo row; programFile: the running program's file (its version block gives the
    // version shown).
    TfrmAbout(QWidget* parent, const core::Dialogs& dialogs, db::Dataset& dbInfo,
              const update::UpdateCheckSettings& settings, const QString& programFile,
              update::TUpdateCheck::Clock nowUtc);

    update::TUpdateCheck& check() { return *m_check; }
    // lbUpd announces an available update (it is then underlined).
    bool updateAnnounced() const;
    // Shows the window modally, centred on the given window.
    int showCentredOn(QWidget* window);

    QLabel* Image1;
    QLabel* Label3;
    QLabel* lbSlogan;
    QLabel* lbcVer;
    QLabel* lbVer;
    QLabel* lbcPrgUrl;
    TLinkLabel* lbURL;
    QGroupBox* gbUpd;
    TLinkLabel* lbUpd;
    TLinkLabel* lbChkUpd;
    QLabel* lbChkDt;
    QLabel* lbInfo;
    QPushButton* btDtlsOK;
    QTimer* tmrUpdChk;

    void lbChkUpdClick();
    // Opens the update page while an update is announced; nothing otherwise.
    void lbUpdClick();
    void lbURLClick();
    void tmrUpdChkTimer();
    void SetCheckInterval();
    void ShowUpdState(int status);

signals:
    // The tool bar's update icon is to be shown (true) or hidden.
    void updateIconChanged(bool visible);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void openLink(const QString& url);

    QString m_programFile;
    update::TUpdateCheck* m_check;
    QMetaObject::Connection m_timerConnection;
};

} // namespace update
