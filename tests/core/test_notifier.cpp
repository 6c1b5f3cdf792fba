// The notifier of the layers below the windows: what an error caught there tells, and the dialog
// service's wiring that start-up uses.
#include "core/errors.h"
#include "core/noticedialogs.h"
#include "core/notifier.h"
#include "core/waitservice.h"
#include "scripteddialogs.h"

#include <QtTest>
#include <stdexcept>

// Each slot throws or wires up in isolation and builds its own Notifier, so nothing told in one
// row can reach another.
class TestNotifier : public QObject {
    Q_OBJECT
private slots:
    void failureToldAsTheErrorBoundaryShowsIt_data();
    void failureToldAsTheErrorBoundaryShowsIt();
    void dialogWiringClosesTheWaitAndShowsTheBox();
};

namespace {

// Picks the exception by the row's data tag. Any tag not named here, such as "other", gets the
// std::domain_error, so every path throws.
[[noreturn]] void throwError(const QString& what) {
    if (what == "refusal") throw core::UserError(QStringLiteral("Нельзя."));
    if (what == "database") throw core::DbError(QStringLiteral("нет связи"));
    if (what == "silent abort") throw core::AbortError();
    throw std::domain_error("грамм меньше нуля");
}

} // namespace

void TestNotifier::failureToldAsTheErrorBoundaryShowsIt_data() {
    QTest::addColumn<int>("kind"); // -1: nothing told
    QTest::addColumn<QString>("text");
    using Kind = core::Notice::Kind;
    QTest::newRow("refusal") << int(Kind::Warning) << "Нельзя.";
    QTest::newRow("database") << int(Kind::Error) << "нет связи";
    QTest::newRow("other") << int(Kind::Error) << "грамм меньше нуля";
    // A negative kind and a null text mark the row where failure() must tell nothing.
    QTest::newRow("silent abort") << -1 << QString();
}

void TestNotifier::failureToldAsTheErrorBoundaryShowsIt() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    core::Notifier notifier;
    QList<core::Notice> told;
    // Held in a named const so the listener stays subscribed while failure() runs; each notice
    // told is appended to told.
    const core::Subscription s = notifier.told.subscribe([&](const core::Notice& n) { told << n; });
    try {
        // The data tag is the row name, and it is what makes throwError pick the exception.
        throwError(QString::fromUtf8(QTest::currentDataTag()));
    } catch (const std::exception& e) {
        // failure() gets only a std::exception reference and must work out the notice's kind and
        // text from it.
        notifier.failure(e);
    }
    if (kind < 0) {
        QVERIFY(told.isEmpty());
        return;
    }
    QCOMPARE(told.size(), 1);
    QCOMPARE(int(told[0].kind), kind);
    QCOMPARE(told[0].text, text);
}

// Start-up's wiring: the progress window goes before the box (it would hide it); without a listener a
// notice reaches no dialog at all.
void TestNotifier::dialogWiringClosesTheWaitAndShowsTheBox() {
    core::Notifier notifier;
    ScriptedDialogs dialogs;
    // Told before any wiring, so the count of 0 shows nothing reaches the dialogs by itself.
    notifier.warning(QStringLiteral("никто не слушает"));
    QCOMPARE(dialogs.count(), 0);

    QStringList events;
    core::WaitService waits;
    // Records each end of the wait. Both notices expect a non-nested end, giving "end", "end".
    waits.endWait = [&](bool nested) { events << (nested ? "nested" : "end"); };
    {
        // The wiring lasts only while wired exists. Leaving the block drops it, so the later
        // "после" adds neither a dialog nor an event.
        const core::Subscription wired = core::showNoticesAsDialogs(notifier, dialogs, &waits);
        notifier.warning(QStringLiteral("Не удалось сохранить изменения."));
        notifier.error(QStringLiteral("нет связи"));
    }
    notifier.warning(QStringLiteral("после"));
    QCOMPARE(events, (QStringList{"end", "end"}));
    QCOMPARE(dialogs.texts(), (QStringList{"Не удалось сохранить изменения.", "нет связи"}));
    // A warning notice becomes a Warning box and an error notice an Error box.
    QCOMPARE(dialogs.messages()[0].kind, core::Dialogs::Kind::Warning);
    QCOMPARE(dialogs.messages()[1].kind, core::Dialogs::Kind::Error);
}

QTEST_MAIN(TestNotifier)
#include "test_notifier.moc"
