/*
 * Gives the Dialogs service two responders that show real Qt dialogs, both parented to the active
 * window. showMessageBox turns the message's kind and button flags into a QMessageBox and maps the
 * pressed button back to a Dialogs button. showFileDialog configures a QFileDialog by the
 * request's mode and returns the chosen path, or an empty text. installMessageBoxResponder
 * registers both functions.
 */
#include "messageboxresponder.h"

#include "dialogs.h"
#include "filedialogtexts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon iconOf(core::Dialogs::Kind kind) {
    switch (kind) {
    case core::Dialogs::Kind::Warning:
        return QMessageBox::Warning;
    case core::Dialogs::Kind::Error:
        return QMessageBox::Critical;
    case core::Dialogs::Kind::Information:
        return QMessageBox::Information;
    case core::Dialogs::Kind::Confirmation:
        return QMessageBox::Question;
    }
    // Reached only when kind holds a value outside the four enumerators; the box then shows no
    // icon.
    return QMessageBox::NoIcon;
}

struct ButtonPair {
    core::Dialogs::Button ours;
    QMessageBox::StandardButton qt;
};

// In the order the buttons stand in a message box.
constexpr ButtonPair kButtons[] = {
    {core::Dialogs::Yes, QMessageBox::Yes},
    {core::Dialogs::No, QMessageBox::No},
    {core::Dialogs::Ok, QMessageBox::Ok},
    {core::Dialogs::Cancel, QMessageBox::Cancel},
};

// The answer when the box is closed without a button: the most cautious one offered.
core::Dialogs::Button escapeAnswer(core::Dialogs::Buttons buttons) {
    // For example, Yes|No gives No and Ok|Cancel gives Cancel; with neither Cancel nor No offered,
    // Ok is the answer.
    if (buttons & core::Dialogs::Cancel) return core::Dialogs::Cancel;
    if (buttons & core::Dialogs::No) return core::Dialogs::No;
    return core::Dialogs::Ok;
}

core::Dialogs::Button showMessageBox(const core::Dialogs::Message& m) {
    // A message that asks for no buttons gets Ok, so the box always has a button to close it with.
    core::Dialogs::Buttons buttons = m.buttons ? m.buttons : core::Dialogs::Ok;
    QMessageBox::StandardButtons qtButtons;
    for (const auto& b : kButtons)
        if (buttons & b.ours) qtButtons |= b.qt;

    // QApplication::activeWindow() returns null when no window is active, and the box then has no
    // parent.
    QMessageBox box(iconOf(m.kind), m.caption, m.text, qtButtons, QApplication::activeWindow());
    const core::Dialogs::Button escape = escapeAnswer(buttons);
    for (const auto& b : kButtons)
        if (b.ours == escape) box.setEscapeButton(b.qt);

    const int pressed = box.exec();
    for (const auto& b : kButtons)
        if (pressed == b.qt) return b.ours;
    return escape;
}

QString showFileDialog(const core::Dialogs::FileRequest& r) {
    const bool directory = r.mode == core::Dialogs::FileMode::Directory;
    // A folder is asked for with the filter's place holding the folder to start in.
    QFileDialog dialog(QApplication::activeWindow(), r.caption, directory ? r.filter : QString(),
                       directory ? QString() : r.filter);
    core::showRussianFileTexts(dialog);
    const bool saving = r.mode == core::Dialogs::FileMode::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (directory) {
        dialog.setFileMode(QFileDialog::Directory);
        // ShowDirsOnly hides files, so only folders can be picked.
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        // Saving accepts a name that does not exist yet; opening requires an existing file.
        dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The suffix is added when the typed name has none.
        dialog.setDefaultSuffix(r.defaultSuffix);
    }
    // A cancelled dialog and an empty selection both return an empty text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

namespace core {

void installMessageBoxResponder(Dialogs& dialogs) {
    dialogs.setResponder(showMessageBox);
    dialogs.setFileResponder(showFileDialog);
}

} // namespace core
