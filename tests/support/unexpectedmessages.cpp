// Compiled into every test program: from the start, a message box that no test expected fails the test
// that caused it.
#include "scripteddialogs.h"

namespace {

const bool installed = (failOnUnexpectedMessages(), true);

} // namespace
