// What the desktop shows of the chats while the program is locked: outside the lock page, nothing.

#include "e2e/chats/chats_test.h"
#include "gui/app/preferences.h"
#include "gui/app/worker_link.h"
#include "gui/chat/common/meta_tooltip.h"
#include "gui/draw/glyph_button.h"
#include "gui/draw/wallpaper.h"
#include "gui/session/account/account.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shell/shell.h"
#include "picture/jpeg_encoder.h"
#include "platform/desktop/clipboard.h"
#include "platform/host/keys.h"
#include "platform/system/clock.h"
#include "platform/system/environment.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

namespace {

class LockedTest : public ChatsTest {
protected:
    void SetUp() override {
        store_setting("notify", "1");
        log_in();
        gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::set, "1234");
        await([] { return gui_passcode_set(); });
        await_worker();
    }

    void open_maya() { open_chat("Maya Lindqvist", "The view from the jetty last night"); }

    void unlock() {
        type("1234");
        press_key(RAWKEY_RETURN);
        await([] { return !gui_is_locked(); });
        await_worker();
    }

    static constexpr std::string_view buns = "Wouldn't miss it. I'll bring the cinnamon buns!";
};

TEST_F(LockedTest, WhatTheProgramPutOnTheClipboardGoesAtTheLock) {
    open_maya();
    pick_from_menu(message_with("cinnamon buns"), "Copy Text");
    ASSERT_EQ(clipboard_read_text(), buns);
    gui_lock_now();
    EXPECT_EQ(clipboard_read_text(), "");
    EXPECT_FALSE(clipboard_has_picture());

    // What another program put there after it is that program's, and stays.
    unlock();
    open_maya();
    pick_from_menu(message_with("cinnamon buns"), "Copy Text");
    desktop().set_clipboard_text("a shopping list");
    gui_lock_now();
    EXPECT_EQ(clipboard_read_text(), "a shopping list");
}

/// The program goes on beside a message's menu: a message that comes shows in the view with the menu open. The idle
/// lock comes on time with the menu open and closes it as if it had been dismissed.
TEST_F(LockedTest, TheIdleLockComesWithAMessagesMenuOpenAndClosesIt) {
    open_maya();
    constexpr std::string_view text = "Found it under the back seat";
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // For what a fault would hold back for good: true once it holds, or once the test has waited far too long.
    const auto or_late = [deadline](bool ready) { return ready || std::chrono::steady_clock::now() > deadline; };
    bool was_open = false, came = false;
    meanwhile([&] {
        was_open = shows("Copy Text");
        server.world()->send_text(peer("Maya Lindqvist"), robin, text);
    });
    meanwhile_when([&] { return or_late(view_shows(text)); },
                   [&] {
                       came = view_shows(text) && shows("Copy Text");
                       screenshot("menu_open_message_came");
                       clock().advance(3'700s); // past the hour that the program may stay untouched
                   });
    right_click(message_with("cinnamon buns")); // returns once the menu has closed
    EXPECT_TRUE(was_open);
    EXPECT_TRUE(came) << "the message shows in the view while the menu is open";
    EXPECT_TRUE(gui_is_locked());
    EXPECT_FALSE(shows("Copy Text"));
    EXPECT_FALSE(shows("cinnamon buns"));
    screenshot("locked_from_menu");
    unlock();
    EXPECT_TRUE(view_shows(text));
}

/// The same beside the desktop's file dialog: the program goes on while it is open, and the lock closes it as if it had
/// been cancelled, so that nothing is sent.
TEST_F(LockedTest, TheIdleLockComesWithTheFileChooserOpenAndCancelsIt) {
    open_maya();
    constexpr std::string_view text = "Found it under the back seat";
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    const auto or_late = [deadline](bool ready) { return ready || std::chrono::steady_clock::now() > deadline; };
    write_file("RAM:notes.txt", bytes_of("notes"));
    desktop().hold_file_dialog = true;
    bool came = false, open_meanwhile = false;
    meanwhile([&] { click("File"); });
    meanwhile_when([&] { return or_late(desktop().file_dialog_is_open()); },
                   [&] { server.world()->send_text(peer("Maya Lindqvist"), robin, text); });
    meanwhile_when([&] { return or_late(view_shows(text)); },
                   [&] {
                       came = view_shows(text);
                       open_meanwhile = desktop().file_dialog_is_open();
                       clock().advance(3'700s);
                   });
    click(main_window().attach_button); // returns once the dialog has closed
    EXPECT_TRUE(came) << "the message shows in the view while the file dialog is open";
    EXPECT_TRUE(open_meanwhile);
    EXPECT_FALSE(desktop().file_dialog_is_open());
    EXPECT_TRUE(gui_is_locked());
    EXPECT_THAT(window_titles(), testing::ElementsAre("Corvalen"));
    EXPECT_FALSE(shows("cinnamon buns"));
    unlock();
    EXPECT_TRUE(view_shows(text));
}

TEST_F(LockedTest, ATooltipOverAMessageGoesAtTheLock) {
    open_maya();
    // The time of a message tells its date, as the avatar in a group tells the sender's name.
    hover(locate_in(main_window().chat_view, "11:51").box.center());
    advance(std::chrono::seconds(1));
    ASSERT_TRUE(meta_tooltip_is_open());
    gui_lock_now();
    EXPECT_FALSE(meta_tooltip_is_open());
}

TEST_F(LockedTest, ANotificationTellsNothingOfTheChatWhileLocked) {
    const auto notify = [&](std::string_view text) {
        const size_t shown = desktop().notifications.shown.size();
        server.world()->send_text(sam, robin, text);
        await([&] { return desktop().notifications.shown.size() > shown; });
        return desktop().notifications.shown.back();
    };
    desktop().deactivate();
    const auto before = notify("Are you there?");
    ASSERT_EQ(before.notification.title, "Sam Okafor");

    // The one that told of the chat goes with the lock, and the next tells only that there is a message.
    gui_lock_now();
    EXPECT_FALSE(desktop().notifications.shown.back().open);
    const auto locked = notify("The key is under the mat");
    EXPECT_EQ(locked.notification.title, "Corvalen");
    EXPECT_EQ(locked.notification.body, "You have a new message");
    EXPECT_EQ(locked.notification.image_path, "");
    EXPECT_FALSE(shows("under the mat"));
}

TEST_F(LockedTest, AVoiceMessageIsNotHeardBehindTheLock) {
    desktop().pcm_stream_path = GetVar("CORVALEN_HOME").value() + "/voice.pcm";
    clock().set_pace(ManualClock::Pace::frozen);
    open_maya();
    const auto voice = []() -> const CVChatMsg& {
        for (const MessageRecord& record : gui_msglist_get(gui_current_chat())->records) {
            if (record->flags.has(MessageFlag::voice))
                return *record;
        }
        throw std::runtime_error("no voice message");
    };
    main_window().chat_view->set(MUIA_ChatView_PlayVoice, voice().doc_key);
    await([&] {
        advance(std::chrono::milliseconds(100));
        return voice().playback_state == PlaybackState::playing;
    });
    gui_lock_now();
    await([&] {
        advance(std::chrono::milliseconds(100));
        return voice().playback_state != PlaybackState::playing;
    });
    EXPECT_EQ(voice().playback_state, PlaybackState::paused);
}

/// A background that the user chose is one of the user's pictures: under a passcode no scaled copy of it is kept in
/// the profile. The built-in one may be.
TEST_F(LockedTest, ABackgroundOfTheUsersOwnIsNotKeptScaledUnderAPasscode) {
    const auto copies = [] { return list_folder("wallpapers").size(); };
    gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::remove, "");
    await([] { return !gui_passcode_set(); });
    ASSERT_TRUE(jpeg_write_file("RAM:meadow.jpg", ArgbImage(300, 200, opaque(0x5A8F3C)), 90));
    gui_prefs_store("backgroundfile", "RAM:meadow.jpg");
    gui_prefs_store("background", "2");
    ASSERT_TRUE(gui_apply_background());
    open_maya();
    img_wallpaper_size_settled();
    await([&] { return copies() > 0; });

    gui_send_cmd1(WCMD_LOCAL_PASSCODE, PinOp::set, "1234");
    await([] { return gui_passcode_set(); });
    EXPECT_EQ(copies(), 0U);
    resize_window({900, 700});
    open_chat("Sam Okafor", "put it in the car");
    img_wallpaper_size_settled();
    EXPECT_EQ(copies(), 0U);
}

} // namespace
