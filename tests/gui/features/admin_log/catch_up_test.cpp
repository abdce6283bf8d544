/*
 * Checks how gui_adminlog_new_actions counts new log entries when several of them belong to one
 * album. A table gives the album keys of the entries present and of those that arrived, with the
 * number of actions built; Entries turns the keys into owned messages and lends them out as
 * pointers.
 */
#include "gui/features/admin_log/catch_up.h"

#include <gmock/gmock.h>

namespace {

/// Log entries by the album of their message: 0 for an action's line or a message outside an album.
class Entries {
public:
    Entries(std::initializer_list<uint32_t> albums) {
        for (const uint32_t album : albums) {
            auto entry = wk_hist_chatmsg_new_text(0, 0, 0, {}, "", "entry");
            entry->album_key = album;
            m_owned.push_back(std::move(entry));
        }
    }

    std::vector<const CVChatMsg*> pointers() const {
        std::vector<const CVChatMsg*> pointers;
        for (const auto& entry : m_owned)
            pointers.push_back(entry.get());
        return pointers;
    }

private:
    std::vector<std::unique_ptr<CVChatMsg>> m_owned;
};

TEST(LogCatchUp, AnAlbumCountsOnceAsNew) {
    struct Case {
        const char* what;
        Entries present;
        Entries arrived;
        int32_t built;
        int32_t expected;
    };
    // In the fourth case the 4 built actions are album 8 twice, a lone message and album 9. The
    // repeat of 8 is taken off, which leaves 3 new ones.
    const Case cases[] = {
        {"two actions, each a line and its deleted message", {}, {0, 0, 0, 0}, 2, 2},
        {"three deletions of one album", {}, {0, 7, 0, 7, 0, 7}, 3, 1},
        {"the rest of an album counted before", {0, 7}, {0, 7, 0, 7}, 2, 0},
        {"two albums and a lone message", {0, 7}, {0, 8, 0, 8, 0, 0, 0, 9}, 4, 3},
        {"nothing built", {0, 7}, {}, 0, 0},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(gui_adminlog_new_actions(each.present.pointers(), each.arrived.pointers(), each.built), each.expected)
            << each.what;
    }
}

} // namespace
