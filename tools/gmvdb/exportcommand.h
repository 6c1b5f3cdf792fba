#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// gmv-db export DB orders|money --from DATE --to DATE [--out FILE]: the CSV file of the print dialog's
// exports, written by the same code. Without --out the file goes, under the name the program gives it,
// into the folder "Out" beside gmv-db. Returns nullopt when the arguments are not the command's (the
// caller shows the usage); a wrong date or a period the wrong way round gives its own message in
// `error` and exit status 2. Throws on a failure of the database or of the writing.
std::optional<int> exportCommand(const QStringList& args, QString* report, QString* error);
