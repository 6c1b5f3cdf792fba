/*
 * Exercises Event and VetoEvent. Listeners run in subscription order, and each Subscription
 * removes its listener when it ends or is reassigned. The newest override runs alone and reaches
 * what it hides only through passOn. Most checks are table cases: each Case runs a lambda that
 * builds its own event, raises it with a shared string log that says and answers write their names
 * into, and compares the log with the expected list. Other slots cover subscriptions that outlive
 * their event and owners destroyed from inside their own event.
 */
#include "core/event.h"

#include <QtTest>
#include <optional>
#include <stdexcept>

using namespace core;

using core::Event;
using core::Subscription;
using core::Veto;
using core::VetoEvent;

namespace {

using Log = QStringList;
using LogEvent = Event<Log&>;

// A listener that writes its name into the log.
LogEvent::Listener says(const QString& name) {
    // Captures the name by value, so the listener does not depend on the caller's string after
    // this returns.
    return [name](Log& log) { log << name; };
}

struct Case {
    const char* name;
    // Each run builds its own event and log, so cases share no state. The name is what QVERIFY2
    // prints when the case fails.
    std::function<Log()> run;
    Log expected;
};

using LogVetoEvent = VetoEvent<Log&>;

// A vetoable listener that writes its name into the log and answers.
LogVetoEvent::Listener answers(const QString& name, Veto answer) {
    return [name, answer](Log& log) {
        log << name;
        return answer;
    };
}

// Turns a Veto into the word that ends a veto case's log.
QString said(Veto answer) {
    return answer == Veto::Refuse ? QStringLiteral("refused") : QStringLiteral("allowed");
}

} // namespace

class TestEvent : public QObject {
    Q_OBJECT
private slots:
    void listenersRunAsDefined();
    void subscriptionOutlivesTheEvent();
    void listenerDestroysTheEventsOwner();
    void vetoStopsAtTheFirstRefusal();
};

void TestEvent::listenersRunAsDefined() {
    const std::vector<Case> cases{
        {"subscribers run in the order they subscribed",
         [] {
             LogEvent e;
             const Subscription a = e.subscribe(says("a")), b = e.subscribe(says("b")),
                                c = e.subscribe(says("c"));
             Log log;
             e(log);
             return log;
         },
         {"a", "b", "c"}},
        {"a subscription that ends takes its listener out, the others keep their order",
         [] {
             // Trace: the first raise sees a and b. When b's scope ends, the second raise sees a
             // and c, now held by moved. Reassigning moved drops c for d, giving a and d.
             LogEvent e;
             const Subscription a = e.subscribe(says("a"));
             Log log;
             {
                 const Subscription b = e.subscribe(says("b"));
                 e(log);
             }
             Subscription c = e.subscribe(says("c"));
             Subscription moved = std::move(c); // moving keeps the listener
             e(log);
             moved = e.subscribe(says("d")); // reassigning ends the one it held
             e(log);
             return log;
         },
         {"a", "b", "a", "c", "a", "d"}},
        {"an override runs alone, the newest of several, and hands on with passOn",
         [] {
             // Overrides stack. inner's passOn reaches outer, and outer's passOn reaches the plain
             // subscribers, late among them, so the second raise logs inner, outer, a, b, late.
             LogEvent e;
             const Subscription a = e.subscribe(says("a")), b = e.subscribe(says("b"));
             Log log;
             const Subscription outer = e.override([&e](Log& l) {
                 l << "outer";
                 e.passOn(l);
             });
             e(log);
             {
                 const Subscription inner = e.override([&e](Log& l) {
                     l << "inner";
                     e.passOn(l);
                 });
                 // A subscriber that comes while an override lives waits too.
                 const Subscription late = e.subscribe(says("late"));
                 e(log);
             }
             e.passOn(log); // outside an override: nothing
             return log;
         },
         {"outer", "a", "b", "inner", "outer", "a", "b", "late"}},
        {"an override that ends by an exception gives the listeners back",
         [] {
             // The override throws mid-call and its subscription ends during unwinding. The next
             // raise must then run a normally, so the thrown call must not leave the event stuck
             // behind the override.
             LogEvent e;
             const Subscription a = e.subscribe(says("a"));
             Log log;
             try {
                 const Subscription quiet = e.override([](Log& l) {
                     l << "override";
                     throw std::runtime_error("in the middle");
                 });
                 e(log);
             } catch (const std::runtime_error&) {
                 log << "caught";
             }
             e(log);
             return log;
         },
         {"override", "caught", "a"}},
        {"an exception stops the listeners after it, not the next call",
         [] {
             LogEvent e;
             bool fail = true;
             // a throws only on the first raise, so b is skipped that time. Both run on the second
             // raise.
             const Subscription a = e.subscribe([&fail](Log& l) {
                 l << "a";
                 if (std::exchange(fail, false)) throw std::runtime_error("once");
             });
             const Subscription b = e.subscribe(says("b"));
             Log log;
             try {
                 e(log);
             } catch (const std::runtime_error&) {
             }
             e(log);
             return log;
         },
         {"a", "a", "b"}},
        {"a subscriber removed while the event runs does not run; one added runs next time",
         [] {
             // During the first raise, a drops b before b's turn, so b never runs. a also adds a
             // listener that only the second raise reaches, and it runs after c because it
             // subscribed last.
             LogEvent e;
             std::optional<Subscription> b, added;
             const Subscription a = e.subscribe([&](Log& l) {
                 l << "a";
                 b.reset();
                 if (!added) added = e.subscribe(says("added"));
             });
             b = e.subscribe(says("b"));
             const Subscription c = e.subscribe(says("c"));
             Log log;
             e(log);
             e(log);
             return log;
         },
         {"a", "c", "a", "c", "added"}},
        {"a listener may end itself and the event it is raised from may run again inside it",
         [] {
             LogEvent e;
             std::optional<Subscription> self;
             int depth = 0;
             // Trace: self logs self0, then raises e again inside itself. In that inner raise it
             // logs self1, resets its own subscription, and other logs. The outer raise then goes
             // on to other, and the second raise finds only other left.
             self = e.subscribe([&](Log& l) {
                 l << QStringLiteral("self%1").arg(depth);
                 if (depth++ == 0) e(l); // re-entered: runs everyone again
                 self.reset();           // its own function stays alive until it returns
             });
             const Subscription other = e.subscribe(says("other"));
             Log log;
             e(log);
             e(log);
             return log;
         },
         {"self0", "self1", "other", "other", "other"}},
    };
    // QVERIFY2 stops at the first failing case and prints its name.
    for (const Case& c : cases)
        QVERIFY2(c.run() == c.expected, c.name);
}

void TestEvent::subscriptionOutlivesTheEvent() {
    // kept outlives the event it came from. Once the event is destroyed it reports not connected,
    // and disconnecting or moving it afterwards has no listener to affect.
    Subscription kept;
    int runs = 0;
    {
        auto event = std::make_unique<Event<>>();
        kept = event->subscribe([&runs] { ++runs; });
        QVERIFY(kept.connected());
        QVERIFY(event->hasListeners());
        (*event)();
    }
    QVERIFY(!kept.connected());
    kept.disconnect(); // nothing left to leave
    Subscription moved = std::move(kept);
    QVERIFY(!moved.connected());
    QCOMPARE(runs, 1);

    Event<> event;
    QVERIFY(!event.hasListeners());
    // Subscribing a null listener gives an unconnected subscription and adds nothing to the event.
    QVERIFY(!event.subscribe(nullptr).connected());
    QVERIFY(!event.hasListeners());
}

// A window that closes itself from a dataset's event destroys the event while it runs: the call ends
// safely (the sanitizer run would report a use after free), and no listener runs after the owner is gone.
void TestEvent::listenerDestroysTheEventsOwner() {
    struct Owner {
        LogEvent changed;
        // The subscriptions are destroyed together with the Owner, right alongside the event they
        // belong to.
        std::vector<Subscription> subscriptions;
    };
    Log log;
    {
        auto* owner = new Owner;
        owner->subscriptions.push_back(owner->changed.subscribe(says("first")));
        // This listener deletes the Owner, and with it the event that is running, so the third
        // listener must not run.
        owner->subscriptions.push_back(owner->changed.subscribe([owner](Log& l) {
            l << QStringLiteral("closes");
            delete owner;
        }));
        owner->subscriptions.push_back(owner->changed.subscribe(says("after")));
        owner->changed(log);
    }
    QCOMPARE(log, (Log{"first", "closes"}));

    // The same from a subscriber run through an override's passOn, and from the override itself.
    log.clear();
    {
        auto* owner = new Owner;
        LogEvent& changed = owner->changed;
        owner->subscriptions.push_back(changed.subscribe([owner](Log& l) {
            l << QStringLiteral("closes");
            delete owner;
        }));
        owner->subscriptions.push_back(changed.subscribe(says("after")));
        // The override's passOn reaches closes, which deletes the event beneath it. Control still
        // returns to the override's lambda, which only writes to the log after that. The over
        // subscription is destroyed at the closing brace, after its event is already gone.
        Subscription over = changed.override([&changed](Log& l) {
            l << QStringLiteral("override");
            changed.passOn(l);
            l << QStringLiteral("override again"); // its own function is still alive
        });
        changed(log);
    }
    QCOMPARE(log, (Log{"override", "closes", "override again"}));
}

// The log ends with the event's answer.
void TestEvent::vetoStopsAtTheFirstRefusal() {
    const std::vector<Case> cases{
        {"no listener, or only listeners that allow or return nothing: allowed",
         [] {
             LogVetoEvent e;
             Log log;
             log << said(e(log));
             const Subscription a = e.subscribe(answers("a", Veto::Allow));
             // A listener that returns nothing counts as Allow.
             const Subscription b = e.subscribe([](Log& l) { l << "b"; }); // returns nothing
             log << said(e(log));
             return log;
         },
         {"allowed", "a", "b", "allowed"}},
        {"the first refusal is the answer and the listeners after it do not run",
         [] {
             LogVetoEvent e;
             // The raise stops at b: c's refusal and d never run.
             const Subscription a = e.subscribe(answers("a", Veto::Allow)),
                                b = e.subscribe(answers("b", Veto::Refuse)),
                                c = e.subscribe(answers("c", Veto::Refuse)),
                                d = e.subscribe(answers("d", Veto::Allow));
             Log log;
             log << said(e(log));
             return log;
         },
         {"a", "b", "refused"}},
        {"an override answers alone; passOn gives it the answer of what it hides",
         [] {
             // The first override allows without passing on, so a's refusal is never asked. The
             // second forwards and returns the hidden answer, a's Refuse, so b never runs.
             LogVetoEvent e;
             const Subscription a = e.subscribe(answers("a", Veto::Refuse)),
                                b = e.subscribe(answers("b", Veto::Allow));
             Log log;
             {
                 const Subscription lets = e.override(answers("override", Veto::Allow));
                 log << said(e(log)); // the hidden refusal does not run
             }
             const Subscription asks = e.override([&e](Log& l) {
                 l << "asks";
                 const Veto hidden = e.passOn(l);
                 l << said(hidden);
                 return hidden;
             });
             log << said(e(log));
             return log;
         },
         {"override", "allowed", "asks", "a", "refused", "refused"}},
        {"outside an override passOn allows",
         [] {
             LogVetoEvent e;
             const Subscription a = e.subscribe(answers("a", Veto::Refuse));
             Log log;
             // passOn outside any running override returns Allow without calling a.
             log << said(e.passOn(log));
             return log;
         },
         {"allowed"}},
        {"an exception is a failure, not a refusal: it passes on",
         [] {
             LogVetoEvent e;
             // The exception leaves the raise, so no answer is logged and b does not run.
             const Subscription a = e.subscribe([](Log&) -> Veto { throw std::runtime_error("failed"); });
             const Subscription b = e.subscribe(answers("b", Veto::Allow));
             Log log;
             try {
                 log << said(e(log));
             } catch (const std::runtime_error&) {
                 log << "caught";
             }
             return log;
         },
         {"caught"}},
        {"an owner destroyed by its own listener refuses what it was about to do",
         [] {
             struct Owner {
                 LogVetoEvent before;
                 std::vector<Subscription> subscriptions;
             };
             auto* owner = new Owner;
             // Deleting the owner during the raise makes the event answer Refuse and skip after,
             // even though no listener refused.
             owner->subscriptions.push_back(owner->before.subscribe([owner](Log& l) {
                 l << "closes";
                 delete owner;
             }));
             owner->subscriptions.push_back(owner->before.subscribe(answers("after", Veto::Allow)));
             Log log;
             log << said(owner->before(log));
             return log;
         },
         {"closes", "refused"}},
    };
    for (const Case& c : cases)
        QVERIFY2(c.run() == c.expected, c.name);
}

QTEST_GUILESS_MAIN(TestEvent)
#include "test_event.moc"
