#pragma once

// The recent actions of a channel's administrators, as messages.

class WorkerRegistry;

void register_admin_log(WorkerRegistry& registry);
