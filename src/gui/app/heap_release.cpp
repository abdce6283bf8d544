#include "gui/app/heap_release.h"

#include "gui/draw/draw_buffer.h"

#include <algorithm>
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

bool app_heap_waits_for_pause() {
    watch.reused(draw_buffers_let_go());
    return watch.worth_a_pause(heap_free());
}

void app_release_in_pause() {
    const size_t free = heap_free();
    malloc_trim(0); // nothing is being built now: all of it
    watch.released(std::min(free, heap_free()));
}
