#pragma once

// Pictures that the disk could not take, held in memory for the run. Each has a program path of its own, under
// `memory_pictures_volume`, which the readers of picture files (`img_read_file` and those built on it) read as they
// read a file; nothing on disk ever has such a path. Any thread. Together they hold at most
// `memory_pictures_limit` bytes: a new one makes room by letting go of those used least recently, whose readers then
// find nothing, as for a file that went, and fetch them again.

#include "base/bytes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view memory_pictures_volume = "MEMORY:";
/// As much as the decoded pixels of the shown pictures may take.
inline constexpr size_t memory_pictures_limit = size_t{16} << 20;

bool img_is_memory_path(std::string_view path);

/// Holds `contents` as `path`, in place of what it held there. False for a path outside the volume, or contents
/// larger than the limit.
bool img_memory_keep(std::string_view path, ByteView contents);

/// What is held as `path`, which counts as a use; nothing when it is not held.
std::optional<Bytes> img_memory_read(std::string_view path);
bool img_memory_holds(std::string_view path);

void img_memory_drop(std::string_view path);
void img_memory_drop_all();

/// The bytes held, for tests.
size_t img_memory_size();
