#pragma once

#include "reports/engine/preparedreport.h"

class QPrinter;

namespace reports::printing {

// Paints the prepared pages onto a printer, each page on its own paper size, through the engine's one
// painting path (the same as PDF files and images). Throws ReportError when the printer does not start
// or its queue does not take the job.
void printReport(const reports::engine::PreparedReport& report, QPrinter& printer);

} // namespace reports::printing
