#include "crypto/guarded_file.h"

#include "base/secret.h"
#include "platform/system/files.h"

namespace {

struct Paths {
    explicit Paths(std::string_view name)
        : main(name), part(main + ".part"), old(main + ".old"), copy(main + ".copy"), copy_part(copy + ".part"),
          set_aside(main + ".damaged"), copy_set_aside(copy + ".damaged") {}

    void delete_leftovers() const {
        DeleteFile(part);
        DeleteFile(old);
        DeleteFile(copy_part);
    }

    std::string main;
    std::string part;
    std::string old;
    std::string copy;
    std::string copy_part;
    std::string set_aside;
    std::string copy_set_aside;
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

bool write_main(const Paths& paths, ByteView contents) {
    if (!write_to_disk(paths.part, contents) || !move_part_into_place(paths)) {
        DeleteFile(paths.part);
        return false;
    }
    DeleteFile(paths.old);
    return true;
}

/// The second copy is written after the first is in place, so that at every moment one of them is whole. One that
/// cannot be written (a full disk) takes the older copy with it: that would say what the file no longer says, such as
/// a key without the PIN that now guards it. The next read writes it again.
void write_copy(const Paths& paths, ByteView contents) {
    if (!write_to_disk(paths.copy_part, contents) || !replace_file(paths.copy_part, paths.copy)) {
        DeleteFile(paths.copy_part);
        DeleteFile(paths.copy);
    }
}

struct Judged {
    FileVerdict verdict = FileVerdict::damaged;
    bool exists = false;
    SecretBytes contents;
};

Judged judge_file(std::string_view path, size_t size_max, const std::function<FileVerdict(ByteView)>& judge) {
    auto contents = read_file_start(path, size_max);
    if (!contents)
        return {IoErr() == IoError::not_found ? FileVerdict::damaged : FileVerdict::foreign,
                IoErr() != IoError::not_found};
    Judged judged{judge(*contents), true, SecretBytes(contents->begin(), contents->end())};
    wipe(*contents);
    return judged;
}

/// Keeps a damaged file for whoever wants to look at it, out of the way of the good one.
void set_aside(const Paths& paths, const std::string& path) {
    if (path == paths.main || path == paths.copy)
        replace_file(path, paths.set_aside);
    else
        DeleteFile(path);
}

} // namespace

bool guarded_file_write(std::string_view name, ByteView contents) {
    const Paths paths(name);
    if (!write_main(paths, contents))
        return false;
    write_copy(paths, contents);
    return true;
}

FileVerdict guarded_file_read(std::string_view name, size_t size_max, const std::function<FileVerdict(ByteView)>& judge,
                              const std::function<bool(ByteView)>& is_whole, bool* set_aside_all) {
    const Paths paths(name);
    if (set_aside_all)
        *set_aside_all = false;
    std::vector<std::string> damaged;
    for (const std::string& path : {paths.main, paths.part, paths.old, paths.copy}) {
        const Judged judged = judge_file(path, size_max, judge);
        if (judged.verdict == FileVerdict::damaged) {
            if (judged.exists)
                damaged.push_back(path);
            continue;
        }
        if (judged.verdict == FileVerdict::foreign)
            return FileVerdict::foreign;

        for (const std::string& bad : damaged)
            set_aside(paths, bad);
        if (path == paths.part || path == paths.old)
            replace_file(path, paths.main);
        else if (path == paths.copy)
            static_cast<void>(write_main(paths, judged.contents));
        paths.delete_leftovers();

        // Another copy that is whole may be the right one where the check cannot tell, as behind a PIN.
        const std::optional<Bytes> copy = read_file_start(paths.copy, size_max);
        const bool same = copy && equal_bytes(*copy, judged.contents);
        if (!same && (!copy || !is_whole || !is_whole(*copy))) {
            if (copy)
                set_aside(paths, paths.copy);
            write_copy(paths, judged.contents);
        }
        return FileVerdict::usable;
    }
    // Nothing serves. What is there stays for whoever can mend it, out of the way of the next write.
    bool any_set_aside = false;
    for (const std::string& bad : damaged) {
        if (bad == paths.main || bad == paths.copy)
            any_set_aside |= replace_file(bad, bad == paths.main ? paths.set_aside : paths.copy_set_aside);
    }
    paths.delete_leftovers();
    if (set_aside_all)
        *set_aside_all = any_set_aside;
    return FileVerdict::damaged;
}

std::optional<Bytes> guarded_file_second_copy(std::string_view name, size_t size_max) {
    return read_file_start(Paths(name).copy, size_max);
}

bool guarded_file_exists(std::string_view name) {
    const Paths paths(name);
    for (const std::string& path : {paths.main, paths.part, paths.old, paths.copy}) {
        if (file_exists(path))
            return true;
    }
    return false;
}

void guarded_file_delete(std::string_view name, bool keep_set_aside) {
    const Paths paths(name);
    paths.delete_leftovers();
    DeleteFile(paths.copy);
    if (!keep_set_aside) {
        DeleteFile(paths.set_aside);
        DeleteFile(paths.copy_set_aside);
    }
    DeleteFile(paths.main);
}
