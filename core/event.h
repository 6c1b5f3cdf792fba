#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace core {

namespace detail {

// The part of an event's listener list a subscription needs to leave it, whatever the arguments.
class ListenerListBase {
public:
    virtual ~ListenerListBase() = default;
    virtual void remove(std::uint64_t id) = 0;
};

} // namespace detail

// A listener's place in an event. Ending it (destroying, reassigning or disconnect()) takes the listener
// out; it may end before or after the event's owner: once the owner is gone it does nothing. Movable, not
// copyable; a default-made one holds nothing.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<core::detail::ListenerListBase> list, std::uint64_t id)
        : m_list(std::move(list)), m_id(id) {}
    Subscription(Subscription&& other) noexcept
        : m_list(std::move(other.m_list)), m_id(std::exchange(other.m_id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            disconnect();
            m_list = std::move(other.m_list);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { disconnect(); }

    void disconnect() {
        if (m_id == 0) return;
        if (auto list = m_list.lock()) list->remove(m_id);
        m_list.reset();
        m_id = 0;
    }
    // Still listening: not ended, and the event is still there.
    bool connected() const { return m_id != 0 && !m_list.expired(); }

private:
    std::weak_ptr<core::detail::ListenerListBase> m_list;
    std::uint64_t m_id = 0;
};

// A vetoable event's answer from one listener: let the operation go on, or refuse it.
enum class Veto { Allow, Refuse };

namespace detail {

template <class T> struct IsFunctionObject : std::false_type {};
template <class S> struct IsFunctionObject<std::function<S>> : std::true_type {};

// The listener list and the running of an event; R is what a listener returns: void for a plain event,
// Veto for a vetoable one.
template <class R, class... Args> class BasicEvent {
public:
    using Listener = std::function<R(Args...)>;

    BasicEvent() : m_list(std::make_shared<List>()) {}
    BasicEvent(const BasicEvent&) = delete;
    BasicEvent& operator=(const BasicEvent&) = delete;
    ~BasicEvent() { m_list->eventGone = true; }

    // A vetoable event also takes listeners that return nothing: they always allow.
    template <class F> [[nodiscard]] Subscription subscribe(F&& listener) {
        return add(wrap(std::forward<F>(listener)), false);
    }
    template <class F> [[nodiscard]] Subscription override(F&& listener) {
        return add(wrap(std::forward<F>(listener)), true);
    }

    // Whether raising the event would run anything.
    bool hasListeners() const {
        for (const auto& e : m_list->entries)
            if (e.fn) return true;
        return false;
    }
    explicit operator bool() const { return hasListeners(); }

    R operator()(Args... args) const {
        if (m_list->entries.empty()) return allowed();
        const std::shared_ptr<List> list = m_list; // a listener may destroy this event
        return list->run(list->entries.size(), args...);
    }

    // Inside an override's run: runs the listeners that override hides. Elsewhere it does nothing.
    R passOn(Args... args) const {
        if (m_list->current == NoOverride) return allowed();
        const std::shared_ptr<List> list = m_list;
        return list->run(list->current, args...);
    }

private:
    static constexpr bool Vetoable = std::is_same_v<R, Veto>;
    static constexpr std::size_t NoOverride = std::size_t(-1);

    static R allowed() {
        if constexpr (Vetoable) return Veto::Allow;
    }

    template <class F> static Listener wrap(F&& f) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_null_pointer_v<Fn>) {
            return {};
        } else {
            if constexpr (IsFunctionObject<Fn>::value || std::is_pointer_v<Fn>) {
                if (!f) return {}; // an empty function subscribes nothing
            }
            if constexpr (Vetoable && std::is_void_v<std::invoke_result_t<Fn&, Args...>>) {
                return [fn = std::forward<F>(f)](Args... args) mutable {
                    fn(args...);
                    return Veto::Allow;
                };
            } else {
                return Listener(std::forward<F>(f));
            }
        }
    }

    struct Entry {
        std::uint64_t id;
        bool isOverride;
        std::shared_ptr<Listener> fn; // empty once ended
    };

    struct List final : ListenerListBase {
        std::vector<Entry> entries;
        std::uint64_t nextId = 1;
        int running = 0;                  // calls under way; entries are only erased when none is
        bool ended = false;               // an entry ended while a call was under way
        std::size_t current = NoOverride; // the override now running, for passOn
        bool eventGone = false;           // the event was destroyed by one of its listeners

        void remove(std::uint64_t id) override {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].id != id) continue;
                if (running > 0) {
                    entries[i].fn.reset();
                    ended = true;
                } else {
                    entries.erase(entries.begin() + std::ptrdiff_t(i));
                }
                return;
            }
        }

        // Runs the newest override placed before `limit`, or else every subscriber; of a vetoable
        // event, the subscribers up to the first that refuses.
        R run(std::size_t limit, Args&... args) {
            struct Running {
                List& list;
                std::size_t savedCurrent;
                explicit Running(List& l) : list(l), savedCurrent(l.current) { ++list.running; }
                ~Running() {
                    list.current = savedCurrent;
                    if (--list.running == 0 && list.ended) {
                        list.ended = false;
                        std::erase_if(list.entries, [](const Entry& e) { return !e.fn; });
                    }
                }
            } guard(*this);
            for (std::size_t i = limit; i-- > 0;) {
                if (!entries[i].isOverride || !entries[i].fn) continue;
                const std::shared_ptr<Listener> fn = entries[i].fn; // it may end while it runs
                current = i;
                return (*fn)(args...);
            }
            current = NoOverride;
            const std::size_t count = entries.size();
            for (std::size_t i = 0; i < count; ++i) {
                if (eventGone) break;
                if (entries[i].isOverride || !entries[i].fn) continue;
                const std::shared_ptr<Listener> fn = entries[i].fn;
                if constexpr (Vetoable) {
                    if ((*fn)(args...) == Veto::Refuse) return Veto::Refuse;
                } else {
                    (*fn)(args...);
                }
            }
            if constexpr (Vetoable) {
                // The owner went away under its own event: what it was about to do does not go on.
                return eventGone ? Veto::Refuse : Veto::Allow;
            }
        }
    };

    Subscription add(Listener listener, bool isOverride) {
        if (!listener) return {};
        const std::uint64_t id = m_list->nextId++;
        m_list->entries.push_back(Entry{id, isOverride, std::make_shared<Listener>(std::move(listener))});
        return Subscription(m_list, id);
    }

    std::shared_ptr<List> m_list;
};

} // namespace detail

// An event with any number of listeners.
//
// Order: with no override in place, every subscriber runs, in the order they subscribed. An override
// (override()) runs alone while it lives: it hides every subscriber and every older override; of several,
// the newest runs. From inside its run an override may hand the call on with passOn(): that runs what it
// hides (the next older override alone, or else every subscriber). When the override ends, the listeners
// it hid run again as before.
//
// Listeners may subscribe and end while the event runs: one that ends before its turn does not run; one
// that subscribed meanwhile runs from the next call on. An exception from a listener passes on to whoever
// raised the event, and the listeners after it do not run that time. A listener may destroy the event's
// owner (a window closing itself from a dataset's event): the call keeps its listener list alive until it
// returns, and no further listener runs once the event is gone. Single-threaded, like the objects that own
// events.
template <class... Args> using Event = core::detail::BasicEvent<void, Args...>;

// An event raised before an operation, whose listeners may refuse it: each returns Veto::Allow or
// Veto::Refuse (a listener that returns nothing allows). Raising it returns the answer: the first refusal
// stops the listeners after it and is the answer; an override's answer is its own, and passOn() hands it
// the answer of what it hides. Order, overrides and exceptions as for Event: a refusal is the owner's
// decision not to do something, an exception stays a failure.
template <class... Args> using VetoEvent = core::detail::BasicEvent<Veto, Args...>;

} // namespace core
