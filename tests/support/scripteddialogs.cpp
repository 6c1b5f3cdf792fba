#include "scripteddialogs.h"

ScriptedDialogs::ScriptedDialogs() {
    m_previous = ui::Dialogs::setResponder([this](const ui::Dialogs::Message& m) { return respond(m); });
}

ui::Dialogs::Button ScriptedDialogs::respond(const ui::Dialogs::Message& m) {
    m_messages << m;
    if (!m_answers.isEmpty()) return m_answers.takeFirst();
    if (m.buttons & ui::Dialogs::No) return ui::Dialogs::No;
    if (m.buttons & ui::Dialogs::Cancel) return ui::Dialogs::Cancel;
    return ui::Dialogs::Ok;
}

ScriptedDialogs::~ScriptedDialogs() {
    ui::Dialogs::setResponder(std::move(m_previous));
}

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const auto& m : m_messages)
        out << m.text;
    return out;
}
