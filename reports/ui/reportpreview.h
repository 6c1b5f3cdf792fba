#pragma once

#include "reports/engine/preparedreport.h"

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace core {
class Dialogs;
} // namespace core

namespace reports::printing {

// Qt's print preview (zoom, page navigation, page set-up, printing through the system's print dialog)
// over a prepared report, with one more tool button "Сохранить в PDF" (object name actSavePdf) that asks
// for a file through `dialogs`, which also shows a failure. The printer, the report and `dialogs` must
// outlive the dialog.
QPrintPreviewDialog* createPreviewDialog(const reports::engine::PreparedReport& report, QPrinter& printer,
                                         const core::Dialogs& dialogs, QWidget* parent);

// Shows the preview modally and returns when the user closes it.
void previewReport(const reports::engine::PreparedReport& report, const core::Dialogs& dialogs,
                   QWidget* parent);

} // namespace reports::printing
