#include "scripteddialogs.h"

#include <QtTest>

namespace {

ui::Dialogs::Button safeAnswer(const ui::Dialogs::Message& m) {
    if (m.buttons & ui::Dialogs::No) return ui::Dialogs::No;
    if (m.buttons & ui::Dialogs::Cancel) return ui::Dialogs::Cancel;
    return ui::Dialogs::Ok;
}

void failUnexpected(const ui::Dialogs::Message& m) {
    const QByteArray text = "unexpected message box: " + m.text.toUtf8();
    QTest::qFail(text.constData(), __FILE__, __LINE__);
}

void failUnexpectedFile(const ui::Dialogs::FileRequest& r) {
    const QByteArray text = "unexpected file dialog: " + r.filter.toUtf8();
    QTest::qFail(text.constData(), __FILE__, __LINE__);
}

} // namespace

ScriptedDialogs::ScriptedDialogs() {
    m_previous = ui::Dialogs::setResponder([this](const ui::Dialogs::Message& m) { return respond(m); });
    m_previousFiles = ui::Dialogs::setFileResponder([this](const ui::Dialogs::FileRequest& r) {
        m_fileRequests << r;
        if (m_files.isEmpty()) {
            failUnexpectedFile(r);
            return QString();
        }
        return m_files.takeFirst();
    });
}

ui::Dialogs::Button ScriptedDialogs::respond(const ui::Dialogs::Message& m) {
    m_messages << m;
    const bool answered = !m_answers.isEmpty();
    m_answered << answered;
    return answered ? m_answers.takeFirst() : safeAnswer(m);
}

ScriptedDialogs::~ScriptedDialogs() {
    ui::Dialogs::setResponder(std::move(m_previous));
    ui::Dialogs::setFileResponder(std::move(m_previousFiles));
    for (qsizetype i = m_seen; i < m_messages.size(); ++i)
        if (!m_answered[i]) failUnexpected(m_messages[i]);
}

const QList<ui::Dialogs::Message>& ScriptedDialogs::messages() const {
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

void ScriptedDialogs::clear() {
    markSeen();
    m_messages.clear();
    m_answered.clear();
    m_seen = 0;
}

void failOnUnexpectedMessages() {
    ui::Dialogs::setResponder([](const ui::Dialogs::Message& m) {
        failUnexpected(m);
        return safeAnswer(m);
    });
    ui::Dialogs::setFileResponder([](const ui::Dialogs::FileRequest& r) {
        failUnexpectedFile(r);
        return QString();
    });
}
