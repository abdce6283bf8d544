#pragma once

#include "base/bytes.h"

/// Unpacks one gzip member; nothing when it is broken or holds more than `capacity` bytes. Check sums are not checked.
std::optional<Bytes> mtp_gunzip(ByteView member, size_t capacity);
