#pragma once

#include <mutex>

/// A lock that its holder may take again.
using SignalSemaphore = std::recursive_mutex;

/// Holds a semaphore until the scope ends: `const ObtainSemaphore held(cache.semaphore);`
using ObtainSemaphore = std::lock_guard<SignalSemaphore>;
