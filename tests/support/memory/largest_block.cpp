/*
 * Replaces the global `new` and `delete` operators, so that each ordinary allocation passes
 * through `allocate`, which notes the greatest size while a measurement runs. The two atomics are
 * shared by the whole program: measurements must not overlap, and blocks that other threads ask
 * for meanwhile count too.
 */
#include "support/memory/largest_block.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> watching = false;
std::atomic<size_t> largest_block = 0;

void* allocate(size_t size) {
    if (watching.load(std::memory_order_relaxed)) {
        size_t largest = largest_block.load(std::memory_order_relaxed);
        // A failed exchange loads the current value into `largest`, and the comparison runs again.
        // With 300 noted and 500 asked for, another thread may store 800 first: the loop then ends
        // and 800 stays.
        while (size > largest && !largest_block.compare_exchange_weak(largest, size, std::memory_order_relaxed))
            ;
    }
    // `malloc(0)` may return null, which the throwing `new` would take for lack of memory.
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

size_t largest_block_during(const std::function<void()>& work) {
    largest_block = 0;
    watching = true;
    work();
    watching = false;
    return largest_block;
}

// Every block that is not aligned beyond the usual comes from `allocate`, and goes back to the same heap.
void* operator new(size_t size) {
    void* block = allocate(size);
    return block ? block : throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
