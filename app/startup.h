#pragma once

// Brings the program up in its fixed order (after the application object exists): splash, data
// module and connection, then the windows. Returns false when the database could not be opened: the
// user has been told and the program must end with exit code 0.
bool StartProgram();
// Destroys the windows and the data module (closing the connection). Writes nothing.
void StopProgram();

// The whole run: paths, application object, start, event loop, end. Returns the exit code.
int RunGmv(int argc, char** argv);
