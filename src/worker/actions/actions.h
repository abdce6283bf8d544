#pragma once

// What is done to chats and messages that exist.

class WorkerRegistry;

void register_chat_actions(WorkerRegistry& registry);
void register_reactions(WorkerRegistry& registry);
void register_moderation(WorkerRegistry& registry);
void register_bots(WorkerRegistry& registry);
void register_translation(WorkerRegistry& registry);
