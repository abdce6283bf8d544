// The picker's picture list, as the colour window opens it: the patterns of a profile, and the emoji statuses of a
// group in sections, with a menu that says how long the status holds.

#include "core/time.h"
#include "e2e/people/color_window_test.h"
#include "gui/draw/image_cache.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/windows/colors/color_state.h"
#include "gui/windows/colors/color_window.h"
#include "gui/windows/picker/picker.h"

namespace {

using localdc::Json;

class PictureListTest : public ColorWindowTest {
protected:
    /// The group's look, which only its owner may change: Robin's "Weekend Hikers".
    void open_group_colors() {
        {
            // Both custom emoji sets offer statuses, so that the list has sections.
            auto world = server.world();
            for (auto& [id, set] : world->sticker_sets) {
                if (set.set.value("emojis", false))
                    set.set["channel_emoji_status"] = true;
            }
        }
        click(row_of("Weekend Hikers"));
        await([&] { return gui_current_row() && gui_current_row()->title.view() == "Weekend Hikers"; });
        const ChatListRow& row = *gui_current_row();
        colorwin_open_channel({.dialog = row.id, .key = row.peer_key, .title = "Weekend Hikers", .group = true});
        await([&] { return colorwin_is_open() && colorwin_state().statuses_loaded; });
        settle();
    }

    const host::HeadlessWindow* picker_window() {
        for (const host::HeadlessWindow* window : desktop().windows()) {
            if (window->options().kind == host::WindowKind::popup && window->is_visible())
                return window;
        }
        return nullptr;
    }
    bool picker_is_open() { return picker_window() != nullptr; }

    /// The parts draw no text on their swatches, so these count from the rows below them, in sizes for a font of 13.
    Point profile_swatch(int column) {
        const Rect row = locate("Add icons to Profile").box;
        const int part_left = row.x - scaled(60);
        const int grid_top = row.center().y - scaled(18 + 6 + 56);
        return {part_left + scaled(17) + column * scaled(43) + scaled(15), grid_top + scaled(13 + 15)};
    }
    Rect picker_box() { return picker_window()->box(); }

    /// The middle of a picture's cell, counted from the top left of the grid (one pixel below the frame), at the
    /// scroll position shown.
    Point cell_at(int column, int content_y) {
        const Rect box = picker_box();
        return {box.x + 1 + column * pitch() + pitch() / 2, box.y + 1 + content_y + pitch() / 2};
    }
    Point section_slot(int slot) {
        const Rect box = picker_box();
        return {box.x + 1 + slot * pitch() + pitch() / 2, box.bottom() - 1 - pitch() / 2};
    }

    /// A step of the picker's loop that waits until `ready` holds; the steps keep their order.
    void when(std::function<bool()> ready, std::function<void()> action) {
        m_script.push_back({std::move(ready), std::move(action)});
        schedule_script();
    }
    void then(std::function<void()> action) {
        when([] { return true; }, std::move(action));
    }

    // The pictures are twice as high as the font, which is 13 pixels times the desktop's scale.
    int pitch() { return 2 * scaled(13) + 2 * scaled(13) / 3; }
    int header() { return 2 * scaled(13); }

private:
    void schedule_script() {
        if (!std::exchange(m_script_scheduled, true))
            meanwhile([this] { run_script(); });
    }
    void run_script() {
        m_script_scheduled = false;
        if (!m_script.empty() && m_script.front().ready()) {
            const std::function<void()> action = std::move(m_script.front().action);
            m_script.pop_front();
            action();
        }
        if (!m_script.empty())
            schedule_script();
    }

    struct ScriptStep {
        std::function<bool()> ready;
        std::function<void()> action;
    };
    std::deque<ScriptStep> m_script;
    bool m_script_scheduled = false;
};

TEST_F(PictureListTest, AProfilePatternIsPickedFromTheListAndEscapeKeepsTheOldOne) {
    open_colors();
    // The list comes first, and the picker opens once it is there. Closed without a choice, it changes nothing.
    bool was_open = false;
    when([&] { return picker_is_open(); },
         [&] {
             was_open = true;
             press_key(RAWKEY_ESC);
         });
    click("Add icons to Profile");
    await([&] { return was_open && !picker_is_open(); });
    const std::vector<EmojiChoice> patterns = colorwin_state().patterns.emojis;
    ASSERT_GE(patterns.size(), 3U);
    EXPECT_EQ(colorwin_state().choice.profile_pattern_id, 0U);

    // A pattern goes with a profile colour.
    click(profile_swatch(2));
    await([&] { return shows("Reset Profile Color"); });
    when([&] { return picker_is_open(); }, [&] { screenshot("picture_list_patterns_light"); });
    then([&] { click(cell_at(2, 0)); });
    click("Add icons to Profile");
    EXPECT_FALSE(picker_is_open());
    EXPECT_EQ(colorwin_state().choice.profile_pattern_id, static_cast<uint64_t>(patterns[2].id));

    server.forget_requests();
    click("APPLY STYLE");
    const Json sent = request_of("account.updateColor");
    EXPECT_EQ(sent["color"]["color"], 2);
    EXPECT_EQ(sent["color"].value("background_emoji_id", int64_t{0}), patterns[2].id);
    await([&] { return !has_window("Color preview"); });

    switch_theme();
    open_colors();
    when([&] { return picker_is_open(); }, [&] { screenshot("picture_list_patterns_dark"); });
    then([&] { press_key(RAWKEY_ESC); });
    click("Add icons to Profile");
    switch_theme();
}

TEST_F(PictureListTest, AGroupStatusIsPickedInItsSectionWithHowLongItHolds) {
    open_group_colors();
    const EmojiStatusList statuses = colorwin_state().statuses;
    ASSERT_GE(statuses.sections.size(), 3U) << "the first section and one for each set";
    const size_t second = statuses.sections[1].first;
    const size_t third = statuses.sections[2].first;
    const int second_top = static_cast<int>((second + 9) / 10) * pitch();
    const int third_top = second_top + header() + static_cast<int>((third - second + 9) / 10) * pitch();

    // The menu's first entry on the second section's first picture: the status holds for an hour.
    const auto pictures_shown = [&] {
        return picker_is_open() && img_ready_path(PictureKind::photo, statuses.emojis[second].key)
               && img_ready_path(PictureKind::photo, statuses.emojis[third].key);
    };
    // The hour counts from the moment of the choice, which lies between two readings of the clock.
    const auto earliest = static_cast<int32_t>(time_now()) + 3'600;
    when(pictures_shown, [&] { screenshot("picture_list_sections_light"); });
    then([&] { right_click(cell_at(0, second_top + header())); });
    when([&] { return shows("Set Status for 1 hour"); },
         [&] {
             screenshot("picture_list_menu");
             click("Set Status for 1 hour");
         });
    click("Set Group Emoji Status");
    const auto latest = static_cast<int32_t>(time_now()) + 3'600;
    EXPECT_FALSE(picker_is_open());
    EXPECT_EQ(emojiwin_menu_choice(), 0);
    const ColorChoice& choice = colorwin_state().choice;
    EXPECT_EQ(choice.status_id, static_cast<uint64_t>(statuses.emojis[second].id));
    EXPECT_GE(choice.status_expiry, earliest);
    EXPECT_LE(choice.status_expiry, latest);

    // The section bar jumps to the third section; a plain click there sets a status for good.
    when([&] { return picker_is_open(); }, [&] { click(section_slot(2)); });
    then([&] {
        screenshot("picture_list_third_section");
        // The scrolling stops at the third section's header, or earlier at the end of the list.
        const Rect box = picker_box();
        const int content = 6 * pitch() - scaled(2);
        const int total = third_top + header() + static_cast<int>((statuses.emojis.size() - third + 9) / 10) * pitch();
        const int scroll = std::min(third_top, std::max(total - content, 0));
        click(Point{box.x + 1 + pitch() / 2, box.y + 1 + third_top - scroll + header() + pitch() / 2});
    });
    click("Set Group Emoji Status");
    EXPECT_FALSE(picker_is_open());
    EXPECT_EQ(emojiwin_menu_choice(), -1);
    EXPECT_EQ(colorwin_state().choice.status_id, static_cast<uint64_t>(statuses.emojis[third].id));
    EXPECT_EQ(colorwin_state().choice.status_expiry, 0);

    switch_theme();
    open_group_colors();
    when(pictures_shown, [&] { screenshot("picture_list_sections_dark"); });
    then([&] { press_key(RAWKEY_ESC); });
    click("Set Group Emoji Status");
    EXPECT_EQ(colorwin_state().choice.status_id, 0U) << "opened as the group looks, and Escape changes nothing";
    switch_theme();
}

} // namespace
