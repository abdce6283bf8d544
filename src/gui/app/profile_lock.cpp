#include "gui/app/profile_lock.h"

#include "platform/system/file_lock.h"
#include "platform/system/paths.h"

#include <memory>

namespace {

constexpr std::string_view lock_file = "running.lock";

struct {
    std::string data_folder; ///< The profile whose lock is held.
    std::unique_ptr<FileLock> lock;
} state;

} // namespace

bool profile_claim() {
    const std::string data_folder = host_path("");
    if (state.lock && state.data_folder == data_folder)
        return true;
    std::unique_ptr<FileLock> lock = FileLock::claim(lock_file);
    if (!lock)
        return false;
    // It is kept while the process lives: a program that starts again in this process finds it its own.
    state.data_folder = data_folder;
    state.lock = std::move(lock);
    return true;
}

void profile_name_port(std::string_view port) {
    if (state.lock)
        state.lock->say(port);
}

std::string profile_holder_port() {
    return file_lock_says(lock_file).value_or("");
}
