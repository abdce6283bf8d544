/*
 * Keeps a partial download and its description side by side, so that an interrupted transfer goes
 * on only from a matching source. A transfer starts with resume_begin and ends either with
 * resume_close, which leaves both files on disk, or with resume_finish, which moves the data into
 * place. Between runs the two files hold all the state, found again by the target's name.
 */
#include "core/resume.h"

#include "base/ascii.h"
#include "base/format.h"

namespace {

constexpr size_t longest_target = 250;
// The longest description written is well below this: 64 + 1024 + 10 + 16 bytes of values and 24
// of labels and line ends make 1138.
constexpr size_t largest_meta_file = 1535;

bool is_usable(std::string_view target) {
    return !target.empty() && target.size() <= longest_target;
}

std::string partial_path(std::string_view target) {
    return std::string(target) + ".tmp";
}

std::string meta_path(std::string_view target) {
    return std::string(target) + ".tmp.meta";
}

// The value starts after the first "=", so "path=/a?b=c" gives "/a?b=c". Unknown lines are
// skipped, and a size that is no number becomes 0, which is unknown.
ResumeInfo parse_meta(std::string_view file) {
    ResumeInfo info;
    for (const std::string_view line : split(file, '\n')) {
        const std::string_view value = line.substr(line.find('=') + 1);
        if (line.starts_with("host="))
            info.host = value;
        else if (line.starts_with("path="))
            info.path = value;
        else if (line.starts_with("size="))
            info.size = parse_integer<uint32_t>(value).value_or(0);
        else if (line.starts_with("mdtm="))
            info.modified = value;
    }
    return info;
}

// A size of 0 agrees with 5000, but 4000 does not.
template <typename Field>
bool agree(const Field& a, const Field& b) {
    return a == Field{} || b == Field{} || a == b;
}

} // namespace

// The check comes before opening, because resume_open_partial continues whatever file it finds.
// Without a source, nothing is checked and an existing description stays as it is.
std::optional<PartialFile> resume_begin(std::string_view target, const std::optional<ResumeInfo>& source) {
    if (source && !resume_meta_matches(target, *source))
        resume_delete_partial(target);
    std::optional<PartialFile> partial = resume_open_partial(target);
    if (partial)
        resume_update_meta(target, source);
    return partial;
}

// Data is synced before the rename, so that a failed write cannot replace the target. An empty
// `partial` counts as synced, which lets a file closed earlier be finished. The description goes
// last: after a failure it is still there to resume by.
bool resume_finish(std::optional<PartialFile>& partial, std::string_view target) {
    const bool synced = !partial || partial->file.sync();
    resume_close(partial);
    if (!synced || !is_usable(target) || !replace_file(partial_path(target), target))
        return false;
    resume_delete_meta(target);
    return true;
}

void resume_close(std::optional<PartialFile>& partial) {
    partial.reset();
}

// A missing or empty description is a mismatch, even if the source is wholly unknown.
bool resume_meta_matches(std::string_view target, const ResumeInfo& source) {
    const auto file = is_usable(target) ? read_file_start(meta_path(target), largest_meta_file) : std::nullopt;
    if (!file || file->empty())
        return false;
    const ResumeInfo stored = parse_meta(text_of(*file));
    return agree(stored.host, source.host) && agree(stored.path, source.path) && agree(stored.size, source.size)
           && agree(stored.modified, source.modified);
}

bool resume_write_meta(std::string_view target, const ResumeInfo& source) {
    const std::string file =
        format_text("host=%s\npath=%s\nsize=%lu\nmdtm=%s\n", source.host, source.path, source.size, source.modified);
    return is_usable(target) && write_file(meta_path(target), bytes_of(file));
}

bool resume_update_meta(std::string_view target, const std::optional<ResumeInfo>& source) {
    return source && resume_write_meta(target, *source);
}

void resume_delete_meta(std::string_view target) {
    if (is_usable(target))
        DeleteFile(meta_path(target));
}

// The offset is the size found: 4096 bytes on disk continue at 4096. If opening, measuring or
// seeking fails, a new file starts at 0.
std::optional<PartialFile> resume_open_partial(std::string_view target) {
    std::optional<File> file = is_usable(target) ? Open(partial_path(target), MODE_READWRITE) : std::nullopt;
    const std::optional<uint64_t> size = file ? file->size() : std::nullopt;
    if (!size || !file->seek(*size))
        return resume_create_partial(target);
    return PartialFile{std::move(*file), *size};
}

std::optional<PartialFile> resume_create_partial(std::string_view target) {
    std::optional<File> file = is_usable(target) ? Open(partial_path(target), MODE_NEWFILE) : std::nullopt;
    return file ? std::optional(PartialFile{std::move(*file)}) : std::nullopt;
}

void resume_delete_partial(std::string_view target) {
    if (is_usable(target))
        DeleteFile(partial_path(target));
    resume_delete_meta(target);
}
