#pragma once

// Logging in: by code, by QR code, with the cloud password or its recovery, and by signing up.

class WorkerRegistry;

// While a login step is open the loop calls these in place of the keep-alive tick and the update pump.

void worker_login_tick();
void worker_login_receive();
void worker_login_after_command();

void register_login(WorkerRegistry& registry);
