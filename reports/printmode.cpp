/*
 * Maps the print dialog's choice to a mode, and a mode together with an object's tag to the edits
 * made to that object.
 */
#include "reports/printmode.h"

namespace reports {

PrintMode PrintModeOf(bool onBlank, bool blankOnly) {
    if (blankOnly) return PrintMode::BlankOnly;
    if (onBlank) return PrintMode::OnBlank;
    return PrintMode::All;
}

BlankEdit BlankEditFor(PrintMode mode, const QString& tag) {
    const QString letters = tag.size() == 2 ? tag : QStringLiteral("yy");
    const bool frameOfBlank = letters.at(0) != QLatin1Char('n');
    const bool textOfBlank = letters.at(1) != QLatin1Char('n');
    switch (mode) {
    case PrintMode::OnBlank:
        return {frameOfBlank, textOfBlank};
    case PrintMode::BlankOnly:
        // For the tag "yn", BlankOnly keeps the frame and clears the text, while OnBlank removes
        // the frame and keeps the text.
        return {!frameOfBlank, !textOfBlank};
    case PrintMode::All:
        break;
    }
    return {};
}

} // namespace reports
