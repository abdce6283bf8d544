#include "gui/app/ahead_list.h"

#include "base/ascii.h"
#include "base/bytes.h"
#include "platform/system/files.h"

#include <map>
#include <mutex>

namespace {

/// Of one run. The lists are read on the threads that make things ready while the desktop starts, and written on the
/// GUI's.
struct State {
    bool dropped = false;
    /// What each list holds on disk, as far as this run knows.
    std::map<std::string, std::string, std::less<>> on_disk;
    /// Deleted by a drop: written again whatever `on_disk` says.
    std::vector<std::string> deleted;
};

std::mutex state_lock;
State state;

} // namespace

std::string ahead_read_list(std::string_view name, size_t largest) {
    const std::optional<Bytes> file = read_file(name, largest);
    std::string text = file ? std::string(text_of(*file)) : std::string();
    const std::scoped_lock locked(state_lock);
    state.on_disk.insert_or_assign(std::string(name), text);
    return text;
}

void ahead_store_list(std::string_view name, std::string text) {
    const std::scoped_lock locked(state_lock);
    if (state.dropped)
        return;
    const bool deleted = std::ranges::find(state.deleted, name) != state.deleted.end();
    const auto known = state.on_disk.find(name);
    const bool is_on_disk = known != state.on_disk.end() ? known->second == text : text.empty();
    if ((!is_on_disk || deleted) && write_file_atomically(name, bytes_of(text))) {
        state.on_disk.insert_or_assign(std::string(name), std::move(text));
        std::erase(state.deleted, name);
    }
}

void ahead_drop_lists() {
    const std::scoped_lock locked(state_lock);
    state.dropped = true;
    for (const std::string_view name : ahead_lists) {
        DeleteFile(name);
        if (std::ranges::find(state.deleted, name) == state.deleted.end())
            state.deleted.emplace_back(name);
    }
}

void ahead_keep_lists() {
    const std::scoped_lock locked(state_lock);
    state.dropped = false;
}

void ahead_forget_lists() {
    const std::scoped_lock locked(state_lock);
    state = {};
}
