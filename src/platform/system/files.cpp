/*
 * Does file and folder work through Linux system calls on the host paths that host_path makes from
 * program paths. A failed host call leaves its reason in a per-thread variable for IoErr; success
 * does not reset it, so it is worth reading only after a failure. Open hands out a File that owns
 * its descriptor, and reading, writing and copying whole files are built on it. Two aids for tests
 * run through the code: a hook called ahead of certain steps, and a list of folders that writes,
 * reservations and new folders treat as full.
 */
#include "platform/system/files.h"

#include "platform/system/paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr mode_t private_file = 0600;
constexpr mode_t private_folder = 0700;

thread_local IoError last_error = IoError::none;

/// The folders of the living `FullDisk`s.
struct FullFolders {
    // Changed under the lock but read without it, so that with no FullDisk alive a check costs one
    // atomic load.
    std::atomic<int> count = 0;
    std::mutex lock;
    std::vector<std::string> folders;
};

FullFolders full_folders;

std::atomic<FileStepHook> step_hook = nullptr;

void before(FileStep step) {
    // Loaded once, so that the test for null and the call see the same pointer even if another
    // thread changes the hook.
    if (const FileStepHook hook = step_hook.load(std::memory_order_relaxed))
        hook(step);
}

bool is_on_full_disk(std::string_view host) {
    if (full_folders.count == 0)
        return false;
    const std::scoped_lock lock(full_folders.lock);
    return std::ranges::any_of(full_folders.folders, [&](const std::string& folder) {
        // The prefix must end at a whole path component: "/tmp/a" covers "/tmp/a" and "/tmp/a/b"
        // but not "/tmp/ab".
        return host.starts_with(folder) && (host.size() == folder.size() || host[folder.size()] == '/');
    });
}

bool descriptor_is_on_full_disk(int descriptor) {
    if (full_folders.count == 0)
        return false;
    std::error_code error;
    // The kernel's link for the descriptor gives the file's present path, so a file renamed since
    // it was opened is judged by where it is now. If the link cannot be read, the file counts as
    // not on a full disk.
    const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error);
    return !error && is_on_full_disk(path.native());
}

IoError error_from_host(int number) {
    switch (number) {
    case ENOENT:
    case ENOTDIR:
        return IoError::not_found;
    case EEXIST:
    case ENOTEMPTY:
        return IoError::exists;
    case EACCES:
    case EPERM:
    case EROFS:
        return IoError::denied;
    case ENOSPC:
    case EDQUOT:
        return IoError::disk_full;
    default:
        return IoError::other;
    }
}

/// Takes the result of a host call, and notes why it failed.
bool succeeded(ssize_t result) {
    // errno belongs to the call whose result was passed in, so nothing that may change it should
    // come between the two. Zero is a success, which lets File::read see the end of a file.
    if (result < 0)
        last_error = error_from_host(errno);
    return result >= 0;
}

// The result converts to any empty optional, so a caller can note the reason and return in one
// statement.
std::nullopt_t fail_with(IoError error) {
    last_error = error;
    return std::nullopt;
}

int host_flags(OpenMode mode) {
    switch (mode) {
    case MODE_NEWFILE:
        return O_RDWR | O_CREAT | O_TRUNC;
    case MODE_READWRITE:
        return O_RDWR | O_CREAT;
    case MODE_APPEND:
        return O_WRONLY | O_CREAT | O_APPEND;
    case MODE_EXCLUSIVE:
        // O_EXCL makes the check for a taken name and the creation one step, so of two processes
        // only one gets the file.
        return O_RDWR | O_CREAT | O_EXCL;
    default:
        return O_RDONLY;
    }
}

// Makes parents first by recursion: for "/a/b/c" with only "/a" there, the call for c asks for b,
// b finds a, and then b and c are made in turn.
bool make_host_folders(const std::filesystem::path& folder) {
    std::error_code ignored;
    if (is_directory(folder, ignored))
        return true;
    // The root has no relative part, which ends the recursion.
    if (folder.has_relative_path() && !make_host_folders(folder.parent_path()))
        return false;
    if (is_on_full_disk(folder.native())) {
        last_error = IoError::disk_full;
        return false;
    }
    // When another process makes the folder after the first check, mkdir fails, and the second
    // look still counts that as success.
    return succeeded(mkdir(folder.c_str(), private_folder)) || is_directory(folder, ignored);
}

enum class Durability { whenever, synced };

bool write_whole(std::string_view path, ByteView contents, Durability durability) {
    std::optional<File> file = Open(path, MODE_NEWFILE);
    if (!file)
        return false;
    if (file->write(contents) && (durability == Durability::whenever || file->sync()))
        return true;
    // A plain unlink leaves last_error alone, so IoErr still tells why the write or sync failed.
    unlink(host_path(path).c_str());
    return false;
}

} // namespace

IoError IoErr() {
    return last_error;
}

// The source is left with -1, which its destructor does not close; each descriptor so has one
// owner.
File::File(File&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

File& File::operator=(File&& other) noexcept {
    // The descriptor held until now passes to `other` and is closed when that object is destroyed.
    std::swap(m_descriptor, other.m_descriptor);
    return *this;
}

File::~File() {
    if (m_descriptor >= 0)
        close(m_descriptor);
}

std::optional<size_t> File::read(ByteSpan buffer) {
    size_t filled = 0;
    while (filled < buffer.size()) {
        // A read may return less than was asked, so the loop goes on until the buffer is full or a
        // read gives 0. A 10-byte file and a 16-byte buffer give 10, then 0, and the result is 10.
        // The macro repeats a call that a signal interrupted.
        const ssize_t count = TEMP_FAILURE_RETRY(::read(m_descriptor, &buffer[filled], buffer.size() - filled));
        if (!succeeded(count))
            return std::nullopt;
        if (count == 0)
            break;
        filled += count;
    }
    return filled;
}

bool File::write(ByteView bytes) {
    if (!bytes.empty() && descriptor_is_on_full_disk(m_descriptor)) {
        last_error = IoError::disk_full;
        return false;
    }
    while (!bytes.empty()) {
        before(FileStep::write);
        const ssize_t count = TEMP_FAILURE_RETRY(::write(m_descriptor, bytes.data(), bytes.size()));
        if (!succeeded(count))
            return false;
        // The system may take only part: if 60 of 100 bytes went out, the next round offers the
        // last 40. The hook runs before each round.
        bytes = bytes.subspan(count);
    }
    return true;
}

bool File::seek(uint64_t position) {
    return succeeded(lseek(m_descriptor, static_cast<off_t>(position), SEEK_SET));
}

std::optional<uint64_t> File::size() const {
    struct stat status {};
    return succeeded(fstat(m_descriptor, &status)) ? std::optional<uint64_t>(status.st_size) : std::nullopt;
}

bool File::reserve(uint64_t size) {
    if (size != 0 && descriptor_is_on_full_disk(m_descriptor)) {
        last_error = IoError::disk_full;
        return false;
    }
    return succeeded(fallocate(m_descriptor, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)));
}

bool File::sync() {
    before(FileStep::sync);
    return succeeded(fsync(m_descriptor));
}

std::optional<File> Open(std::string_view path, OpenMode mode) {
    if (mode != MODE_OLDFILE)
        before(FileStep::open_for_writing);
    // Without O_NONBLOCK, opening a pipe would hang before it could be refused.
    const int descriptor = open(host_path(path).c_str(), host_flags(mode) | O_CLOEXEC | O_NONBLOCK, private_file);
    if (!succeeded(descriptor))
        return std::nullopt;
    // The object owns the descriptor from here on, so refusing the file below closes it too.
    File file(descriptor);
    // Folders, pipes and devices can be opened for reading as well; only regular files are let
    // through.
    if (struct stat status{}; fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return fail_with(IoError::other);
    return file;
}

std::optional<FileInfo> Examine(std::string_view path) {
    struct stat status {};
    // stat follows symbolic links: a link is described by its target, and a dangling one counts as
    // not found.
    if (!succeeded(stat(host_path(path).c_str(), &status)))
        return std::nullopt;
    return FileInfo{.name = std::string(FilePart(path)),
                    .is_folder = S_ISDIR(status.st_mode),
                    .is_executable = S_ISREG(status.st_mode) && (status.st_mode & S_IXUSR) != 0,
                    .size = static_cast<uint64_t>(status.st_size),
                    .modified = status.st_mtime,
                    .links = static_cast<uint32_t>(status.st_nlink)};
}

bool file_exists(std::string_view path) {
    // Folders count too, not files alone.
    return Examine(path).has_value();
}

std::vector<FileInfo> list_folder(std::string_view path) {
    std::vector<FileInfo> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(host_path(path), error), end; entry != end; entry.increment(error)) {
        // An entry that vanished since it was listed, or a dangling link, is left out instead of
        // failing the whole list.
        if (auto info = Examine(program_path(entry->path().native())))
            entries.push_back(std::move(*info));
    }
    // An error turns the iterator into the end iterator, which stops the loop, so the reason is
    // noted after it.
    if (error)
        last_error = error_from_host(error.value());
    std::ranges::sort(entries, {}, &FileInfo::name);
    return entries;
}

std::vector<std::string> folder_names(std::string_view path) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(host_path(path), error), end; entry != end; entry.increment(error))
        names.push_back(program_path(entry->path().filename().native()));
    if (error)
        last_error = error_from_host(error.value());
    std::ranges::sort(names);
    return names;
}

bool CreateDir(std::string_view path) {
    return make_host_folders(host_path(path));
}

bool DeleteFile(std::string_view path) {
    before(FileStep::remove);
    // std::remove unlinks a file and removes a folder with rmdir; a folder that still has entries
    // gives `IoError::exists`.
    return succeeded(std::remove(host_path(path).c_str()));
}

bool Rename(std::string_view from, std::string_view to) {
    before(FileStep::rename);
    const std::string source = host_path(from);
    const std::string target = host_path(to);
    // The flag makes the kernel check for a taken name and rename in one step, which a separate
    // check beforehand could not do.
    const int result = renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    // Only EINVAL leads on to the fallback. There link fails when the target exists, so nothing is
    // replaced either; between the two calls the file has both names.
    if (result == 0 || errno != EINVAL)
        return succeeded(result);
    // Some network file systems do not know the flag.
    return succeeded(link(source.c_str(), target.c_str())) && succeeded(unlink(source.c_str()));
}

bool link_file(std::string_view from, std::string_view to) {
    return succeeded(link(host_path(from).c_str(), host_path(to).c_str()));
}

bool copy_file(std::string_view from, std::string_view to) {
    constexpr size_t chunk_size = 1 << 16;
    std::optional<File> source = Open(from, MODE_OLDFILE);
    if (!source)
        return false;
    // Opened after the source, so that a source that cannot be opened leaves no empty target
    // behind.
    std::optional<File> target = Open(to, MODE_EXCLUSIVE);
    if (!target)
        return false;
    Bytes chunk(chunk_size);
    bool whole = true;
    while (whole) {
        // A file of 150,000 bytes comes as 65,536, 65,536 and 18,928 bytes, and then the count 0
        // ends the loop.
        const std::optional<size_t> count = source->read(chunk);
        if (!count) {
            whole = false;
        } else if (*count == 0) {
            break;
        } else {
            whole = target->write(ByteView(chunk).first(*count));
        }
    }
    if (whole && target->sync())
        return true;
    // DeleteFile may fail and note a reason of its own, so the copy's reason is kept and put back.
    const IoError error = IoErr();
    DeleteFile(to);
    fail_with(error);
    return false;
}

bool replace_file(std::string_view from, std::string_view to) {
    before(FileStep::rename);
    return succeeded(std::rename(host_path(from).c_str(), host_path(to).c_str()));
}

bool SetFileDate(std::string_view path, int64_t unix_seconds) {
    const timespec read_and_written[] = {{unix_seconds, 0}, {unix_seconds, 0}};
    return succeeded(utimensat(AT_FDCWD, host_path(path).c_str(), read_and_written, 0));
}

std::optional<Bytes> read_file(std::string_view path, size_t limit) {
    const auto info = Examine(path);
    // When Examine fails, the open in read_file_start is left to report it. A file that grows
    // after this check is cut at `limit`.
    if (info && info->size > limit)
        return fail_with(IoError::too_large);
    return read_file_start(path, limit);
}

std::optional<Bytes> read_file_start(std::string_view path, size_t limit) {
    std::optional<File> file = Open(path, MODE_OLDFILE);
    const auto size = file ? file->size() : std::nullopt;
    if (!size)
        return std::nullopt;
    Bytes contents(std::min<uint64_t>(*size, limit));
    const auto count = file->read(contents);
    if (!count)
        return std::nullopt;
    // The file may have shrunk since its size was taken; only the bytes that were read stay.
    contents.resize(*count);
    return contents;
}

bool write_file(std::string_view path, ByteView contents) {
    return write_whole(path, contents, Durability::whenever);
}

bool write_file_atomically(std::string_view path, ByteView contents) {
    // In the same folder, hence on the same file system, as a rename cannot cross to another.
    const std::string beside = std::string(path) + ".new";
    // Synced before the rename, so that `path` does not come to name contents that are not on the
    // disk yet.
    if (!write_whole(beside, contents, Durability::synced))
        return false;
    if (replace_file(beside, path))
        return true;
    unlink(host_path(beside).c_str());
    return false;
}

void set_file_step_hook(FileStepHook hook) {
    step_hook.store(hook, std::memory_order_relaxed);
}

FullDisk::FullDisk(std::string_view folder) {
    std::error_code ignored;
    // Links are resolved because the paths read from /proc have none; the weak form also accepts a
    // folder that does not exist yet.
    m_folder = std::filesystem::weakly_canonical(host_path(folder), ignored).native();
    while (m_folder.size() > 1 && m_folder.ends_with('/'))
        m_folder.pop_back();
    const std::scoped_lock lock(full_folders.lock);
    full_folders.folders.push_back(m_folder);
    ++full_folders.count;
}

FullDisk::~FullDisk() {
    const std::scoped_lock lock(full_folders.lock);
    // Erases one entry only, so a folder named by two FullDisks stays full until both are gone.
    full_folders.folders.erase(std::ranges::find(full_folders.folders, m_folder));
    --full_folders.count;
}
