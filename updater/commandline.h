#pragma once

#include <QStringList>

namespace updater {

// What gmv-update's command line asks for.
enum class CommandLineAction {
    Wizard,     // no arguments: the update wizard
    MakeAnswer, // --make-answer ...: write an update server's answer
    Help,       // --help or -h anywhere: the usage on the standard output, exit status 0
    Refuse,     // anything else: the usage on the standard error, exit status 2
};

// Reads the arguments after the program's name.
CommandLineAction ReadCommandLine(const QStringList& arguments);

// The usage text, in the words of the other tools.
const char* UsageText();

} // namespace updater
