#pragma once

// A small file that must survive a crash at any moment. It is written as NAME.part; the previous one steps aside as
// NAME.old until the new one has taken its place.

#include "base/bytes.h"

#include <functional>

/// After a failure the previous file is in place.
[[nodiscard]] bool guarded_file_write(std::string_view name, ByteView contents);

enum class FileVerdict {
    usable,
    damaged, ///< Or missing. The next copy is tried.
    foreign, ///< It cannot be read or is not ours to judge, so nothing on disk may be changed.
};

/// Offers `judge` the first `size_max` bytes of the file, then of its copies, newest first, until one is not damaged.
/// A usable one becomes the file, and only then are the others deleted.
FileVerdict guarded_file_read(std::string_view name, size_t size_max,
                              const std::function<FileVerdict(ByteView)>& judge);

void guarded_file_delete(std::string_view name);
