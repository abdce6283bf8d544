/*
 * Keeps the work that objects push in one queue and runs it oldest first, one entry per call.
 */
#include "platform/desktop/mui/pushed_methods.h"

#include "platform/desktop/mui/application.h"

namespace mui {

void PushedMethods::push(Object& object, std::function<void()> work) {
    m_queue.push_back({&object, std::move(work)});
    Application::wake_up();
}

bool PushedMethods::run_one() {
    if (m_queue.empty())
        return false;
    // Taken off the queue before it runs, so the work may itself push more.
    const Entry entry = std::move(m_queue.front());
    m_queue.pop_front();
    if (entry.object)
        entry.work();
    return true;
}

PushedMethods& pushed_methods() {
    static PushedMethods queue;
    return queue;
}

} // namespace mui
