#include "gui/app/ahead_list.h"

#include "base/ascii.h"
#include "base/bytes.h"
#include "platform/system/files.h"

namespace {

struct {
    bool dropped = false;
    /// Deleted by a drop: written again whatever `stored` says.
    std::vector<std::string> deleted;
} state;

} // namespace

std::string ahead_read_list(std::string_view name, size_t largest) {
    const std::optional<Bytes> file = read_file(name, largest);
    return file ? std::string(text_of(*file)) : std::string();
}

void ahead_store_list(std::string_view name, std::string text, std::string& stored) {
    if (state.dropped)
        return;
    const bool deleted = std::ranges::find(state.deleted, name) != state.deleted.end();
    if ((text != stored || deleted) && write_file_atomically(name, bytes_of(text))) {
        stored = std::move(text);
        std::erase(state.deleted, name);
    }
}

void ahead_drop_lists() {
    state.dropped = true;
    for (const std::string_view name : ahead_lists) {
        DeleteFile(name);
        if (std::ranges::find(state.deleted, name) == state.deleted.end())
            state.deleted.emplace_back(name);
    }
}

void ahead_keep_lists() {
    state.dropped = false;
}
