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

void WorkerRegistry::take_during_calls(WorkerCode code, std::function<bool(const WorkerMsg&)> can_take, Ahead ahead) {
    m_takers.at(static_cast<size_t>(code)) = std::move(can_take);
    m_ahead.at(static_cast<size_t>(code)) = ahead;
}

bool WorkerRegistry::can_take_during_call(const WorkerMsg& command) const {
    if (command.code < 0 || command.code >= worker_code_count || !handler_of(command.code))
        return false;
    const auto& can_take = m_takers[static_cast<size_t>(command.code)];
    return can_take && can_take(command);
}

bool WorkerRegistry::goes_ahead_of_all(const WorkerMsg& command) const {
    return command.code >= 0 && command.code < worker_code_count
           && m_ahead[static_cast<size_t>(command.code)] == Ahead::of_all;
}

void WorkerRegistry::keep_when_held(WorkerCode code, std::function<void(const WorkerMsg&)> keep) {
    m_keepers.at(static_cast<size_t>(code)) = std::move(keep);
}

void WorkerRegistry::keep_held(const WorkerMsg& command) const {
    if (command.code < 0 || command.code >= worker_code_count || !handler_of(command.code))
        return;
    if (const auto& keep = m_keepers[static_cast<size_t>(command.code)])
        keep(command);
}

WorkerRegistry& worker_registry() {
    thread_local const auto registry = std::make_unique<WorkerRegistry>();
    return *registry;
}
