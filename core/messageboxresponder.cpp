#include "messageboxresponder.h"

#include "dialogs.h"
#include "filedialogtexts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon iconOf(ui::Dialogs::Kind kind) {
    switch (kind) {
    case ui::Dialogs::Kind::Warning:
        return QMessageBox::Warning;
    case ui::Dialogs::Kind::Error:
        return QMessageBox::Critical;
    case ui::Dialogs::Kind::Information:
        return QMessageBox::Information;
    case ui::Dialogs::Kind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

struct ButtonPair {
    ui::Dialogs::Button ours;
    QMessageBox::StandardButton qt;
};

// In the order the buttons stand in a message box.
constexpr ButtonPair kButtons[] = {
    {ui::Dialogs::Yes, QMessageBox::Yes},
    {ui::Dialogs::No, QMessageBox::No},
    {ui::Dialogs::Ok, QMessageBox::Ok},
    {ui::Dialogs::Cancel, QMessageBox::Cancel},
};

// The answer when the box is closed without a button: the most cautious one offered.
ui::Dialogs::Button escapeAnswer(ui::Dialogs::Buttons buttons) {
    if (buttons & ui::Dialogs::Cancel) return ui::Dialogs::Cancel;
    if (buttons & ui::Dialogs::No) return ui::Dialogs::No;
    return ui::Dialogs::Ok;
}

ui::Dialogs::Button showMessageBox(const ui::Dialogs::Message& m) {
    ui::Dialogs::Buttons buttons = m.buttons ? m.buttons : ui::Dialogs::Ok;
    QMessageBox::StandardButtons qtButtons;
    for (const auto& b : kButtons)
        if (buttons & b.ours) qtButtons |= b.qt;

    QMessageBox box(iconOf(m.kind), m.caption, m.text, qtButtons, QApplication::activeWindow());
    const ui::Dialogs::Button escape = escapeAnswer(buttons);
    for (const auto& b : kButtons)
        if (b.ours == escape) box.setEscapeButton(b.qt);

    const int pressed = box.exec();
    for (const auto& b : kButtons)
        if (pressed == b.qt) return b.ours;
    return escape;
}

QString showFileDialog(const ui::Dialogs::FileRequest& r) {
    const bool directory = r.mode == ui::Dialogs::FileMode::Directory;
    // A folder is asked for with the filter's place holding the folder to start in.
    QFileDialog dialog(QApplication::activeWindow(), r.caption, directory ? r.filter : QString(),
                       directory ? QString() : r.filter);
    showRussianFileTexts(dialog);
    const bool saving = r.mode == ui::Dialogs::FileMode::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (directory) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(r.defaultSuffix);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

void installMessageBoxResponder() {
    ui::Dialogs::setResponder(showMessageBox);
    ui::Dialogs::setFileResponder(showFileDialog);
}
