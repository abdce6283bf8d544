#pragma once

#include "base/verify.h"

#include <functional>
#include <vector>

template <typename Signature>
class Hook;

// A hook is one pointer, to what the registry keeps for it, and is set up before the program runs: the program
// declares a few hundred of them, which then cost nothing at its start and nothing at its end.

/// A place in one feature where others may join in, through `Registry::on`. The feature that calls it declares it,
/// `inline Hook<void(int32_t chat)> chat_opened;`, and works without anybody having joined.
template <typename... Arguments>
class Hook<void(Arguments...)> {
public:
    using Function = std::function<void(Arguments...)>;

    constexpr Hook() = default;
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    /// Calls everybody who has joined.
    void operator()(Arguments... arguments) const {
        if (!m_joined)
            return;
        for (const Function& function : *m_joined)
            function(arguments...);
    }

    explicit operator bool() const { return m_joined && !m_joined->empty(); }

private:
    friend class Registry;
    using Joined = std::vector<Function>;
    void add(Function function) { m_joined->push_back(std::move(function)); }

    Joined* m_joined = nullptr; ///< the registry's, while it lasts
};

/// A hook that asks a question has at most one feature to answer it. Without one the answer is `Result{}`.
template <typename Result, typename... Arguments>
class Hook<Result(Arguments...)> {
public:
    using Function = std::function<Result(Arguments...)>;

    constexpr Hook() = default;
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    Result operator()(Arguments... arguments) const {
        return *this ? (*m_joined)(std::forward<Arguments>(arguments)...) : Result{};
    }

    explicit operator bool() const { return m_joined && *m_joined != nullptr; }

private:
    friend class Registry;
    using Joined = Function;
    void add(Function function) {
        VERIFY(!*m_joined, "Another feature answers this hook already");
        *m_joined = std::move(function);
    }

    Joined* m_joined = nullptr; ///< the registry's, while it lasts
};
