#pragma once

// Downloads that can be taken up again. Data gathers in "TARGET.tmp", and "TARGET.tmp.meta" says where it is from, so
// that it is continued only from the same source.

#include "base/fixed_text.h"
#include "platform/system/files.h"

/// An empty text or a size of 0 is unknown, and matches anything.
struct ResumeInfo {
    FixedText<64> host;
    FixedText<1024> path;
    uint32_t size = 0;
    FixedText<16> modified;
};

struct PartialFile {
    File file; ///< positioned at its end
    uint64_t offset = 0;
};

/// Continues the partial file when its description matches `source` (or no source is given), else starts anew.
std::optional<PartialFile> resume_begin(std::string_view target, const std::optional<ResumeInfo>& source);

/// Closes the partial file and makes it the target.
bool resume_finish(std::optional<PartialFile>& partial, std::string_view target);

/// Closes it and leaves it for a later `resume_begin`.
void resume_close(std::optional<PartialFile>& partial);

bool resume_meta_matches(std::string_view target, const ResumeInfo& source);
bool resume_write_meta(std::string_view target, const ResumeInfo& source);
bool resume_update_meta(std::string_view target, const std::optional<ResumeInfo>& source);
void resume_delete_meta(std::string_view target);

std::optional<PartialFile> resume_open_partial(std::string_view target);
std::optional<PartialFile> resume_create_partial(std::string_view target);

/// Deletes the description too.
void resume_delete_partial(std::string_view target);
