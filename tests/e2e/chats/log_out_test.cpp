// Logging out leaves nothing of the account in the profile.

#include "e2e/chats/chats_test.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "platform/host/keys.h"
#include "platform/system/environment.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

class LogOutTest : public ChatsTest {
protected:
    /// Every file under the profile's data, by its path there.
    static std::set<std::string> data_files() {
        const std::filesystem::path data = std::filesystem::path(GetVar("CORVALEN_HOME").value()) / "data";
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
            if (!entry.is_directory())
                files.insert(std::filesystem::relative(entry.path(), data).string());
        }
        return files;
    }

    static bool has_file_in(std::string_view folder) {
        return std::ranges::any_of(data_files(), [&](const std::string& file) { return file.starts_with(folder); });
    }
};

/// The photos seen, the voice message heard, the avatars and the login all go; what stays belongs to no account.
TEST_F(LogOutTest, LeavesNothingOfTheAccountBehind) {
    log_in();
    open_chat("Maya Lindqvist", "The view from the jetty last night");
    for (const MessageRecord& record : gui_msglist_get(gui_current_chat())->records) {
        if (record->flags.has(MessageFlag::voice))
            main_window().chat_view->set(MUIA_ChatView_PlayVoice, record->doc_key);
    }
    wait_until([] { return has_file_in("photos/") && has_file_in("voice/") && has_file_in("avatars/"); },
               "the photos, the voice message and the avatars on disk");

    meanwhile([&] { press_key(RAWKEY_RETURN); });
    app_return_id(RID_LOG_OUT);
    wait_until([&] { return times_started() > 1 && shows("Start Messaging"); }, "the welcome page");
    await_worker();

    // The key that seals the profile's files, the service's prime groups, the icon sizes, the font files, the glyphs of
    // each font size, the emoji pictures and the shape masks that the next start makes ready ahead, and the new session
    // that has no login yet. The wallpaper's scaled copies follow the look, not the account.
    const std::set<std::string> of_no_account = {"dh_groups.bin",  "dh_groups.bin.copy", "emoji_sizes.txt",
                                                 "font_files.txt", "glyph_sizes.txt",    "icon_sizes.txt",
                                                 "key.bin",        "key.bin.copy",       "running.lock",
                                                 "session.bin",    "session.bin.copy",   "shape_masks.txt"};
    std::vector<std::string> left;
    std::ranges::set_difference(data_files(), of_no_account, std::back_inserter(left));
    std::erase_if(left, [](const std::string& file) { return file.starts_with("wallpapers/"); });
    EXPECT_THAT(left, testing::IsEmpty());
}

} // namespace
