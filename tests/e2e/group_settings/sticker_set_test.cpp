#include "e2e/chats/chats_test.h"
#include "gui/windows/colors/color_preview.h"
#include "gui/windows/colors/color_state.h"
#include "gui/windows/colors/color_window.h"
#include "localdc/world/text.h"

namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::Not;

/// Robin runs "Weekend Hikers" and has the sticker set "Little Raven" installed.
class StickerSetTest : public ChatsTest {
protected:
    localdc::Id hikers() { return server.world()->named("Weekend Hikers"); }

    localdc::Id set_named(std::string_view short_name) {
        auto world = server.world();
        for (const auto& [id, set] : world->sticker_sets) {
            if (set.set.value("short_name", "") == short_name)
                return id;
        }
        return 0;
    }
    localdc::Id raven() { return set_named("littleraven"); }

    localdc::Json group_full() { return server.world()->chats.at(hikers()).full; }

    /// Where the colour window's emoji pack row shows the pack's picture: left of the row's right margin, which grows
    /// with the font as the picture does.
    Rect pack_picture_place() {
        const Rect row = box_of(colorwin_part(PartKind::emoji_pack));
        return Rect{row.right() - font_scaled(44), row.y, font_scaled(24), row.height};
    }

    /// The look-ups of a set by the name typed into the window.
    size_t lookups_by_name() {
        size_t count = 0;
        for (const localdc::Request& request : server.requests("messages.getStickerSet"))
            count += request.body["stickerset"].contains("short_name");
        return count;
    }

    void open_edit_group() {
        open_chat("Weekend Hikers", "cake at the top");
        await([&] { return shows_in(main_window().info_list, "Manage"); });
        click(locate_in(main_window().info_list, "Manage").box.center());
        await_text("Group name");
    }

    void open_sticker_set() {
        if (!shows("Choose sticker set")) {
            await_text("Recent actions");
            wheel("Recent actions", 10); // the row is at the end of the list
        }
        click("Choose sticker set");
        await_text("Choose from your stickers");
        await_text("Little Raven");
    }
};

TEST_F(StickerSetTest, ASetIsFoundByItsNameSavedAndTakenAway) {
    open_edit_group();
    open_sticker_set();
    EXPECT_THAT(window_titles(), Contains("Group sticker set"));
    screenshot("sticker_set");

    const size_t lookups = lookups_by_name();
    // The clock also runs by itself, and a busy machine may let more pass than is advanced: what the checks below
    // need is measured. The search comes on the fourth quarter-second tick after a key, 750 ms at the least.
    constexpr Duration least_wait = 750ms;
    type("littler");
    Duration last_key = GetUpTime();
    advance(500ms);
    type("aven");
    const bool in_time = GetUpTime() - last_key < least_wait;
    last_key = GetUpTime();
    advance(500ms);
    await_worker();
    if (in_time && GetUpTime() - last_key < least_wait) {
        EXPECT_EQ(lookups_by_name(), lookups) << "the search waits a second after the last key";
    }
    advance(1s);
    await([&] { return lookups_by_name() > lookups; });
    await_worker();
    if (in_time) {
        EXPECT_EQ(lookups_by_name(), lookups + 1) << "one search for all the keys";
    }
    await([&] { return times_shown("Little Raven") == 2; }); // chosen, over the list
    screenshot("sticker_set_found");
    click("Save");
    await_request("channels.setStickers");
    await_worker();
    EXPECT_EQ(group_full()["stickerset"].value("id", localdc::Id{0}), raven());
    EXPECT_THAT(window_titles(), Not(Contains("Group sticker set"))) << "the window closes once saved";

    open_sticker_set();
    await([&] { return times_shown("Little Raven") == 2; }); // the group's set is the chosen one
    click("Save");
    await_worker();
    EXPECT_EQ(server.requests("channels.setStickers").size(), 1u) << "the set the group has is not sent again";

    open_sticker_set();
    await([&] { return times_shown("Little Raven") == 2; });
    press_shortcut('a', IEQUALIFIER_CONTROL);
    press_key(RAWKEY_BACKSPACE);
    press_key(RAWKEY_RETURN);
    EXPECT_EQ(times_shown("Little Raven"), 1) << "an empty name chooses no set";
    click("Save");
    await_request("channels.setStickers", 2);
    await_worker();
    EXPECT_FALSE(group_full().contains("stickerset"));
    EXPECT_EQ(server.last_request("channels.setStickers")["stickerset"]["_"], "inputStickerSetEmpty");
}

TEST_F(StickerSetTest, ASetChosenFromTheListIsTakenBackByItsCross) {
    choose_menu("Dark Theme");
    open_edit_group();
    open_sticker_set();
    click("Little Raven");
    await([&] { return times_shown("Little Raven") == 2; });
    EXPECT_TRUE(shows("littleraven")) << "its name goes into the field";
    screenshot("dark_sticker_set");
    // The chosen set's row lies between the name field and the list's caption; its cross at the right end.
    const int row_middle = (locate("littleraven").box.center().y + locate("Choose from your stickers").box.y) / 2;
    click(Point{locate("Cancel").box.right() - 16, row_middle});
    EXPECT_EQ(times_shown("Little Raven"), 1);
    EXPECT_FALSE(shows("littleraven"));
    click("Cancel");
    await_worker();
    EXPECT_THAT(window_titles(), Not(Contains("Group sticker set")));
    EXPECT_TRUE(server.requests("channels.setStickers").empty());
}

/// A set that the service refuses, or that gets no answer, is told in words over the window, which stays for another
/// try: before, a lost answer was told with a question mark, and a wait with the bare error name.
TEST_F(StickerSetTest, ARefusedOrUnansweredSetIsToldInWords) {
    const struct {
        std::optional<localdc::RpcError> refusal; ///< None: no answer comes.
        std::string_view told;
    } cases[] = {
        {localdc::RpcError{420, "FLOOD_WAIT_5"},
         "The settings could not be saved: Too many tries. Please try again in 5 "
         "seconds."},
        {std::nullopt, "Telegram did not answer: it is not known whether the change was made."},
    };
    open_edit_group();
    size_t asked = 0;
    for (const auto& [refusal, told] : cases) {
        SCOPED_TRACE(told);
        open_sticker_set();
        click("Little Raven");
        await([&] { return times_shown("Little Raven") == 2; });
        std::string box;
        meanwhile_when([&] { return shows("could not be saved") || shows("did not answer"); },
                       [&] {
                           box = box_text();
                           press_key(RAWKEY_RETURN);
                       });
        if (refusal)
            server.fail_next("channels.setStickers", *refusal);
        else
            server.mishandle_next("channels.setStickers", localdc::Mishap::ignore);
        click("Save");
        await_request("channels.setStickers", ++asked);
        await([&] { return !box.empty(); });
        EXPECT_THAT(box, testing::HasSubstr(told));
        EXPECT_THAT(window_titles(), Contains("Group sticker set")) << "the window stays";
        click("Cancel");
        await([&] { return !shows("Choose from your stickers"); });
    }
}

TEST_F(StickerSetTest, TheColourWindowChoosesTheGroupsEmojiPack) {
    open_edit_group();
    click("Appearance");
    await_text("Select Emoji Pack");
    click("Select Emoji Pack");
    await_text("Choose from trending emoji"); // Robin has no emoji sets of his own
    await_text("Trail Faces");
    EXPECT_THAT(window_titles(), Contains("Group emoji set"));
    EXPECT_TRUE(shows("t.me/addemoji/"));
    screenshot("emoji_set");
    click("Trail Faces");
    await([&] { return times_shown("Trail Faces") == 2; });
    click("Save");
    await_text("Enable emoji pack");
    EXPECT_TRUE(shows("Level 4")) << "what the pack takes";
    EXPECT_TRUE(server.requests("channels.setEmojiStickers").empty()) << "the group's level is too low";
    screenshot("emoji_set_level");
    press_key(RAWKEY_ESC);
    await_no_text("Enable emoji pack");

    server.world()->chats.at(hikers()).profile["level"] = 4;
    click("Save");
    await_request("channels.setEmojiStickers");
    await_worker();
    EXPECT_EQ(group_full()["emojiset"].value("id", localdc::Id{0}), set_named("trailfaces"));
    EXPECT_FALSE(group_full().contains("stickerset")) << "the sticker set is another";
    EXPECT_THAT(window_titles(), Not(Contains("Group emoji set")));

    // The colour window, still open, takes the saved pack, and its row shows the pack's first picture.
    const auto pack_picture_shown = [&] {
        return colorwin_state().emoji_pack_picture != 0 && count_colors(pack_picture_place()) > 6;
    };
    await([&] { return colorwin_state().channel.emoji_pack.id == static_cast<int64_t>(set_named("trailfaces")); });
    await(pack_picture_shown);
    screenshot("emoji_set_saved");

    // Opened again, the window loads the pack it is told of, and the row shows it once more.
    click_close_gadget();
    await([&] { return !colorwin_is_open(); });
    click("Appearance");
    await_text("Select Emoji Pack");
    EXPECT_EQ(colorwin_state().channel.emoji_pack.id, static_cast<int64_t>(set_named("trailfaces")));
    await(pack_picture_shown);
}

} // namespace
