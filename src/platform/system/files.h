#pragma once

// Files and folders by program path (see paths.h). New folders are 0700 and new files 0600.

#include "base/bytes.h"

#include <memory>

enum class IoError { none, not_found, exists, denied, disk_full, too_large, other };

/// Why this thread's last failed call of this header failed.
IoError IoErr();

enum OpenMode {
    MODE_OLDFILE,   ///< for reading
    MODE_NEWFILE,   ///< created, or emptied
    MODE_READWRITE, ///< created, or kept as it is
    MODE_APPEND,    ///< the same, with every write going to the end
    MODE_EXCLUSIVE, ///< created; `IoError::exists` when the name is taken
};

/// An open regular file, closed with the object.
class File {
public:
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    /// Fills `buffer`, or as much of it as the file has left; returns the count.
    std::optional<size_t> read(ByteSpan buffer);
    bool read_exactly(ByteSpan buffer) { return read(buffer) == buffer.size(); }

    /// True when every byte was written.
    bool write(ByteView bytes);
    bool write(std::string_view text) { return write(bytes_of(text)); }

    bool seek(uint64_t position);
    std::optional<uint64_t> size() const;

    /// Sets aside room on the disk for the file to grow to `size` bytes, so that writes up to there need not look for
    /// it; the file's size stays as it is. False when there is no room, or the file system cannot.
    bool reserve(uint64_t size);

    /// Returns once the contents are on the disk.
    bool sync();

private:
    friend std::optional<File> Open(std::string_view path, OpenMode mode);
    explicit File(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor;
};

std::optional<File> Open(std::string_view path, OpenMode mode);

struct FileInfo {
    std::string name;
    bool is_folder = false;
    bool is_executable = false;
    uint64_t size = 0;
    int64_t modified = 0; ///< seconds since 1970, UTC
    uint32_t links = 1;   ///< names of the same file; `Examine` only
};

std::optional<FileInfo> Examine(std::string_view path);
bool file_exists(std::string_view path);

/// A folder's entries by name; none when it cannot be read.
std::vector<FileInfo> list_folder(std::string_view path);
/// The names alone of a folder's entries, sorted, with nothing read of the entries themselves; none when it cannot be
/// read.
std::vector<std::string> folder_names(std::string_view path);

/// True when the folder exists afterwards. Missing parents are made too.
bool CreateDir(std::string_view path);

/// Deletes a file or an empty folder.
bool DeleteFile(std::string_view path);

/// Never replaces: `IoError::exists` when `to` is taken.
bool Rename(std::string_view from, std::string_view to);

/// A second name for the file at `from`, on the same file system; never replaces.
bool link_file(std::string_view from, std::string_view to);

/// A copy of the file at `from` as the new file `to`, synced; never replaces, and a copy that could not be made whole
/// is deleted.
bool copy_file(std::string_view from, std::string_view to);

/// Renames over `to` in one step.
bool replace_file(std::string_view from, std::string_view to);

bool SetFileDate(std::string_view path, int64_t unix_seconds);

/// The whole file; `IoError::too_large` beyond `limit` bytes.
std::optional<Bytes> read_file(std::string_view path, size_t limit);

/// The first `limit` bytes, or all of a shorter file.
std::optional<Bytes> read_file_start(std::string_view path, size_t limit);

/// Creates or replaces a file; one that could not be written whole is deleted.
bool write_file(std::string_view path, ByteView contents);

/// Writes beside `path`, syncs and renames, so that a crash leaves the old file or the new one.
bool write_file_atomically(std::string_view path, ByteView contents);

/// The steps by which files change on disk.
enum class FileStep { open_for_writing, write, sync, rename, remove };
/// For tests: runs before each such step, in the thread that takes it, so that a test can end the process there as a
/// kill would. Null takes it away.
using FileStepHook = void (*)(FileStep);
void set_file_step_hook(FileStepHook hook);

/// While it lives, the folder is on a full disk: writes to files in it, and new folders in it, fail with
/// `IoError::disk_full`. For tests, in any thread.
class FullDisk {
public:
    explicit FullDisk(std::string_view folder);
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk();

private:
    std::string m_folder; ///< host spelling
};
