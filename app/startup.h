#pragma once

namespace update {
class TfrmAbout;
} // namespace update
namespace settings {
class TfrmCfg;
} // namespace settings
namespace books {
class TfrmHdBk;
} // namespace books
namespace mainwindow {
class TfrmMain;
} // namespace mainwindow
namespace books {
class TfrmTreeHB;
} // namespace books
class TfrmWait;
namespace core {
class Dialogs;
struct ProgramPaths;
} // namespace core
namespace data {
class TDM;
}

// The data module and the windows of the running program, set once by start-up and cleared when it
// stops; null before and after. Only the start-up code reads them: every page, window and control is
// handed what it needs when it is made.
extern data::TDM* DM;
extern mainwindow::TfrmMain* frmMain;
extern books::TfrmHdBk* frmHdBk;
extern books::TfrmTreeHB* frmTreeHB;
extern TfrmWait* frmWait;
extern settings::TfrmCfg* frmCfg;
extern update::TfrmAbout* frmAbout;

// The dialog service of the running program (start-up's own, titled "Gemvora"): RunGmv installs the
// message boxes on it; a test installs its scripted answers before StartProgram.
core::Dialogs& ProgramDialogs();

// Brings the program up in its fixed order (after the application object exists) in the installation
// `paths`: splash, data module and connection, then the windows. Returns false when the database could
// not be opened: the user has been told and the program must end with exit code 0.
bool StartProgram(const core::ProgramPaths& paths);
// Destroys the windows and the data module (closing the connection). Writes nothing.
void StopProgram();

// The whole run: paths, application object, start, event loop, end. Returns the exit code.
int RunGmv(int argc, char** argv);
