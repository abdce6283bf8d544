/*
 * Walks the welcome message window of a group from the chat down to what the local service has
 * stored. open_welcome gets there by clicks and fills the button list that the accessors index, so
 * it has to run before either of them is called. The test then sends a text with an emoji and a
 * photo with a caption, and waits for the request and the worker each time before it reads the
 * server's world.
 */
#include "e2e/chats/chats_test.h"
#include "gui/draw/glyph_button.h"
#include "gui/features/group_settings/settings_page.h"
#include "picture/jpeg_encoder.h"
#include "platform/system/paths.h"

namespace {

using localdc::Json;

/// The buttons below `object`, in the order of the window.
void glyphs_in(const mui::Area* object, std::vector<const GlyphButton*>& found) {
    if (const auto* button = dynamic_cast<const GlyphButton*>(object))
        found.push_back(button);
    // Not an else: an object that is both a button and a group is listed and then searched too, a
    // parent before its children. A null pointer fails both casts and adds nothing.
    if (const auto* group = dynamic_cast<const mui::Group*>(object)) {
        for (const auto& child : group->children())
            glyphs_in(child.get(), found);
    }
}

class WelcomeTest : public ChatsTest {
protected:
    void open_welcome() {
        open_chat("Weekend Hikers", "cake at the top");
        await([&] { return shows_in(main_window().info_list, "Manage"); });
        click(locate_in(main_window().info_list, "Manage").box.center());
        await_text("Group name");
        click("Welcome message");
        await_text("Create a Welcome Message");
        glyphs_in(gui_welcome_window()->root(), buttons);
        // The accessors index without a check of their own, so the count is pinned here: 0 is
        // attach, 1 is emoji.
        ASSERT_EQ(buttons.size(), 3u) << "attach, emoji and send";
    }

    Json welcome_messages() {
        // The list is returned by value, so it has to be fetched anew after each message.
        auto world = server.world();
        return world->chats.at(world->named("Weekend Hikers")).settings.value("welcome", Json::array());
    }

    const GlyphButton* attach_button() const { return buttons[0]; }
    const GlyphButton* emoji_button() const { return buttons[1]; }

    std::vector<const GlyphButton*> buttons;
};

TEST_F(WelcomeTest, AnEmojiGoesIntoTheTextAndAFileBecomesAMessage) {
    choose_menu("Dark Theme");
    open_welcome();
    type("Hello ");
    // The first emoji of the picker sits under the left end of its search field.
    meanwhile([&] {
        screenshot("dark_welcome_emoji");
        const Rect search = locate("Search emoji").box;
        click(Point{search.x - 16, search.bottom() + 28});
    });
    // Both steps are queued before the click that opens the picker; this one leaves it after the
    // emoji has been clicked.
    meanwhile([&] { press_key(RAWKEY_ESC); });
    click(emoji_button());
    type("\n");
    await_request("ephemeral.sendMessage");
    await_worker();
    ASSERT_EQ(welcome_messages().size(), 1u);
    const std::string text = welcome_messages()[0]["message"];
    EXPECT_TRUE(text.starts_with("Hello ")) << text;
    EXPECT_GT(text.size(), std::string_view("Hello ").size()) << "an emoji follows";
    // The typed text has no colon, so one found here could only come with the emoji.
    EXPECT_EQ(text.find(':'), std::string::npos) << "the service gets the emoji, not its code: " << text;

    ASSERT_TRUE(jpeg_write_file("RAM:trail.jpg", ArgbImage(640, 480, 0xFF3377AA), 90));
    desktop().file_answers.push_back({host_path("RAM:trail.jpg")});
    type("The trail map");
    meanwhile([&] {
        screenshot("dark_welcome_attach");
        click("Photo or video");
    });
    click(attach_button());
    ASSERT_EQ(desktop().file_dialogs.size(), 1U);
    EXPECT_THAT(desktop().file_dialogs.back().extensions, testing::Contains("jpg"));
    EXPECT_THAT(window_titles(), testing::Contains("Send a photo"));
    EXPECT_TRUE(shows("The trail map")) << "the typed text is the caption";
    type("\n");
    // The emoji message was the first such request, so the photo has to be the second.
    await_request("ephemeral.sendMessage", 2);
    await_worker();
    ASSERT_EQ(welcome_messages().size(), 2u);
    EXPECT_EQ(welcome_messages()[1]["message"], "The trail map");
    EXPECT_EQ(welcome_messages()[1]["media"]["_"], "messageMediaPhoto");
    EXPECT_TRUE(server.requests("messages.sendMedia").empty()) << "nothing went to the group itself";
    await_text("The trail map");
    screenshot("dark_welcome_photo");
}

} // namespace
