/*
 * Builds the main window over a temporary database for page tests. The constructor makes only the
 * database, so a test can write rows before open. open then creates the scripted dialogs, the
 * connected data module and the window, in that order. The destructor removes them in reverse,
 * window first, so no window outlives the data module it uses.
 */
#include "mainwindowfixture.h"

#include "controls/orveldblookupedit.h"
#include "data/dm.h"
#include "mainwindow/frm_main.h"
#include "pictures/fram_dbimg.h"

#include <QtTest>

using namespace controls;
using namespace mainwindow;
using namespace pictures;

MainWindowFixture::MainWindowFixture() : m_tmp(std::make_unique<TempDatabase>()) {}

MainWindowFixture::~MainWindowFixture() {
    closeWindow();
    m_dm.reset();
    m_dialogs.reset();
    m_tmp.reset();
}

bool MainWindowFixture::open(const std::function<void(TfrmMain*)>& addWindows, bool activate) {
    m_dialogs = std::make_unique<ScriptedDialogs>(m_tmp->dialogs());
    m_dm = std::make_unique<NoticedDM>(*m_dialogs, m_tmp->path(), m_tmp->kind());
    // On a failed connection the window is never created, and main() stays null.
    if (!m_dm->ConnectDB()) {
        qWarning("the data module could not open the test database");
        return false;
    }
    m_main = std::make_unique<TfrmMain>(*m_dm, m_waits, *m_dialogs);
    // The test's own windows are created before the pauses are shortened, so their lookup edits
    // and picture frames are found and shortened as well.
    if (addWindows) addWindows(m_main.get());
    for (auto* edit : m_main->findChildren<TOrvelCustomDBLookupEdit*>())
        edit->setSearchDelay(ShortPause);
    for (auto* frame : m_main->findChildren<TframDBImg*>())
        frame->setLoadDelay(ShortPause);
    m_main->show();
    // Without activate, being shown on screen is enough; with it, the call also waits until the
    // window has focus.
    if (!activate) return QTest::qWaitForWindowExposed(m_main.get());
    m_main->activateWindow();
    return QTest::qWaitForWindowActive(m_main.get());
}

void MainWindowFixture::closeWindow() {
    m_main.reset();
}
