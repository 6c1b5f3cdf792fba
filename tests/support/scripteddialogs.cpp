/*
 * Gives tests dialog services on which any message box or file dialog fails the running test
 * unless a ScriptedDialogs expects it. A ScriptedDialogs puts its own responders into a service,
 * records each message and file request, and answers from queued answers. When it is destroyed it
 * puts the earlier responders back and fails the test for each unanswered message that came after
 * the last look at the record.
 */
#include "scripteddialogs.h"

#include <QtTest>

namespace {

// The answer given to an unexpected box: No when the box offers it, else Cancel, else Ok.
core::Dialogs::Button safeAnswer(const core::Dialogs::Message& m) {
    if (m.buttons & core::Dialogs::No) return core::Dialogs::No;
    if (m.buttons & core::Dialogs::Cancel) return core::Dialogs::Cancel;
    return core::Dialogs::Ok;
}

void failUnexpected(const core::Dialogs::Message& m) {
    const QByteArray text = "unexpected message box: " + m.text.toUtf8();
    QTest::qFail(text.constData(), __FILE__, __LINE__);
}

void failUnexpectedFile(const core::Dialogs::FileRequest& r) {
    const QByteArray text = "unexpected file dialog: " + r.filter.toUtf8();
    QTest::qFail(text.constData(), __FILE__, __LINE__);
}

} // namespace

// A new service fails the test on every dialog from the start, until a ScriptedDialogs takes it
// over.
TestDialogs::TestDialogs() {
    failOnUnexpectedMessages(*this);
}

// m_own is declared before m_service, so the reference binds to a TestDialogs that already exists.
ScriptedDialogs::ScriptedDialogs() : m_own(std::make_unique<TestDialogs>()), m_service(*m_own) {
    takeOver();
}

ScriptedDialogs::ScriptedDialogs(core::Dialogs& service) : m_service(service) {
    takeOver();
}

void ScriptedDialogs::takeOver() {
    // The responders this replaces are kept so the destructor can put them back.
    m_previous = m_service.setResponder([this](const core::Dialogs::Message& m) { return respond(m); });
    m_previousFiles = m_service.setFileResponder([this](const core::Dialogs::FileRequest& r) {
        // Every file request is recorded, whether or not a path was queued for it.
        m_fileRequests << r;
        // With no queued path, the request fails the test and gets an empty path, as if the user
        // had cancelled.
        if (m_files.isEmpty()) {
            failUnexpectedFile(r);
            return QString();
        }
        return m_files.takeFirst();
    });
}

core::Dialogs::Button ScriptedDialogs::respond(const core::Dialogs::Message& m) {
    m_messages << m;
    // m_answered holds one flag per entry of m_messages, at the same index.
    const bool answered = !m_answers.isEmpty();
    m_answered << answered;
    return answered ? m_answers.takeFirst() : safeAnswer(m);
}

ScriptedDialogs::~ScriptedDialogs() {
    m_service.setResponder(std::move(m_previous));
    m_service.setFileResponder(std::move(m_previousFiles));
    // Only messages after the last markSeen() are checked. For example, with three messages, a
    // count() after the second, and no queued answers, only the third fails the test.
    for (qsizetype i = m_seen; i < m_messages.size(); ++i)
        if (!m_answered[i]) failUnexpected(m_messages[i]);
}

const QList<core::Dialogs::Message>& ScriptedDialogs::messages() const {
    markSeen();
    return m_messages;
}

QStringList ScriptedDialogs::texts() const {
    markSeen();
    QStringList out;
    for (const auto& m : m_messages)
        out << m.text;
    return out;
}

int ScriptedDialogs::count() const {
    markSeen();
    return int(m_messages.size());
}

// m_seen goes back to 0 together with the emptied lists, so later messages are checked from index
// 0.
void ScriptedDialogs::clear() {
    markSeen();
    m_messages.clear();
    m_answered.clear();
    m_seen = 0;
}

void failOnUnexpectedMessages(core::Dialogs& service) {
    // Replaces the service's responders outright and keeps no earlier ones.
    service.setResponder([](const core::Dialogs::Message& m) {
        failUnexpected(m);
        return safeAnswer(m);
    });
    service.setFileResponder([](const core::Dialogs::FileRequest& r) {
        failUnexpectedFile(r);
        return QString();
    });
}
