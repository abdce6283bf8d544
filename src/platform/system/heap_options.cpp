/*
 * Sets three glibc allocator limits for the whole process.
 */
#include "platform/system/heap_options.h"

#include <malloc.h>

void reuse_large_blocks() {
    mallopt(M_ARENA_MAX, heap_arenas);
    // Setting these thresholds also stops glibc from adjusting them as the program runs.
    mallopt(M_MMAP_THRESHOLD, largest_heap_block);
    mallopt(M_TRIM_THRESHOLD, largest_heap_block);
}
