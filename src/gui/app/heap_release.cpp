#include "gui/app/heap_release.h"

#include <malloc.h>

namespace {

/// Left at the top of the heap for what comes next.
constexpr size_t kept_at_top = size_t{1} << 20;

HeapWatch watch;

size_t heap_free() {
    return mallinfo2().fordblks;
}

} // namespace

void heap_start_is_over() {
    malloc_trim(kept_at_top);
    watch.start(heap_free());
}

void app_release_free_heap() {
    if (watch.freed_enough(heap_free()))
        malloc_trim(kept_at_top);
}
