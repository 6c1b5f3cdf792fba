/*
 * Implements the "please wait" tool window. BeginWait counts nested waits and arms a 300 ms timer.
 * The window appears when that timer fires or on ShowWaitNow, centred on the main window and kept
 * on top. EndWait lowers the count and, at zero, hides the window and reactivates the window that
 * was active before. While the window is up, deactivating it queues a re-activation so it keeps
 * the focus. serveWaits routes a core::WaitService's callbacks here, and the destructor detaches
 * them.
 */
#include "frm_wait.h"

#include "core/imagelist.h"
#include "core/waitservice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using namespace core;

namespace {

// The two heights are switched by setProgressRowVisible: 60 without the progress row, 75 with it.
constexpr int kWidth = 242;
constexpr int kHeightWithoutProgress = 60;
constexpr int kHeightWithProgress = 75;
// SetProgress steps through these four characters in turn to make the spinner.
constexpr QChar kSpinner[] = {u'|', u'/', u'-', u'\\'};

} // namespace

TfrmWait::TfrmWait(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmWait"));
    setWindowTitle(QStringLiteral("Please, wait..."));
    // The window starts at the taller height; BeginWait drops it to 60 when it arms a hidden
    // window.
    resize(kWidth, kHeightWithProgress);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setCursor(Qt::WaitCursor);
    setFocusPolicy(Qt::StrongFocus);

    bvl = new QFrame(this);
    bvl->setObjectName(QStringLiteral("bvl"));
    bvl->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bvl->setLineWidth(2);
    bvl->setCursor(Qt::WaitCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bvl);

    Img = new QLabel(bvl);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setGeometry(8, 6, 48, 48);
    Img->setAlignment(Qt::AlignCenter);
    Img->setPixmap(ResourceIcon(QStringLiteral("wait")).pixmap(48, 48));

    lbText = new QLabel(bvl);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText->setGeometry(60, 10, 171, 42);
    QFont bold = lbText->font();
    bold.setBold(true);
    lbText->setFont(bold);
    lbText->setWordWrap(true);
    lbText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    ProgressBar = new QProgressBar(bvl);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(6, 58, 200, 10);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();

    lbPr = new QLabel(QString(kSpinner[0]), bvl);
    lbPr->setObjectName(QStringLiteral("lbPr"));
    lbPr->setGeometry(214, 52, 7, 17);
    lbPr->setFont(bold);
    lbPr->setAlignment(Qt::AlignCenter);
    lbPr->hide();

    tmr = new QTimer(this);
    tmr->setObjectName(QStringLiteral("tmr"));
    // Waits shorter than this interval end before the timer fires, so the window never appears for
    // them.
    tmr->setInterval(300);
    connect(tmr, &QTimer::timeout, this, &TfrmWait::tmrTimer);
}

void TfrmWait::serveWaits(core::WaitService& service) {
    m_served = &service;
    service.owner = this;
    // The callbacks capture this, so the destructor must clear them while the service still points
    // at this window.
    service.beginWait = [this](const QString& text) { BeginWait(text); };
    service.showWaitNow = [this] { ShowWaitNow(); };
    service.endWait = [this](bool nested) { EndWait(nested); };
    service.setWaitText = [this](const QString& text) { SetWaitText(text); };
}

TfrmWait::~TfrmWait() {
    // The service is reset only while this window is still its owner, so one that another window
    // took over is left alone.
    if (m_served && m_served->owner == this) *m_served = core::WaitService();
}

QString TfrmWait::limitText(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= MaxTextBytes) return text;
    // Step back over continuation bytes so the cut never falls inside a character.
    qsizetype cut = MaxTextBytes;
    // Example: 254 ASCII bytes followed by a two-byte character at bytes 254 and 255; byte 255 is
    // a continuation byte, so cut becomes 254 and the character is dropped whole.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    utf8.truncate(cut);
    return QString::fromUtf8(utf8);
}

bool TfrmWait::isActive() const {
    // Not isActiveWindow(): a tool window counts as active there whenever its owner is.
    return QApplication::activeWindow() == this;
}

void TfrmWait::rememberActiveWindow() {
    // While the window is up it is usually the active one itself; the window to go back to stays the
    // one that had the focus before the wait.
    QWidget* active = QApplication::activeWindow();
    // The window to return to is remembered only when it is some other window.
    if (active != this) m_prevActiveWindow = active;
}

void TfrmWait::BeginWait(const QString& text) {
    rememberActiveWindow();
    ++m_waitCount;
    lbText->setText(limitText(text));
    // A BeginWait while the window is already shown only raises the count and replaces the text;
    // the timer is not restarted.
    if (!isVisible()) {
        m_keepFocus = true;
        setProgressRowVisible(false);
        tmr->start();
    }
}

void TfrmWait::ShowWaitNow() {
    rememberActiveWindow();
    bringToFront();
    // A wait that is armed but not yet up is shown at once instead of after the 300 ms delay.
    if (tmr->isActive() && !isActive()) tmrTimer();
}

void TfrmWait::tmrTimer() {
    tmr->stop();
    // Showing happens only once per wait; later timer calls just repaint.
    if (!isVisible()) {
        centreOnMainWindow();
        show();
        bringToFront();
    }
    // repaint, not update, because the GUI thread is busy and would not get to a queued paint.
    repaint();
}

void TfrmWait::bringToFront() {
    // Without a native window the flags cannot be changed through windowHandle, so nothing is done
    // before the window has been shown.
    if (!windowHandle()) return;
    setStayOnTop(true);
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void TfrmWait::setStayOnTop(bool on) {
    // Unchanged flags return early, so the native window is not touched again.
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == on) return;
    const Qt::WindowFlags flags =
        on ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint;
    // Changing the flags through the native window keeps a shown window shown (setWindowFlags would
    // hide it).
    overrideWindowFlags(flags);
    windowHandle()->setFlags(flags);
}

void TfrmWait::EndWait(bool nested) {
    // Example: three nested BeginWait calls and one EndWait(true) leave 2, and the window stays;
    // EndWait(false) goes straight to 0.
    m_waitCount = nested ? qMax(0, m_waitCount - 1) : 0;
    if (m_waitCount > 0) return;
    if (windowHandle()) setStayOnTop(false);
    tmr->stop();
    m_keepFocus = false;
    hide();
    // The QPointer is null when that window has been destroyed since it was remembered, and then
    // no window is activated.
    if (m_prevActiveWindow) {
        m_prevActiveWindow->activateWindow();
        m_prevActiveWindow = nullptr;
    }
}

void TfrmWait::SetWaitText(const QString& text) {
    lbText->setText(limitText(text));
    repaint();
    // This processes all pending events, input included, so the text is drawn even while the
    // caller keeps the thread busy.
    QApplication::processEvents();
}

void TfrmWait::WaitShow(const char* text) {
    BeginWait(QString::fromUtf8(text));
    ShowWaitNow();
}

void TfrmWait::WaitText(const char* text) {
    SetWaitText(QString::fromUtf8(text));
}

void TfrmWait::WaitHide() {
    EndWait(false);
}

void TfrmWait::SetProgress(int value) {
    // Example: -5 becomes 0 and hides the row; 150 is stored as 100.
    ProgressBar->setValue(qBound(0, value, 100));
    if (ProgressBar->value() != 0) {
        setProgressRowVisible(true);
        // The index runs 0, 1, 2, 3 and then wraps, so the fifth call shows '|' again.
        if (m_spinIndex > 3) m_spinIndex = 0;
        lbPr->setText(QString(kSpinner[m_spinIndex]));
        ++m_spinIndex;
    } else {
        setProgressRowVisible(false);
    }
    repaint();
    QApplication::processEvents();
}

int TfrmWait::GetProgress() const {
    return ProgressBar->value();
}

void TfrmWait::setProgressRowVisible(bool visible) {
    ProgressBar->setVisible(visible);
    lbPr->setVisible(visible);
    // Only the height changes; the width stays at 242.
    resize(width(), visible ? kHeightWithProgress : kHeightWithoutProgress);
}

void TfrmWait::centreOnMainWindow() {
    QRect area;
    if (parentWidget()) {
        area = parentWidget()->window()->frameGeometry();
    } else {
        // Without a parent the first visible main window among the top-level widgets is used;
        // failing that, the screen.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QMainWindow*>(w)) {
                area = w->frameGeometry();
                break;
            }
    }
    if (area.isEmpty() && screen()) area = screen()->availableGeometry();
    QRect frame = geometry();
    // The window's current size is kept and only its centre is moved to the area's centre.
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void TfrmWait::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TfrmWait::FormShow() {
    // Once the window is shown, an armed timer must not fire again.
    tmr->stop();
}

void TfrmWait::closeEvent(QCloseEvent* event) {
    // Closing only hides the window; it lives as long as the program.
    event->accept();
}

void TfrmWait::keyPressEvent(QKeyEvent* event) {
    // Shift+F12 gets rid of a window left up by a wait that never ended; the count stays as it is.
    if (event->key() == Qt::Key_F12 && (event->modifiers() & Qt::ShiftModifier)) {
        m_keepFocus = false;
        // Close only hides the window (closeEvent accepts, and the window is not deleted on
        // close), and m_keepFocus is cleared so FormDeactivate does not pull the focus back.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmWait::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only a real loss of activation triggers the re-activation; ActivationChange is also sent
    // when the window gains activation.
    if (event->type() == QEvent::ActivationChange && !isActive()) FormDeactivate();
}

void TfrmWait::FormDeactivate() {
    // Taken back once the activation change has been handled, so the platform's own switch does not
    // undo it.
    QTimer::singleShot(0, this, [this] {
        // The conditions are checked again when the queued call runs, since the wait may have
        // ended in between.
        if (m_keepFocus && isVisible() && isEnabled() && !isActive()) activateWindow();
    });
}
