#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What a program run to its end gave: its exit status (-1 when it crashed or did not end in time) and its
// two outputs as UTF-8 texts.
struct ProgramRun {
    int code = -1;
    QString out;
    QString err;
};

inline ProgramRun runProgram(const QString& program, const QStringList& args, int timeoutMs = 120000) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
