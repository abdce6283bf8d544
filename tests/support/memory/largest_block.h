#pragma once

// The largest block of memory that some work asks for, on any thread: a picture's pixels, for one, are a single
// block. A program that links this takes its memory through it.

#include <cstddef>
#include <functional>

/// Runs `work`, and returns the largest block that the program asked for meanwhile.
size_t largest_block_during(const std::function<void()>& work);
