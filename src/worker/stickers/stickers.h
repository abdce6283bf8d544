#pragma once

class WorkerRegistry;

/// The sets and GIFs of the picker.
void register_stickers(WorkerRegistry& registry);
/// The sets and emoji statuses that a group or channel may choose.
void register_chat_stickers(WorkerRegistry& registry);
