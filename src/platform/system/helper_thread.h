#pragma once

// Threads that are not tasks: helpers that do a piece of work beside a task, and the few that wait for something on
// its behalf. Each gives itself the crash handler's stack first, as a task does, so that the overflow of its own stack
// is told too. Start every such thread through these.
//
//     coming = run_beside(render, sizes);          // std::async(std::launch::async, render, sizes)
//     m_thread = start_helper([this] { play(); }); // std::thread([this] { play(); })

#include "platform/system/crash_word.h"

#include <functional>
#include <future>
#include <thread>
#include <utility>

/// `work` as the whole of a helper thread: it takes the handler's stack, then does the work.
template <typename Work>
auto as_helper(Work&& work) {
    return [work = std::forward<Work>(work)](auto&&... arguments) mutable -> decltype(auto) {
        crash_stack_for_this_thread();
        return std::invoke(work, std::forward<decltype(arguments)>(arguments)...);
    };
}

/// `std::async(std::launch::async, work, arguments...)`, on a helper thread.
template <typename Work, typename... Arguments>
auto run_beside(Work&& work, Arguments&&... arguments) {
    return std::async(std::launch::async, as_helper(std::forward<Work>(work)), std::forward<Arguments>(arguments)...);
}

/// `std::thread(work)`, as a helper thread.
template <typename Work>
std::thread start_helper(Work&& work) {
    return std::thread(as_helper(std::forward<Work>(work)));
}
