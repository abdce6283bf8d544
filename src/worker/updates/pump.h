#pragma once

// Applies the service's updates to the tables and tells the GUI, and fetches those that were missed.

class WorkerRegistry;

void register_update_pump(WorkerRegistry& registry);
