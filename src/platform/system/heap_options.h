#pragma once

// How the heap hands out large blocks, set once at the start of a program that paints.

#include <cstddef>

/// The largest block that the heap takes from its arena, and the free top that it keeps before giving pages back.
constexpr size_t largest_heap_block = 8 << 20;

/// The arenas that the threads share. Each holds its own free blocks, so that fewer keep less memory; but the threads
/// of one arena take turns, and at the start the GUI thread, the worker and the threads that read and draw ahead all
/// allocate at once. With one arena the GUI thread waited on its lock a hundred times or more before its chat list
/// showed (2 to 4 ms in all); with two, a third as often, and the memory of a session stays the same.
constexpr int heap_arenas = 2;

/// Pictures and bitmaps of a few megabytes come and go, on several threads. By default each gets fresh pages from the
/// system, and touching those takes longer than painting them: such blocks are taken from the arenas and reused.
/// Call it before any thread starts.
void reuse_large_blocks();
