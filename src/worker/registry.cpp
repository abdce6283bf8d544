#include "worker/registry.h"

void WorkerRegistry::on_command(WorkerCode code, CommandHandler handler) {
    VERIFY(!handler_of(code), "The command has a handler already");
    m_handlers.at(static_cast<size_t>(code)) = std::move(handler);
}

void WorkerRegistry::on_command(WorkerCode code, void (*handler)()) {
    on_command(code, [handler](WorkerMsg&) { handler(); });
}

const WorkerRegistry::CommandHandler* WorkerRegistry::handler_of(int32_t code) const {
    if (code < 0 || code >= worker_code_count)
        return nullptr;
    const CommandHandler& handler = m_handlers[static_cast<size_t>(code)];
    return handler ? &handler : nullptr;
}

WorkerRegistry& worker_registry() {
    thread_local const auto registry = std::make_unique<WorkerRegistry>();
    return *registry;
}
