/*
 * Implements the answer-writing command: parses its options, checks that each is present and
 * well-formed, and writes the encoded answer through a QSaveFile, which replaces the output only
 * when committed. Every failure prints one line to the standard error and yields exit code 2.
 */
#include "makeanswer.h"

#include "core/durablefile.h"
#include "update/updreply.h"
#include "update/versionnumber.h"

#include <QCommandLineParser>
#include <QSaveFile>
#include <cstdio>

namespace updater {

namespace {

int fail(const QString& text) {
    std::fprintf(stderr, "gmv-update: %s\n", text.toLocal8Bit().constData());
    return 2;
}

} // namespace

int MakeAnswerCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    // parse, not process, so a bad argument comes back here as a message instead of the parser
    // ending the program.
    parser.addOption({QStringLiteral("make-answer"), QStringLiteral("Write an update server answer.")});
    parser.addOption(
        {QStringLiteral("version"), QStringLiteral("Newest program version."), QStringLiteral("V")});
    parser.addOption({QStringLiteral("url"), QStringLiteral("Update page address."), QStringLiteral("U")});
    parser.addOption({QStringLiteral("file-id"), QStringLiteral("Answer identifier."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Output file."), QStringLiteral("FILE")});
    if (!parser.parse(arguments)) return fail(parser.errorText());
    for (const char* name : {"version", "url", "file-id", "out"})
        if (parser.value(QLatin1String(name)).isEmpty())
            return fail(QStringLiteral("--%1 is required").arg(QLatin1String(name)));
    const QString version = parser.value(QStringLiteral("version"));
    // A zero or negative number is taken to mean the version text did not parse.
    if (update::VersionToNumber(version) <= 0)
        return fail(
            QStringLiteral("version \"%1\" is not of the form major.minor.revision.build").arg(version));
    bool ok = false;
    const qint64 fileId = parser.value(QStringLiteral("file-id")).toLongLong(&ok);
    // Rejects text that is not a whole number, as well as zero and negative values.
    if (!ok || fileId <= 0) return fail(QStringLiteral("--file-id must be a positive whole number"));

    QSaveFile out(parser.value(QStringLiteral("out")));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(update::MakeUpdAnswer(version, parser.value(QStringLiteral("url")), fileId)) < 0 ||
        !core::commitDurably(out))
        return fail(QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString()));
    return 0;
}

} // namespace updater
