#pragma once

#include <QString>

namespace reports {

// How the receipt is printed.
enum class PrintMode {
    OnBlank = 0,   // onto a pre-printed blank form: only the content
    BlankOnly = 1, // the blank form alone, as a sample for a printing house
    All = 2,       // the form with its content
};

// The mode the print dialog's buttons choose: "На бланке" 0, "Только бланк" 1, otherwise 2.
PrintMode PrintModeOf(bool onBlank, bool blankOnly);

// What a mode does to one text object of the form. Its tag holds two letters, "y" or "n": whether its
// frame lines, then whether its text belong to the blank form; a tag that is not two characters long
// counts as "yy".
struct BlankEdit {
    bool removeFrame = false;
    bool clearText = false;
    bool operator==(const BlankEdit&) const = default;
};
// On a blank form only what does not belong to the blank is printed; a blank alone keeps only what
// belongs to it; the whole form keeps everything.
BlankEdit BlankEditFor(PrintMode mode, const QString& tag);

} // namespace reports
