#pragma once

// Answers the GUI's requests for avatars and photos from the cache folders, fetching what they lack.

class WorkerRegistry;

void register_picture_cache(WorkerRegistry& registry);
