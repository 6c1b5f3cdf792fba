#pragma once

#include "app/dialogs.h"

#include <QList>
#include <QString>

// Answers every message box from a script and records it. A message nobody expected fails the test
// (when the script is empty it is answered with the safe default and recorded for the test to check).
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();

    // Records a message and gives the scripted answer (what the installed responder does).
    ui::Dialogs::Button respond(const ui::Dialogs::Message& m);

    // Queues the answer for the next message.
    void answer(ui::Dialogs::Button button) { m_answers << button; }

    const QList<ui::Dialogs::Message>& messages() const { return m_messages; }
    QStringList texts() const;
    int count() const { return m_messages.size(); }
    void clear() { m_messages.clear(); }

private:
    QList<ui::Dialogs::Button> m_answers;
    QList<ui::Dialogs::Message> m_messages;
    ui::Dialogs::Responder m_previous;
};
