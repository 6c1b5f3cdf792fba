#pragma once

// Brings the program up in its fixed order, runs it until the main window is closed and returns the
// exit code.
int RunGmv(int argc, char** argv);
