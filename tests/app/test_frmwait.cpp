/*
 * Qt Test cases for the wait window. Each test gets a fresh, active main window owning a TfrmWait
 * that serves a WaitService. The cases check delayed and immediate showing, nested wait counting,
 * the progress row with its spinner, focus handling, the Shift+F12 escape, the 255-byte text
 * limit, and the service's entry points after the window is gone.
 */
#include "app/frm_wait.h"
#include "core/waitservice.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

// Counts the activations of a window: activation is asynchronous, and the progress window takes the
// focus back right after losing it.
class ActivationSpy : public QObject {
public:
    // Parented to the window, so the spy is deleted along with it.
    explicit ActivationSpy(QWidget* window) : QObject(window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) ++count;
        // Returns false so the event still reaches the window.
        return false;
    }
};

class TestFrmWait : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void armedWindowAppearsByTimerOrAtOnce();
    void nestedWaitsHideWithTheOutermost();
    void endWaitAllHidesWhateverTheCount();
    void progressRowAndSpinner();
    void focusReturnsToPreviousWindow();
    void takesFocusBackWhileShown();
    void shiftF12Hides_data();
    void shiftF12Hides();
    void textsAreCutTo255Bytes_data();
    void textsAreCutTo255Bytes();
    void serviceEntryPointsFollowTheWindow();

private:
    QWidget* m_main = nullptr;
    TfrmWait* m_wait = nullptr;
    core::WaitService m_waits;
};

void TestFrmWait::init() {
    m_main = new QWidget;
    m_main->resize(600, 400);
    m_main->show();
    m_main->activateWindow();
    // The main window must be active before each test, since the focus tests compare against it.
    QVERIFY(QTest::qWaitForWindowActive(m_main));
    m_wait = new TfrmWait(m_main);
    // Connects the window to m_waits; the service test checks that these entry points are cleared
    // once the window is deleted.
    m_wait->serveWaits(m_waits);
}

void TestFrmWait::cleanup() {
    delete m_main; // owns the wait window
    m_main = nullptr;
    // m_wait was freed with m_main or by the test itself, so it is only reset here.
    m_wait = nullptr;
}

void TestFrmWait::armedWindowAppearsByTimerOrAtOnce() {
    m_wait->BeginWait(QStringLiteral("Обработка...."));
    QVERIFY(!m_wait->isVisible());
    QVERIFY(m_wait->tmr->isActive());
    // The timer shows the window within 2 seconds; its exact interval is not checked.
    QTRY_VERIFY_WITH_TIMEOUT(m_wait->isVisible(), 2000);
    QVERIFY(!m_wait->tmr->isActive());
    QCOMPARE(m_wait->lbText->text(), QStringLiteral("Обработка...."));
    // 60 pixels is the height without the progress row; with it the height is 75.
    QCOMPARE(m_wait->height(), 60);
    QVERIFY(m_wait->windowFlags() & Qt::WindowStaysOnTopHint);
    m_wait->EndWait(false);
    QVERIFY(!m_wait->isVisible());
    // The stay-on-top flag is set only while the window is shown.
    QVERIFY(!(m_wait->windowFlags() & Qt::WindowStaysOnTopHint));

    // Ended before the timer fired: the window never appears.
    m_wait->BeginWait(QStringLiteral("a"));
    // EndWait(true) ends one nesting level and stops the pending timer.
    m_wait->EndWait(true);
    QVERIFY(!m_wait->tmr->isActive());
    QVERIFY(!m_wait->isVisible());

    // WaitShow shows the window at once, without the timer.
    m_wait->WaitShow("Загрузка");
    QVERIFY(m_wait->isVisible());
    QCOMPARE(m_wait->lbText->text(), QStringLiteral("Загрузка"));
    m_wait->WaitText("Ещё");
    QCOMPARE(m_wait->lbText->text(), QStringLiteral("Ещё"));
    m_wait->WaitHide();
    QVERIFY(!m_wait->isVisible());
}

void TestFrmWait::nestedWaitsHideWithTheOutermost() {
    m_wait->BeginWait(QStringLiteral("outer"));
    m_wait->ShowWaitNow();
    m_wait->BeginWait(QStringLiteral("inner"));
    m_wait->ShowWaitNow();
    QCOMPARE(m_wait->WaitCount(), 2);
    // The label shows the innermost wait's text.
    QCOMPARE(m_wait->lbText->text(), QStringLiteral("inner"));

    // Ending the inner wait keeps the window for the outer one.
    m_wait->EndWait(true);
    QVERIFY(m_wait->isVisible());
    QCOMPARE(m_wait->WaitCount(), 1);
    m_wait->EndWait(true);
    QVERIFY(!m_wait->isVisible());
    QCOMPARE(m_wait->WaitCount(), 0);

    // An extra nested end does not leave the count below zero.
    m_wait->EndWait(true);
    QCOMPARE(m_wait->WaitCount(), 0);
}

void TestFrmWait::endWaitAllHidesWhateverTheCount() {
    for (int i = 0; i < 3; ++i) {
        m_wait->BeginWait(QStringLiteral("w"));
        m_wait->ShowWaitNow();
    }
    // EndWait(false) ends every level at once, here 3, and releases the focus hold.
    m_wait->EndWait(false);
    QVERIFY(!m_wait->isVisible());
    QCOMPARE(m_wait->WaitCount(), 0);
    QVERIFY(!m_wait->KeepFocus());
}

void TestFrmWait::progressRowAndSpinner() {
    m_wait->WaitShow("p");
    // The progress row stays hidden until SetProgress gets a value above 0.
    QVERIFY(!m_wait->ProgressBar->isVisible());

    QString spun;
    // Each SetProgress moves the spinner one step through "|", "/", "-", "\", so five calls come
    // back to "|".
    for (int value : {10, 20, 30, 40, 50}) {
        m_wait->SetProgress(value);
        spun += m_wait->lbPr->text();
    }
    QCOMPARE(spun, QStringLiteral("|/-\\|"));
    QVERIFY(m_wait->ProgressBar->isVisible());
    QVERIFY(m_wait->lbPr->isVisible());
    QCOMPARE(m_wait->height(), 75);
    QCOMPARE(m_wait->GetProgress(), 50);

    // Values above 100 are clamped to 100 and the spinner still moves: the sixth step is "/".
    m_wait->SetProgress(150);
    QCOMPARE(m_wait->GetProgress(), 100);
    QCOMPARE(m_wait->lbPr->text(), QStringLiteral("/"));

    // 0 hides the progress row and restores the 60-pixel height.
    m_wait->SetProgress(0);
    QCOMPARE(m_wait->GetProgress(), 0);
    QVERIFY(!m_wait->ProgressBar->isVisible());
    QVERIFY(!m_wait->lbPr->isVisible());
    QCOMPARE(m_wait->height(), 60);

    // A new wait on a hidden window starts without the progress row.
    m_wait->SetProgress(30);
    m_wait->WaitHide();
    // The progress set before the hide does not carry over into the new wait.
    m_wait->WaitShow("again");
    QVERIFY(!m_wait->ProgressBar->isVisible());
    QCOMPARE(m_wait->height(), 60);
}

void TestFrmWait::focusReturnsToPreviousWindow() {
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    m_wait->BeginWait(QStringLiteral("w"));
    m_wait->ShowWaitNow();
    QTRY_COMPARE(QApplication::activeWindow(), m_wait);
    // A nested wait begun while the window itself is active keeps the window to go back to.
    m_wait->BeginWait(QStringLiteral("nested"));
    m_wait->ShowWaitNow();

    m_wait->EndWait(false);
    // Ending all waits activates the window that was active before the first one, not the main
    // window.
    QTRY_COMPARE(QApplication::activeWindow(), &other);
}

void TestFrmWait::takesFocusBackWhileShown() {
    m_wait->WaitShow("w");
    QTRY_COMPARE(QApplication::activeWindow(), m_wait);
    QVERIFY(m_wait->KeepFocus());

    // Counts the main window's activations, to prove it did get the focus before the wait window
    // took it back.
    auto* mainActivated = new ActivationSpy(m_main);
    m_main->activateWindow();
    QTRY_COMPARE(mainActivated->count, 1);
    // The wait window reactivates itself while KeepFocus is true.
    QTRY_COMPARE(QApplication::activeWindow(), m_wait);

    // Once ended the window lets the focus go.
    m_wait->WaitHide();
    QTRY_COMPARE(QApplication::activeWindow(), m_main);
    // Nothing queued takes the focus back.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), m_main);
}

void TestFrmWait::shiftF12Hides_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("hides");
    // Shift decides it: F12 with Shift hides the window, with Ctrl added as well, and without
    // Shift nothing happens.
    QTest::newRow("Shift+F12") << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl+Shift+F12") << (Qt::ShiftModifier | Qt::ControlModifier) << true;
    QTest::newRow("F12") << Qt::KeyboardModifiers(Qt::NoModifier) << false;
    QTest::newRow("Ctrl+F12") << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
}

void TestFrmWait::shiftF12Hides() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, hides);

    m_wait->WaitShow("stuck");
    QTRY_COMPARE(QApplication::activeWindow(), m_wait);
    QTest::keyClick(m_wait, Qt::Key_F12, modifiers);
    QCOMPARE(m_wait->isVisible(), !hides);
    QCOMPARE(m_wait->KeepFocus(), !hides);
    // Hiding by Shift+F12 leaves the wait itself open, so the count stays 1.
    QCOMPARE(m_wait->WaitCount(), 1);
}

void TestFrmWait::textsAreCutTo255Bytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString latin(300, u'x');
    const QString cyrillic(200, u'ж'); // two bytes each: 127 whole letters fit
    // 253 one-byte letters and one two-byte letter make exactly 255 bytes in UTF-8, kept whole.
    const QString exact = QString(253, u'a') + u'ж';
    QTest::newRow("short") << QStringLiteral("Обработка....") << QStringLiteral("Обработка....");
    QTest::newRow("latin") << latin << latin.left(255);
    QTest::newRow("cyrillic") << cyrillic << cyrillic.left(127);
    QTest::newRow("exactly 255 bytes") << exact << exact;
    // 254 + 2 = 256 bytes: the letter that crosses the limit is dropped whole, not split.
    QTest::newRow("letter across the limit") << QString(254, u'a') + u'ж' << QString(254, u'a');
}

void TestFrmWait::textsAreCutTo255Bytes() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    m_wait->BeginWait(text);
    QCOMPARE(m_wait->lbText->text(), shown);
    // SetWaitText cuts the text the same way BeginWait does.
    m_wait->SetWaitText(text);
    QCOMPARE(m_wait->lbText->text(), shown);
    m_wait->EndWait(false);
}

void TestFrmWait::serviceEntryPointsFollowTheWindow() {
    m_waits.BeginWait(QStringLiteral("через сервис"));
    m_waits.ShowWaitNow();
    QVERIFY(m_wait->isVisible());
    m_waits.SetWaitText(QStringLiteral("текст"));
    QCOMPARE(m_wait->lbText->text(), QStringLiteral("текст"));
    m_waits.EndWait(false);
    QVERIFY(!m_wait->isVisible());

    // Deleting the window clears the service's hooks, which the next check expects to be null.
    delete m_wait;
    m_wait = nullptr;
    // Without the window every entry point does nothing.
    QVERIFY(!m_waits.beginWait && !m_waits.endWait && !m_waits.owner);
    // These calls must not crash; the test passes by returning.
    m_waits.BeginWait(QStringLiteral("x"));
    m_waits.ShowWaitNow();
    m_waits.SetWaitText(QStringLiteral("y"));
    m_waits.EndWait(false);
}

// Runs the test object inside an application, as the widgets need one.
QTEST_MAIN(TestFrmWait)
#include "test_frmwait.moc"
