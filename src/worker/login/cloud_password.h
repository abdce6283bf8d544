#pragma once

// Managing the cloud password of the account that is logged in.

class WorkerRegistry;

void register_cloud_password(WorkerRegistry& registry);
