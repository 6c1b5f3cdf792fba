#pragma once

#include "core/waitservice.h"
#include "noticeddm.h"
#include "scripteddialogs.h"
#include "tempdatabase.h"

#include <functional>
#include <memory>

namespace mainwindow {
class TfrmMain;
} // namespace mainwindow
namespace data {
class TDM;
}

// The main window on a test database, as the tests of its pages start it: the database (the test writes
// its rows through db().raw() before open), the scripted dialogs (the service the window and the data
// module's notices are given), the data module given to the window,
// and the shown window with its own book and settings windows. The lookup edits' search pause and the picture
// frames' load pause are made short (ShortPause), so that tests waiting for them wait little.
class MainWindowFixture {
public:
    static constexpr int ShortPause = 10;

    MainWindowFixture();
    ~MainWindowFixture();
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    TempDatabase& db() { return *m_tmp; }
    ScriptedDialogs& dialogs() { return *m_dialogs; }
    data::TDM& dm() { return *m_dm; }
    mainwindow::TfrmMain* main() const { return m_main.get(); }

    // Opens the data module on the database and shows the main window. addWindows makes the test's
    // further windows (children of the main window) before it is shown; with activate the window is
    // also made the active one. False (with the reason in the test's log) when either fails.
    bool open(const std::function<void(mainwindow::TfrmMain*)>& addWindows = {}, bool activate = false);
    // Closes the main window and its child windows, before the data module goes.
    void closeWindow();

    // The wait service the window was handed (a test's progress window serves it).
    core::WaitService& waits() { return m_waits; }

private:
    std::unique_ptr<TempDatabase> m_tmp;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<NoticedDM> m_dm; // its notices shown as message boxes
    core::WaitService m_waits;       // no progress window
    std::unique_ptr<mainwindow::TfrmMain> m_main;
};
