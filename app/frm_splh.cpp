/*
 * Builds the start-up splash window from fixed pixel geometry on a 300x92 frameless window.
 * ShowSplash creates one instance lazily through the global frmSplh, fills its texts, and forces
 * it to be drawn while start-up keeps the event loop busy. HideSplash closes it. Closing hides it
 * and clears the global, and the widget then frees itself, so the next ShowSplash makes a new one.
 */
#include "frm_splh.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QIcon>
#include <QLabel>
#include <QScreen>

TfrmSplh* frmSplh = nullptr;

namespace {
// Makes a sunken panel at the given geometry inside `parent`, which owns it.
QFrame* sunkenPanel(QWidget* parent, const QRect& geometry) {
    auto* p = new QFrame(parent);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setGeometry(geometry);
    return p;
}
} // namespace

TfrmSplh::TfrmSplh() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplh"));
    setWindowTitle(QStringLiteral("Loading..."));
    // Close deletes the widget, which is why closeEvent must clear the global before the object
    // goes.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(300, 92);

    pnlMain = sunkenPanel(this, rect());
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlLogo = sunkenPanel(pnlMain, QRect(8, 8, 40, 38));
    pnlLogo->setObjectName(QStringLiteral("pnlLogo"));
    imLogo = new QLabel(pnlLogo);
    imLogo->setObjectName(QStringLiteral("imLogo"));
    imLogo->setGeometry(4, 4, 32, 32);
    imLogo->setAlignment(Qt::AlignCenter);

    lbAppNm = new QLabel(pnlMain);
    lbAppNm->setObjectName(QStringLiteral("lbAppNm"));
    lbAppNm->setGeometry(58, 8, 236, 20);
    QFont bold = lbAppNm->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    lbAppNm->setFont(bold);
    auto* shadow = new QGraphicsDropShadowEffect(lbAppNm);
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(0);
    shadow->setColor(palette().color(QPalette::Dark));
    lbAppNm->setGraphicsEffect(shadow);

    lbAppDesc = new QLabel(pnlMain);
    lbAppDesc->setObjectName(QStringLiteral("lbAppDesc"));
    lbAppDesc->setGeometry(58, 24, 236, 33);
    lbAppDesc->setWordWrap(true);
    QFont italic = lbAppDesc->font();
    italic.setItalic(true);
    lbAppDesc->setFont(italic);

    Bevel1 = new QFrame(pnlMain);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel1->setGeometry(8, 56, 286, 10);

    pnlTxt = new QLabel(QStringLiteral("Loading, please wait..."), pnlMain);
    pnlTxt->setObjectName(QStringLiteral("pnlTxt"));
    pnlTxt->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlTxt->setGeometry(8, 66, 286, 18);
    pnlTxt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Centred on the primary screen's free area; without a primary screen the window keeps Qt's
    // default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSplh::closeEvent(QCloseEvent* event) {
    hide();
    // The global is cleared only while it still points at this window.
    if (frmSplh == this) frmSplh = nullptr;
    event->accept(); // freed on close
}

void ShowSplash(const QString& appName, const QString& status, const QString& description,
                const QIcon* icon) {
    if (!frmSplh) frmSplh = new TfrmSplh();
    // An empty appName leaves the name, description and logo as they were, so later calls can
    // update only the status line.
    if (!appName.isEmpty()) {
        frmSplh->pnlTxt->setText(status);
        frmSplh->lbAppDesc->setText(description);
        frmSplh->lbAppNm->setText(appName);
        // The icon is rendered at the label's 32x32 size; a null or missing icon leaves the logo
        // empty.
        if (icon && !icon->isNull()) frmSplh->imLogo->setPixmap(icon->pixmap(frmSplh->imLogo->size()));
    }
    frmSplh->pnlTxt->setText(status);
    if (!frmSplh->isVisible()) frmSplh->show();
    frmSplh->repaint();
    // Start-up runs on the GUI thread, so pending paint and layout events are let through here,
    // but not clicks or keys.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void HideSplash() {
    if (frmSplh) frmSplh->close();
}
