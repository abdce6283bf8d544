#pragma once

#include "platform/desktop/mui/keys.h"

#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace mui {

/// One set, get or call on its way through a class's `dispatch`, which lists the keys that the class knows:
///
///     void Gauge::dispatch(mui::Request& request) {
///         request.field(MUIA_Gauge_Limit, m_limit);
///         request.watched(MUIA_Gauge_Level, m_level, [this] { redraw(); });
///         request.setter(MUIA_Gauge_Label, [this](std::string_view label) { relabel(label); });
///         request.getter(MUIA_Gauge_IsFull, [this] { return m_level >= m_limit; });
///         request.method(MUIM_Gauge_Add, [this](int amount) { return add(amount); });
///         Area::dispatch(request);
///     }
///
/// A set reaches every line with its key, in subclass and superclass alike. A get or a call is answered by the first.
class Request {
public:
    /// Sets and gets go to `member`.
    template <typename T, typename Member>
    void field(Attribute<T> attribute, Member& member) {
        field(attribute, member, [] {});
    }

    /// The same, and `after_set()` runs after every set.
    template <typename T, typename Member, typename Function>
    void field(Attribute<T> attribute, Member& member, Function after_set) {
        if (m_key != attribute)
            return;
        if (m_verb == Verb::get)
            return answer<T>([&member] { return static_cast<T>(member); });
        store(member, value<T>());
        after_set();
    }

    /// The same, but `after_change()` runs only when the value is a new one.
    template <typename T, typename Member, typename Function>
    void watched(Attribute<T> attribute, Member& member, Function after_change) {
        if (m_key == attribute && (m_verb == Verb::get || !(static_cast<T>(member) == value<T>())))
            field(attribute, member, after_change);
    }

    /// `set(value)` takes the sets.
    template <typename T, typename Function>
    void setter(Attribute<T> attribute, Function set) {
        if (m_key == attribute && m_verb != Verb::get)
            set(value<T>());
    }

    /// `get()` answers the gets.
    template <typename T, typename Function>
    void getter(Attribute<T> attribute, Function get) {
        if (m_key == attribute && m_verb == Verb::get)
            answer<T>(get);
    }

    /// `run(arguments...)` answers the calls.
    template <typename Result, typename... Arguments, typename Function>
    void method(Method<Result(Arguments...)> key, Function run) {
        if (m_key != key || m_answered)
            return;
        auto& arguments = *static_cast<std::tuple<Arguments&&...>*>(m_input);
        if constexpr (std::is_void_v<Result>) {
            m_answered = true;
            std::apply(run, std::move(arguments));
        } else {
            answer<Result>([&] { return std::apply(run, std::move(arguments)); });
        }
    }

    /// Whether this is a set that no notification will follow.
    bool is_quiet() const { return m_verb == Verb::quiet_set; }

private:
    friend class Object;

    enum class Verb { set, quiet_set, get, call };

    Request(Verb verb, KeyIdentity key, void* input, void* output)
        : m_verb(verb), m_key(key), m_input(input), m_output(output) {}

    template <typename T>
    const T& value() const {
        return *static_cast<const T*>(m_input);
    }

    template <typename T, typename Function>
    void answer(Function produce) {
        if (!std::exchange(m_answered, true))
            static_cast<std::optional<T>*>(m_output)->emplace(produce());
    }

    template <typename Member, typename T>
    static void store(Member& member, const T& value) {
        if constexpr (std::is_assignable_v<Member&, const T&>)
            member = value;
        else
            member = static_cast<Member>(value);
    }

    Verb m_verb;
    KeyIdentity m_key;
    void* m_input;  ///< The value of a set, or the tuple of a call's arguments; the key's type tells which type.
    void* m_output; ///< The `std::optional` that takes the answer.
    bool m_answered = false;
};

} // namespace mui
