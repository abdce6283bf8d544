// Desktop notifications of new messages, at the headless desktop's notification service.
#include "e2e/chats/chats_test.h"
#include "gui/app/worker_link.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shell/shell.h"
#include "platform/desktop/mui/application.h"
#include "platform/system/files.h"

namespace {

using Shown = host::FakeNotifier::Shown;

// Tests start logged in with notifications turned on. The fake service keeps what it was given in
// one list, and a notification's id is its place there counted from one, so id 1 is found at index
// 0.
class DesktopNotificationsTest : public ChatsTest {
protected:
    void SetUp() override {
        store_setting("notify", "1");
        log_in();
    }

    // The live list, whose entries change when a notification closes. A copy of an entry keeps the
    // state of the moment it was taken, so whether one is still open has to be read here again.
    const std::vector<Shown>& shown() { return desktop().notifications.shown; }

    /// Sam writes while the user is in another program.
    const Shown& sam_writes(std::string_view text) {
        // Waiting for the list to grow past its old size keeps an earlier notification from being
        // taken for the new one. The reference given back points into the list, so callers copy
        // what they still need when more arrives.
        const size_t before = shown().size();
        desktop().deactivate();
        server.world()->send_text(sam, robin, text);
        await([&] { return shown().size() > before; });
        return shown().back();
    }
};

TEST_F(DesktopNotificationsTest, TheTextArrivesAsPlainDataAndAClickOpensTheChat) {
    // Quotes, markup, a shell substitution and something like an argument in one text: the body
    // has to equal it character for character, so escaping or stripping would show.
    const std::string text = "Say \"hi\" <b>$(touch x)</b> TITLE=evil & end";
    const Shown notification = sam_writes(text);
    EXPECT_EQ(notification.notification.title, "Sam Okafor");
    EXPECT_EQ(notification.notification.body, text);
    EXPECT_THAT(notification.notification.image_path, testing::EndsWith(".png"));
    EXPECT_TRUE(notification.notification.silent);
    EXPECT_TRUE(notification.open);

    // Iconified first, so that the checks below prove that the click brought the window back.
    mui::application().set(MUIA_Application_Iconified, true);
    ASSERT_TRUE(desktop().notifications.user_clicks(notification.id));
    await([&] { return gui_current_row() && gui_current_row()->title == "Sam Okafor"; });
    await([&] { return !shown()[notification.id - 1].open; });
    EXPECT_FALSE(mui::application().get(MUIA_Application_Iconified));
    EXPECT_TRUE(is_active(main_window().win_main));
}

/// Emoji go by their short names, which the service may show as pictures again; one without a name is left out.
TEST_F(DesktopNotificationsTest, AnEmojiWithoutAShortNameIsLeftOut) {
    EXPECT_EQ(sam_writes("Summit \xF0\x9F\x98\x80 at ten").notification.body, "Summit \xF0\x9F\x98\x80 at ten");
    // The emoji's four bytes go and the space on either side stays, hence the two spaces.
    EXPECT_EQ(sam_writes("Take your \xF0\x9F\xA7\xBF along").notification.body, "Take your  along");
}

TEST_F(DesktopNotificationsTest, WhileLockedNothingIsRevealed) {
    gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::set, "1234");
    await_worker();
    const Shown before = sam_writes("Meet me at the north gate");
    EXPECT_TRUE(shown()[before.id - 1].open);
    // Locking takes back what is on the desktop.
    gui_lock_now();
    // Read without waiting: the notification has to be closed by the time the lock call returns.
    EXPECT_FALSE(shown()[before.id - 1].open);

    const Shown notification = sam_writes("The code is 4711");
    EXPECT_EQ(notification.notification.title, "Corvalen");
    EXPECT_EQ(notification.notification.body, "You have a new message");
    EXPECT_EQ(notification.notification.image_path, "");

    mui::application().set(MUIA_Application_Iconified, true);
    ASSERT_TRUE(desktop().notifications.user_clicks(notification.id));
    await([&] { return !mui::application().get(MUIA_Application_Iconified); });
    EXPECT_TRUE(gui_is_locked());
    // No current row at all is fine here; the click just must not open the chat behind the lock.
    EXPECT_FALSE(gui_current_row() && gui_current_row()->title == "Sam Okafor");
}

/// The avatar with its badge is drawn once, and again only when the avatar changes.
TEST_F(DesktopNotificationsTest, TheBadgedAvatarIsMadeOncePerAvatar) {
    const std::string picture = sam_writes("One").notification.image_path;
    ASSERT_THAT(picture, testing::EndsWith(".png"));
    const std::optional<Bytes> made = read_file(picture, SIZE_MAX);
    ASSERT_TRUE(made && !made->empty());
    // A mark in place of the picture: had the second notification drawn it again, these bytes
    // would be gone.
    ASSERT_TRUE(write_file(picture, bytes_of("kept")));
    EXPECT_EQ(sam_writes("Two").notification.image_path, picture);
    EXPECT_EQ(read_file(picture, SIZE_MAX), to_bytes(bytes_of("kept")));

    DeleteFile(picture); // as when the temporary files are cleared
    EXPECT_EQ(sam_writes("Three").notification.image_path, picture);
    EXPECT_EQ(read_file(picture, SIZE_MAX), made);
}

TEST_F(DesktopNotificationsTest, WithoutAServiceTheLogSaysSoOnce) {
    desktop().has_notifier = false;
    desktop().deactivate();
    server.world()->send_text(sam, robin, "One");
    server.world()->send_text(sam, robin, "Two");
    await([&] { return log_text().find("Benachrichtigungsdienst") != std::string::npos; });
    await_worker();
    const std::string log = log_text();
    // Both searches agree when the word stands there once. They would also agree on npos, which
    // the wait above rules out.
    EXPECT_EQ(log.find("Benachrichtigungsdienst"), log.rfind("Benachrichtigungsdienst"));
    // Nor is a picture made for a notification that nobody shows.
    for (const FileInfo& file : list_folder("T:"))
        EXPECT_FALSE(file.name.starts_with("Corvalen_nt_")) << file.name;
}

} // namespace
