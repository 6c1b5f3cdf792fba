#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// gmv-db report DB NAME [--order RECEIPT_NUMBER] [--from DATE --to DATE] [--class metals|stones|products]
// [--mode form|blank|both] --pdf FILE: one of the print dialog's reports (receipt, workorder, journal,
// customers, cash) prepared by the same report module and written as a PDF, with no window. Returns nullopt
// when the arguments are not the command's (the caller shows the usage); a wrong date, a period the wrong
// way round, a missing condition or an unknown order gives its own message in `error` and exit status 2.
// Throws on a failure of the database, of the template or of the writing.
std::optional<int> reportCommand(const QStringList& args, QString* report, QString* error);
