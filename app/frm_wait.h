#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace core {
struct WaitService;
}

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

// The small borderless "please wait" window shown during long operations on the GUI thread: a picture,
// a text and, when a progress is set, a bar with a spinning character. Waits nest; the window keeps itself
// in front and takes the focus back while it is up, and hands the focus back to the window that had it
// when it goes away.
//
// Whoever makes the window (start-up) has it serve the waits (serveWaits): its operations go into the
// program's core::WaitService, so its BeginWait, ShowWaitNow, EndWait and SetWaitText reach it from
// whatever was handed the service; before that (and after the window is destroyed) they do nothing.
class TfrmWait : public QWidget {
    Q_OBJECT

public:
    explicit TfrmWait(QWidget* parent = nullptr);
    ~TfrmWait() override;
    // Makes this window the one that serves the waits of `service`, until it is destroyed (the service
    // outlives it).
    void serveWaits(core::WaitService& service);

    // Begins a wait with the text and arms the window: it appears on ShowWaitNow or, failing that,
    // when the timer fires after 300 ms.
    void BeginWait(const QString& text);
    void ShowWaitNow();
    // Ends one wait (nested) or all of them; the window hides when none is left.
    void EndWait(bool nested);
    // Replaces the text and lets pending GUI events through so the window is drawn.
    void SetWaitText(const QString& text);

    // Published operations; texts are zero-terminated UTF-8.
    void WaitShow(const char* text);
    void WaitText(const char* text);
    void WaitHide();
    // 0 hides the progress row; any other value (above 100 counts as 100) shows the bar and turns the
    // spinner one step.
    void SetProgress(int value);
    int GetProgress() const;

    int WaitCount() const { return m_waitCount; }
    bool KeepFocus() const { return m_keepFocus; }

    // Texts are limited to this many UTF-8 bytes; a longer one is cut at a character boundary.
    static constexpr int MaxTextBytes = 255;
    static QString limitText(const QString& text);

    QFrame* bvl;
    QLabel* Img;
    QLabel* lbText;
    QProgressBar* ProgressBar;
    QLabel* lbPr;
    QTimer* tmr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    core::WaitService* m_served = nullptr; // the service this window serves
    void FormShow();
    void FormDeactivate();
    void tmrTimer();

    bool isActive() const;
    void rememberActiveWindow();
    void bringToFront();
    void setStayOnTop(bool on);
    void setProgressRowVisible(bool visible);
    void centreOnMainWindow();

    int m_waitCount = 0;
    bool m_keepFocus = true;
    QPointer<QWidget> m_prevActiveWindow;
    int m_spinIndex = 0;
};
