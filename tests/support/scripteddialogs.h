#pragma once

#include "core/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

// Answers every message box from a script and records it, for the life of the object (one test).
// Every message must be expected: either an answer was queued for it, or the test looked at the
// recorded messages (messages(), texts() or count()) after it came. A message nobody expected fails the
// test when the object goes. Outside such an object any message box fails the test at once.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Records a message and gives the scripted answer (what the installed responder does).
    core::Dialogs::Button respond(const core::Dialogs::Message& m);

    // Queues the answer for the next message, which is thereby expected.
    void answer(core::Dialogs::Button button) { m_answers << button; }
    // Queues the path chosen in the next file dialog (empty: the user cancels it). A file dialog nobody
    // queued a path for fails the test.
    void answerFile(const QString& path) { m_files << path; }
    // The file dialogs shown so far.
    const QList<core::Dialogs::FileRequest>& fileRequests() const { return m_fileRequests; }

    const QList<core::Dialogs::Message>& messages() const;
    QStringList texts() const;
    int count() const;
    void clear();

private:
    void markSeen() const { m_seen = m_messages.size(); }

    QList<core::Dialogs::Button> m_answers;
    QList<core::Dialogs::Message> m_messages;
    QList<bool> m_answered; // per message: an answer had been queued for it
    mutable qsizetype m_seen = 0;
    core::Dialogs::Responder m_previous;
    QStringList m_files;
    QList<core::Dialogs::FileRequest> m_fileRequests;
    core::Dialogs::FileResponder m_previousFiles;
};

// Makes any message box or file dialog outside a ScriptedDialogs fail the running test.
void failOnUnexpectedMessages();
