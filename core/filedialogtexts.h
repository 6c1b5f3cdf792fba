#pragma once

class QFileDialog;

namespace core {

// Qt's own file dialog shows a few texts that its Russian translation lacks or that follow the system's
// language rather than the program's: the type "Folder" (and "Drive"), the sizes and the dates of the
// files. This puts them in Russian, as the rest of the dialog is; the dialog keeps what it is given.
void showRussianFileTexts(QFileDialog& dialog);

} // namespace core
