#include "gui/features/admin_log/catch_up.h"

#include <algorithm>
#include <vector>

int32_t gui_adminlog_new_actions(std::span<const CVChatMsg* const> present, std::span<const CVChatMsg* const> arrived,
                                 int32_t built) {
    std::vector<uint32_t> albums;
    for (const CVChatMsg* entry : present) {
        if (entry->album_key != 0)
            albums.push_back(entry->album_key);
    }
    int32_t repeated = 0;
    for (const CVChatMsg* entry : arrived) {
        if (entry->album_key == 0)
            continue;
        if (std::ranges::count(albums, entry->album_key) > 0)
            ++repeated;
        else
            albums.push_back(entry->album_key);
    }
    return std::max(built - repeated, 0);
}
