#pragma once

// Answers the GUI's requests for avatars and photos from the cache folders, fetching what they lack.

class WorkerRegistry;

void register_picture_cache(WorkerRegistry& registry);

/// Deletes the pictures that the disk could not take and that are kept in memory for the run instead.
void worker_drop_memory_pictures();
