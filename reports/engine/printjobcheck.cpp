/*
 * Turns a job the CUPS spooler refused into a ReportError. Only a native printer with a name and a
 * paint engine that is not a picture recorder is checked.
 */
#include "printjobcheck.h"

#include "reporterror.h"

#include <QPaintEngine>
#include <QPrinter>
#include <cups/cups.h>

namespace reports::engine {

void checkPrintJobAccepted(const QPrinter& printer) {
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty()) return;
    const QPaintEngine* engine = printer.paintEngine();
    if (!engine || engine->type() == QPaintEngine::Picture) return;
    // IPP status codes up to this one mean success; anything higher from the last CUPS call is a
    // refusal.
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) return;
    throw ReportError(QStringLiteral("Принтер %1 не принял задание: %2")
                          .arg(printer.printerName(), QString::fromUtf8(cupsLastErrorString())));
}

} // namespace reports::engine
