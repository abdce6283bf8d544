#include "crypto/guarded_file.h"

#include "base/secret.h"
#include "platform/system/files.h"

namespace {

struct Paths {
    explicit Paths(std::string_view name) : main(name), part(main + ".part"), old(main + ".old") {}

    void delete_copies() const {
        DeleteFile(part);
        DeleteFile(old);
    }

    std::string main;
    std::string part;
    std::string old;
};

bool write_to_disk(std::string_view path, ByteView contents) {
    auto file = Open(path, MODE_NEWFILE);
    return file && file->write(contents) && file->sync();
}

bool move_part_into_place(const Paths& paths) {
    const bool stepped_aside = replace_file(paths.main, paths.old);
    if (Rename(paths.part, paths.main))
        return true;
    if (stepped_aside)
        Rename(paths.old, paths.main);
    return false;
}

FileVerdict judge_file(std::string_view path, size_t size_max, const std::function<FileVerdict(ByteView)>& judge) {
    auto contents = read_file_start(path, size_max);
    if (!contents)
        return IoErr() == IoError::not_found ? FileVerdict::damaged : FileVerdict::foreign;
    const FileVerdict verdict = judge(*contents);
    wipe(*contents);
    return verdict;
}

} // namespace

bool guarded_file_write(std::string_view name, ByteView contents) {
    const Paths paths(name);
    if (!write_to_disk(paths.part, contents) || !move_part_into_place(paths)) {
        DeleteFile(paths.part);
        return false;
    }
    DeleteFile(paths.old);
    return true;
}

FileVerdict guarded_file_read(std::string_view name, size_t size_max,
                              const std::function<FileVerdict(ByteView)>& judge) {
    const Paths paths(name);
    for (const std::string& path : {paths.main, paths.part, paths.old}) {
        const FileVerdict verdict = judge_file(path, size_max, judge);
        if (verdict == FileVerdict::damaged)
            continue;
        if (verdict == FileVerdict::usable && (path == paths.main || replace_file(path, paths.main)))
            paths.delete_copies();
        return verdict;
    }
    return FileVerdict::damaged;
}

void guarded_file_delete(std::string_view name) {
    const Paths paths(name);
    paths.delete_copies();
    DeleteFile(paths.main);
}
