#pragma once

// The account's own profile, sessions and privacy.

class WorkerRegistry;

void register_profile(WorkerRegistry& registry);
void register_photos(WorkerRegistry& registry);
void register_account_sessions(WorkerRegistry& registry);
void register_privacy(WorkerRegistry& registry);
