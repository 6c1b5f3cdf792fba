#pragma once

#include <QStringList>

namespace updater {

// `gmv-update --make-answer --version V --url U --file-id N --out FILE`: writes the update server's
// answer for a version (the compressed INI text the program reads), to be served as "upd_chk.php".
// Returns the exit code; messages go to the standard error.
int MakeAnswerCommand(const QStringList& arguments);

} // namespace updater
