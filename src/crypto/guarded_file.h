#pragma once

// A small file that must survive a crash at any moment, and one damaged copy. It is written as NAME.part; the previous
// one steps aside as NAME.old until the new one has taken its place. Then the same is written to NAME.copy. A copy that
// fails its check is set aside as NAME.damaged, and the good one takes its place. When none is usable, the file goes
// aside as NAME.damaged and its second copy as NAME.copy.damaged, so that nothing written later takes their place.

#include "base/bytes.h"

#include <functional>

/// After a failure the previous file is in place.
[[nodiscard]] bool guarded_file_write(std::string_view name, ByteView contents);

enum class FileVerdict {
    usable,
    damaged, ///< Or missing. The next copy is tried.
    foreign, ///< It cannot be read or is not ours to judge, so nothing on disk may be changed.
};

/// Offers `judge` the first `size_max` bytes of the file, then of what an interrupted write left, then of the second
/// copy, until one is not damaged. A usable one becomes the file and the second copy, and only then are the others
/// deleted or set aside.
/// `is_whole` tells, without a side effect, whether a second copy that differs from the usable one may stay; without
/// it, such a copy is replaced.
/// `set_aside`, when given, learns whether every copy on disk was damaged and has been set aside.
FileVerdict guarded_file_read(std::string_view name, size_t size_max, const std::function<FileVerdict(ByteView)>& judge,
                              const std::function<bool(ByteView)>& is_whole = {}, bool* set_aside = nullptr);

/// The second copy as it is on disk.
std::optional<Bytes> guarded_file_second_copy(std::string_view name, size_t size_max);

/// Whether any copy is on disk, usable or not.
bool guarded_file_exists(std::string_view name);

/// With `keep_set_aside`, the copies that were set aside as damaged stay for whoever wants to look at them.
void guarded_file_delete(std::string_view name, bool keep_set_aside = false);
