#pragma once

#include "core/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// A dialog service for a test, handed to the windows and data modules it makes: from the start every
// message box or file dialog on it fails the running test. A ScriptedDialogs over it answers the ones the
// test expects.
class TestDialogs : public core::Dialogs {
public:
    TestDialogs();
};

// Answers every message box from a script and records it, for the life of the object (one test).
// Every message must be expected: either an answer was queued for it, or the test looked at the
// recorded messages (messages(), texts() or count()) after it came. A message nobody expected fails the
// test when the object goes. Outside such an object any message box on a test's service fails the test at
// once.
class ScriptedDialogs {
public:
    // Over a service of its own, which the test hands to what it makes (service(), or the object itself).
    ScriptedDialogs();
    // Over `service` (one the test's windows were given before): takes its responders over for the life of
    // this object and gives the previous ones back at the end.
    explicit ScriptedDialogs(core::Dialogs& service);
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The service the script answers on.
    core::Dialogs& service() { return m_service; }
    operator core::Dialogs&() { return m_service; }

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
    void takeOver();
    void markSeen() const { m_seen = m_messages.size(); }

    std::unique_ptr<TestDialogs> m_own; // when made without a service
    core::Dialogs& m_service;
    QList<core::Dialogs::Button> m_answers;
    QList<core::Dialogs::Message> m_messages;
    QList<bool> m_answered; // per message: an answer had been queued for it
    mutable qsizetype m_seen = 0;
    core::Dialogs::Responder m_previous;
    QStringList m_files;
    QList<core::Dialogs::FileRequest> m_fileRequests;
    core::Dialogs::FileResponder m_previousFiles;
};

// Makes any message box or file dialog on `service` fail the running test (what a TestDialogs starts
// with).
void failOnUnexpectedMessages(core::Dialogs& service);
