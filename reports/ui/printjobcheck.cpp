/*
 * Reads CUPS's last error after a job is painted to a named native printer and turns a failure
 * into a ReportError; file output and picture engines return early.
 */
#include "printjobcheck.h"

#include "reports/engine/reporterror.h"

#include <QPaintEngine>
#include <QPrinter>
#include <cups/cups.h>

namespace reports::printing {

void checkPrintJobAccepted(const QPrinter& printer) {
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty()) return;
    const QPaintEngine* paintEngine = printer.paintEngine();
    if (!paintEngine || paintEngine->type() == QPaintEngine::Picture) return;
    // IPP status codes up to this value form the successful range.
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) return;
    throw reports::engine::ReportError(
        QStringLiteral("Принтер %1 не принял задание: %2")
            .arg(printer.printerName(), QString::fromUtf8(cupsLastErrorString())));
}

} // namespace reports::printing
