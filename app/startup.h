#pragma once

class TfrmAbout;
class TfrmCfg;
class TfrmHdBk;
class TfrmMain;
class TfrmTreeHB;
class TfrmWait;
namespace core {
struct ProgramPaths;
}
namespace data {
class TDM;
}

// The data module and the windows of the running program, set once by start-up and cleared when it
// stops; null before and after. Only the start-up code reads them: every page, window and control is
// handed what it needs when it is made.
extern data::TDM* DM;
extern TfrmMain* frmMain;
extern TfrmHdBk* frmHdBk;
extern TfrmTreeHB* frmTreeHB;
extern TfrmWait* frmWait;
extern TfrmCfg* frmCfg;
extern TfrmAbout* frmAbout;

// Brings the program up in its fixed order (after the application object exists) in the installation
// `paths`: splash, data module and connection, then the windows. Returns false when the database could
// not be opened: the user has been told and the program must end with exit code 0.
bool StartProgram(const core::ProgramPaths& paths);
// Destroys the windows and the data module (closing the connection). Writes nothing.
void StopProgram();

// The whole run: paths, application object, start, event loop, end. Returns the exit code.
int RunGmv(int argc, char** argv);
