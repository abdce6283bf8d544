#pragma once

// How the heap hands out large blocks, set once at the start of a program that paints.

#include <cstddef>

/// The largest block that the heap takes from its arena, and the free top that it keeps before giving pages back.
constexpr size_t largest_heap_block = 8 << 20;

/// Pictures and bitmaps of a few megabytes come and go, on several threads. By default each gets fresh pages from the
/// system, and touching those takes longer than painting them: such blocks are taken from one arena and reused.
/// Call it before any thread starts.
void reuse_large_blocks();
