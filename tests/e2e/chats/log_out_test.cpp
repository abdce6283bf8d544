// Logging out leaves nothing of the account in the profile.

#include "crypto/guarded_file.h"
#include "e2e/chats/chats_test.h"
#include "gui/app/worker_link.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "platform/host/keys.h"
#include "platform/system/environment.h"
#include "platform/system/files.h"
#include "worker/outbox/outbox.h"
#include "worker/protocol/login.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

class LogOutTest : public ChatsTest {
protected:
    /// What each start finds of the list of emoji as it begins, which it makes ready ahead.
    void extend_program(Registry& app) override {
        app.on_start(Rank::any, [this] { emoji_found_at_start.push_back(lines_of("emoji_sizes.txt")); });
    }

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

    /// The lines of a list that a start leaves for the next; none while there is no list.
    static std::set<std::string> lines_of(std::string_view list) {
        std::set<std::string> lines;
        const auto text = read_file(list, 1 << 20);
        for (std::string_view rest = text ? text_of(*text) : std::string_view(); !rest.empty();) {
            const size_t end = std::min(rest.find('\n'), rest.size());
            lines.emplace(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        return lines;
    }

    std::vector<std::set<std::string>> emoji_found_at_start;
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

    // The emoji that the chats showed are in the list for the next start.
    wait_until([] { return !lines_of("emoji_sizes.txt").empty(); }, "the emoji of the chats in their list");
    const std::set<std::string> emoji_of_the_chats = lines_of("emoji_sizes.txt");

    meanwhile([&] { press_key(RAWKEY_RETURN); });
    app_return_id(RID_LOG_OUT);
    wait_until([&] { return times_started() > 1 && shows("Start Messaging"); }, "the welcome page");
    await_worker();
    // The start after it finds none of them to make ready ahead.
    ASSERT_GE(emoji_found_at_start.size(), 2U);
    std::vector<std::string> kept_emoji;
    std::ranges::set_intersection(emoji_found_at_start.back(), emoji_of_the_chats, std::back_inserter(kept_emoji));
    EXPECT_THAT(kept_emoji, testing::IsEmpty());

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

/// A log-out that the service never answers still deletes the login here, and says that its session may still be
/// active at the service.
TEST_F(LogOutTest, ALogOutWithoutAnAnswerSaysTheSessionMayStayActive) {
    std::string told;
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    meanwhile_when([&] { return shows("Telegram did not answer"); },
                   [&] {
                       told = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    server.mishandle_next("auth.logOut", localdc::Mishap::ignore);
    app_return_id(RID_LOG_OUT);
    wait_until([&] { return times_started() > 1 && shows("Start Messaging"); }, "the welcome page");
    EXPECT_THAT(told, testing::HasSubstr("active sessions"));
    EXPECT_FALSE(file_exists("outbox.bin") || file_exists("drafts.bin"));
}

/// A message that waits to be sent is named in the log-out's question, which then keeps it unless the user chooses to
/// log out anyway. Such a log-out without the service drops it with the login.
TEST_F(LogOutTest, AMessageThatWaitsGoesOnlyWhenTheUserSaysSo) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await_worker();
    type("offline before logout\n");
    wait_until([] { return guarded_file_exists(outbox_file); }, "the message in the outbox");
    await_worker();

    std::string asked;
    meanwhile_when([&] { return shows("not sent yet"); },
                   [&] {
                       asked = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    app_return_id(RID_LOG_OUT);
    wait_until([&] { return !asked.empty(); }, "the question");
    await_worker();
    EXPECT_THAT(asked, testing::HasSubstr("Are you sure you want to log out?"));
    EXPECT_THAT(asked, testing::HasSubstr("1 message is not sent yet. Logging out now drops it."));
    EXPECT_EQ(times_started(), 1);
    EXPECT_TRUE(guarded_file_exists(outbox_file));
    EXPECT_TRUE(file_exists("session.bin"));
    EXPECT_TRUE(view_shows("offline before logout"));

    std::string told;
    meanwhile_when([&] { return shows("not sent yet"); }, [&] { click("Log Out Anyway"); });
    meanwhile_when([&] { return shows("Telegram did not answer"); },
                   [&] {
                       told = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    app_return_id(RID_LOG_OUT);
    wait_until([&] { return times_started() > 1 && shows("Start Messaging"); }, "the welcome page");
    EXPECT_THAT(told, testing::HasSubstr("active sessions"));
    EXPECT_FALSE(guarded_file_exists(outbox_file));
    EXPECT_FALSE(file_exists("session.bin"));
}

/// A message sent after the question was asked is asked about before the log-out drops it.
TEST_F(LogOutTest, AMessageThatCameToWaitMeanwhileIsAskedAbout) {
    open_chat("Sam Okafor", "Do you still have my head torch?");
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await_worker();
    std::string asked;
    meanwhile([&] {
        // Between the question and the log-out, as a script or a quick hand could.
        gui_send_cmd1(WCMD_SEND_MESSAGE, gui_current_chat(), "sent while asked");
        press_key(RAWKEY_RETURN);
    });
    meanwhile_when([&] { return shows("not sent yet"); },
                   [&] {
                       asked = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    app_return_id(RID_LOG_OUT);
    wait_until([&] { return !asked.empty(); }, "the question about the message");
    await_worker();
    EXPECT_THAT(asked, testing::HasSubstr("1 message is not sent yet"));
    EXPECT_EQ(times_started(), 1);
    EXPECT_TRUE(guarded_file_exists(outbox_file));
    EXPECT_TRUE(server.requests("auth.logOut").empty());
}

/// While the service holds its answer, the main window says that the log-out waits for it.
TEST_F(LogOutTest, TheMainWindowWaitsForTheLogOut) {
    server.mishandle_next("auth.logOut", localdc::Mishap::hold_answer);
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    app_return_id(RID_LOG_OUT);
    await_request("auth.logOut");
    wait_until([&] { return std::ranges::count(window_titles(), "Corvalen - waiting for Telegram...") > 0; },
               "the waiting title");
    server.release_answers();
    wait_until([&] { return times_started() > 1 && shows("Start Messaging"); }, "the welcome page");
}

/// The start after a log-out that the service did not answer has no login, and shows the welcome page also while the
/// service stays away; once it is back, the login goes through from there.
TEST_F(LogOutTest, TheStartAfterALogOutWithoutTheServiceShowsTheWelcomePage) {
    server.faults()->refuse_connections = true;
    server.drop_connections();
    await_worker();
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    meanwhile_when([&] { return shows("Telegram did not answer"); }, [&] { press_key(RAWKEY_RETURN); });
    app_return_id(RID_LOG_OUT);
    wait_until([&] { return times_started() > 1 && shows("Start Messaging"); }, "the welcome page");
    await_worker();
    EXPECT_TRUE(shows("Start Messaging"));
    EXPECT_FALSE(list_shows("Connecting to Telegram"));

    // The page connects again as the user goes on; a first try that meets what is left of the refused connections
    // may fail, which the page tells, and the user goes on again.
    server.faults()->refuse_connections = false;
    click("Start Messaging");
    await_worker();
    wait_until([&] { return shows("Log in using phone number"); }, "the page of the QR code");
    click("Log in using phone number");
    wait_until([&] { return shows("Your Phone Number"); }, "the page of the phone number");
    await_worker();
    type("5550100\n");
    await_no_text("Your Phone Number");
    type("22222");
    wait_until([&] { return list_shows("Maya Lindqvist"); }, "the chats after a new login");
}

/// A full disk that keeps the key file from losing its passcode at a log-out is told, with what it leaves: nothing of
/// the account, and a passcode that the next start asks for, where a log-out starts without one once there is room.
TEST_F(LogOutTest, APasscodeThatAFullDiskKeepsAtALogOutIsTold) {
    log_in();
    gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::set, "1234");
    await_worker();
    std::string told;
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    meanwhile_when([&] { return shows("The local passcode could not be removed"); },
                   [&] {
                       told = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    {
        const FullDisk full("");
        app_return_id(RID_LOG_OUT);
        wait_until([&] { return !told.empty(); }, "the box about the passcode");
    }
    EXPECT_THAT(told, testing::HasSubstr("There is no space left on the disk."));
    EXPECT_THAT(told, testing::HasSubstr("the next start asks for it again"));
    wait_until([&] { return times_started() > 1 && shows("Enter your local passcode"); }, "the lock page");
    EXPECT_FALSE(file_exists("outbox.bin") || file_exists("drafts.bin"));

    // The lock page's log-out, which replaces the key, says the same while the disk is full, and the page stays.
    told.clear();
    meanwhile([&] { press_key(RAWKEY_RETURN); });
    meanwhile_when([&] { return shows("The local passcode could not be removed"); },
                   [&] {
                       told = box_text();
                       press_key(RAWKEY_RETURN);
                   });
    {
        const FullDisk full("");
        click("Log out");
        wait_until([&] { return !told.empty(); }, "the box about the passcode");
    }
    EXPECT_THAT(told, testing::HasSubstr("There is no space left on the disk."));
    EXPECT_TRUE(shows("Enter your local passcode"));

    meanwhile([&] { press_key(RAWKEY_RETURN); });
    click("Log out");
    wait_until([&] { return shows("Start Messaging"); }, "the welcome page");
}

} // namespace
