#pragma once

// The two folders into which the worker downloads pictures.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view avatars_folder = "avatars";
inline constexpr std::string_view photos_folder = "photos";

struct CacheFile {
    std::string path;
    uint64_t size = 0;
    int64_t date = 0; ///< Seconds; only for comparing.
};

/// The folder's pictures, pixel files and unfinished downloads.
std::vector<CacheFile> img_list_dir(std::string_view folder);

/// When both folders together hold more than `limit` bytes, deletes the oldest files until three quarters of that
/// remain. 0 means no limit.
void img_trim_disk_cache(uint64_t limit);

/// Deletes all that `img_list_dir` lists.
void img_purge_dir(std::string_view folder);
