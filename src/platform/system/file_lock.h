#pragma once

// A claim on a file that other processes see: an advisory lock that lasts until it is given up or the process ends,
// however it ends. The file also says something to those who find it held.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class FileLock {
public:
    /// None when another holder has it, or the file cannot be made. A program path.
    static std::unique_ptr<FileLock> claim(std::string_view path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    /// Replaces what the file says.
    bool say(std::string_view text);

private:
    explicit FileLock(int descriptor) : m_descriptor(descriptor) {}
    int m_descriptor;
};

/// What the file of a lock says; none when it cannot be read.
std::optional<std::string> file_lock_says(std::string_view path);
