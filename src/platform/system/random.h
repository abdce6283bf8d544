#pragma once

// Random bytes from the system's generator.

#include "base/bytes.h"

/// Fills `bytes` from the kernel's generator, which a cryptographic library would seed from itself. It blocks only
/// until the system has gathered enough entropy once after booting. False when the system gives none.
bool system_random(ByteSpan bytes);
