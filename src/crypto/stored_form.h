#pragma once

#include <cstdint>

/// How a file is to be read: as its first bytes tell, or as its writer knows it to be. A file that someone else wrote
/// may well begin like one sealed in parts.
enum class StoredForm : uint8_t { by_head, plain, sealed };
