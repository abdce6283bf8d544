#pragma once

// Creating and administering groups and channels.

class WorkerRegistry;

void register_chat_creation(WorkerRegistry& registry);
void register_profile_actions(WorkerRegistry& registry);
void register_members(WorkerRegistry& registry);
void register_invite_links(WorkerRegistry& registry);
void register_chat_links(WorkerRegistry& registry);
void register_communities(WorkerRegistry& registry);
void register_channel_look(WorkerRegistry& registry);
void register_boosts(WorkerRegistry& registry);
void register_calls(WorkerRegistry& registry);
