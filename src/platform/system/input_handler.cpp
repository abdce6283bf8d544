/*
 * Keeps one process-wide list of pointers to the functions of living handlers, and runs them in
 * the order of their construction. One semaphore guards the list and stays held while the
 * functions run.
 */
#include "platform/system/input_handler.h"

#include "platform/system/semaphore.h"

#include <vector>

namespace {

struct {
    SignalSemaphore semaphore;
    std::vector<const std::function<void()>*> functions;
} handlers;

} // namespace

void report_user_input() {
    const ObtainSemaphore held(handlers.semaphore);
    for (const auto* function : handlers.functions)
        (*function)();
}

InputHandler::InputHandler(std::function<void()> on_input) : m_on_input(std::move(on_input)) {
    const ObtainSemaphore held(handlers.semaphore);
    handlers.functions.push_back(&m_on_input);
}

InputHandler::~InputHandler() {
    // Waits for a report under way on another thread, so that the function is not destroyed while
    // it runs.
    const ObtainSemaphore held(handlers.semaphore);
    std::erase(handlers.functions, &m_on_input);
}
