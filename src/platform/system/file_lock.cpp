#include "platform/system/file_lock.h"

#include "platform/system/paths.h"

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

/// What a lock's file may say.
constexpr size_t longest_text = 4096;

} // namespace

std::unique_ptr<FileLock> FileLock::claim(std::string_view path) {
    // Not handed to the programs that this one starts, nor to the one that it turns into when it starts again.
    const int descriptor = open(host_path(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return nullptr;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<FileLock>(new FileLock(descriptor));
}

FileLock::~FileLock() {
    close(m_descriptor);
}

bool FileLock::say(std::string_view text) {
    // A start usually finds what the last one in the profile left, and emptying a file on disk takes a while.
    std::string said(text.size() + 1, '\0');
    if (pread(m_descriptor, said.data(), said.size(), 0) == static_cast<ssize_t>(text.size())
        && std::string_view(said).substr(0, text.size()) == text)
        return true;
    return ftruncate(m_descriptor, 0) == 0
           && pwrite(m_descriptor, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

std::optional<std::string> file_lock_says(std::string_view path) {
    const int descriptor = open(host_path(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return std::nullopt;
    std::string text(longest_text, '\0');
    const ssize_t got = pread(descriptor, text.data(), text.size(), 0);
    close(descriptor);
    if (got < 0)
        return std::nullopt;
    text.resize(static_cast<size_t>(got));
    return text;
}
