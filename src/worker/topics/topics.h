#pragma once

// The chats within chats: forum topics, comment threads and saved sub-chats.

class WorkerRegistry;

void register_topic_list(WorkerRegistry& registry);
void register_topic_opening(WorkerRegistry& registry);
void register_topic_actions(WorkerRegistry& registry);
void register_comments(WorkerRegistry& registry);
void register_saved_subchats(WorkerRegistry& registry);
