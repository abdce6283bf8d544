#pragma once

#include "base/verify.h"

#include <functional>
#include <vector>

template <typename Signature>
class Hook;

/// A place in one feature where others may join in, through `Registry::on`. The feature that calls it declares it,
/// `inline Hook<void(int32_t chat)> chat_opened;`, and works without anybody having joined.
template <typename... Arguments>
class Hook<void(Arguments...)> {
public:
    using Function = std::function<void(Arguments...)>;

    /// Calls everybody who has joined.
    void operator()(Arguments... arguments) const {
        for (const Function& function : m_functions)
            function(arguments...);
    }

    explicit operator bool() const { return !m_functions.empty(); }

private:
    friend class Registry;
    void add(Function function) { m_functions.push_back(std::move(function)); }

    std::vector<Function> m_functions;
};

/// A hook that asks a question has at most one feature to answer it. Without one the answer is `Result{}`.
template <typename Result, typename... Arguments>
class Hook<Result(Arguments...)> {
public:
    using Function = std::function<Result(Arguments...)>;

    Result operator()(Arguments... arguments) const {
        return m_function ? m_function(std::forward<Arguments>(arguments)...) : Result{};
    }

    explicit operator bool() const { return m_function != nullptr; }

private:
    friend class Registry;
    void add(Function function) {
        VERIFY(!m_function, "Another feature answers this hook already");
        m_function = std::move(function);
    }

    Function m_function;
};
