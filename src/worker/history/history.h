#pragma once

class WorkerRegistry;

/// The pages of a chat's messages.
void register_history(WorkerRegistry& registry);
/// Marking messages read, and counting their views.
void register_reading(WorkerRegistry& registry);
/// What scripts ask for.
void register_script_requests(WorkerRegistry& registry);
