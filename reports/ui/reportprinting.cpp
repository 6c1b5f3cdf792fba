/*
 * Prints a prepared report by switching the printer to full-page mode, painting it through the
 * engine, then checking that the job was accepted.
 */
#include "reportprinting.h"

#include "printjobcheck.h"

#include "reports/engine/reportpainter.h"

#include <QPrinter>

namespace reports::printing {

void printReport(const reports::engine::PreparedReport& report, QPrinter& printer) {
    printer.setFullPage(true);
    reports::engine::paintReport(report, printer);
    checkPrintJobAccepted(printer);
}

} // namespace reports::printing
