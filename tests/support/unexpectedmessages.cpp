// Compiled into every test program. Every dialog service a test makes is a TestDialogs (or the one of a
// ScriptedDialogs), on which a message box nobody expected fails the test that caused it. A widget that
// finds no dialog service through its windows says so as a critical message: in a test program that
// ends the program at once, so that a window made without the service cannot pass unnoticed.

#include <QByteArray>
#include <QtGlobal>

namespace {

const bool fatalCriticals = qputenv("QT_FATAL_CRITICALS", QByteArrayLiteral("1"));

} // namespace
