#pragma once

class QPrinter;

namespace reports::printing {

// Whether the print system took the job that was just painted onto `printer`. Qt's CUPS print engine
// hands the finished document to CUPS when the painter ends and drops CUPS's answer, so a queue that
// refuses jobs, or one removed after it was chosen, would print nothing without a word. The answer is
// left as the CUPS library's last error of this thread; this reads it. Does nothing for a printer that
// writes a file, and for one painted through a picture engine, which sends nothing. Throws ReportError
// "Принтер NAME не принял задание: REASON".
void checkPrintJobAccepted(const QPrinter& printer);

} // namespace reports::printing
