/*
 * Lists the picture cache and deletes from it. Trimming and purging both work on what
 * `img_list_dir` returns, so files of other kinds are neither counted nor deleted.
 */
#include "picture/cache_folders.h"

#include "platform/system/files.h"

#include <algorithm>

namespace {

bool is_cache_file(const FileInfo& file) {
    const auto has_extension = [&](std::string_view extension) {
        // The name must be longer than the extension: a file called just `.px` does not count.
        return file.name.size() > extension.size() && file.name.ends_with(extension);
    };
    return !file.is_folder && (has_extension(".px") || has_extension(".jpg") || has_extension(".part"));
}

} // namespace

std::vector<CacheFile> img_list_dir(std::string_view folder) {
    std::vector<CacheFile> files;
    for (const FileInfo& file : list_folder(folder)) {
        if (is_cache_file(file))
            files.push_back({std::string(folder) + '/' + file.name, file.size, file.modified});
    }
    return files;
}

void img_trim_disk_cache(uint64_t limit) {
    if (limit == 0)
        return;
    std::vector<CacheFile> files;
    uint64_t total = 0;
    for (const std::string_view folder : {avatars_folder, photos_folder}) {
        for (CacheFile& file : img_list_dir(folder)) {
            total += file.size;
            files.push_back(std::move(file));
        }
    }
    if (total <= limit)
        return;

    // Goes below the limit, so that the next download does not call for another trim at once. A
    // limit of 1000 gives 750.
    const uint64_t target = limit / 4 * 3;
    std::ranges::sort(files, {}, &CacheFile::date);
    for (const CacheFile& file : files) {
        if (total <= target)
            break;
        // A file that cannot be deleted still counts, and the next oldest goes instead.
        if (DeleteFile(file.path))
            total -= file.size;
    }
}

void img_purge_dir(std::string_view folder) {
    for (const CacheFile& file : img_list_dir(folder))
        DeleteFile(file.path);
}
