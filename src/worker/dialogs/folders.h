#pragma once

class WorkerRegistry;

/// Loads the folders and posts them, and then the rows of those of their chats that the chat list has not brought.
void wk_dlg_get_filters();

void register_folders(WorkerRegistry& registry);
