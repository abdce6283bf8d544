// The picker of emoji, stickers and GIFs: a popup over the message field, each of its tabs in both looks, and Tab round
// each.

#include "e2e/every_window/every_window.h"

namespace {

struct Tab {
    const char* name;
    int number;        ///< From the left.
    const char* shown; ///< Once the tab is up.
};

class PickerTest : public EveryWindowTest {
protected:
    using EveryWindowTest::EveryWindowTest;

    /// The picker's popup, or nothing while it is closed.
    Rect picker_box() {
        for (const host::HeadlessWindow* window : desktop().windows()) {
            if (window->options().kind == host::WindowKind::popup && window->is_visible())
                return window->box();
        }
        return {};
    }

    Point tab(int number) {
        const Rect box = picker_box();
        return {box.x + 1 + number * (box.width - 2) / 3 + (box.width - 2) / 6, box.y + scaled(15)};
    }

    bool picker_is_open() {
        return std::ranges::any_of(desktop().windows(), [](const host::HeadlessWindow* window) {
            return window->options().kind == host::WindowKind::popup && window->is_visible();
        });
    }

    /// A step of the picker's own loop, again at each pass until `ready` holds.
    void once(std::function<bool()> ready, std::function<void()> action) {
        meanwhile([this, ready, action] {
            if (!ready())
                return once(ready, action);
            action();
        });
    }
};

class PickerTabs : public PickerTest, public testing::WithParamInterface<Tab> {};

TEST_P(PickerTabs, OpenFromTheEmojiButtonInBothLooks) {
    const Tab& shown = GetParam();
    open_sam();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(std::string(shown.name) + (dark ? " in the dark look" : " in the light look"));
        set_dark(dark);
        bool seen = false;
        once([] { return true; }, [&] { click(tab(shown.number)); });
        // Once the tab has its contents rather than "Loading...".
        once([&] { return shows_in(picker_box(), shown.shown) && !shows_in(picker_box(), "Loading"); },
             [&] {
                 const std::string name = std::string("picker_") + shown.name + (dark ? "_dark" : "_light");
                 screenshot(name);
                 seen = true;
                 walk_picker_by_tab(name);
             });
        click(main_window().emoji_button);
        EXPECT_TRUE(seen) << shown.name << " did not show \"" << shown.shown << '"';
        EXPECT_FALSE(picker_is_open()) << "Esc closes the picker";
        click(point_in(main_window().chat_list, 5, 5));
    }
}

const Tab tabs[] = {
    {"emoji", 0, "Search emoji"},
    {"stickers", 1, "Search sticker sets"},
    {"gifs", 2, "Search GIFs"},
};

INSTANTIATE_TEST_SUITE_P(Picker, PickerTabs, testing::ValuesIn(tabs),
                         [](const testing::TestParamInfo<Tab>& info) { return std::string(info.param.name); });

/// A desktop of that scale, on a screen as much larger, whatever scale the other tests run at.
class PickerScale : public PickerTest, public testing::WithParamInterface<int> {
protected:
    PickerScale()
        : PickerTest(0, {.screen_size = {1280 * GetParam() / 100, 900 * GetParam() / 100},
                         .scale_percent = GetParam(),
                         .pinned = true}) {}
};

/// The picker, its search field's margins and its emoji grow with the desktop's scale, as the message field beside it
/// does: at the unscaled desktop it is 352 by 343 pixels, with the field 9 pixels in from its left edge.
TEST_P(PickerScale, ItsSizeAndMarginsFollowTheScale) {
    open_sam();
    bool seen = false;
    // It opens on the tab that it was left on.
    once([] { return true; }, [&] { click(tab(0)); });
    once([&] { return shows_in(picker_box(), "Search emoji"); },
         [&] {
             seen = true;
             const Rect box = picker_box();
             EXPECT_NEAR(box.width, scaled(352), scaled(352) / 50);
             EXPECT_NEAR(box.height, scaled(343), scaled(343) / 50);
             // Along the middle of the field, from the picker's left edge to where the field's colour begins.
             const Rect text = locate_in(box, "Search emoji").box;
             int margin = 0;
             while (margin < text.x - box.x
                    && pixel(Point{box.x + margin, text.center().y}) != draw_color(Slot::field_bg))
                 ++margin;
             EXPECT_NEAR(margin, scaled(9), 1) << "the search field's margin";
             screenshot(std::string("picker_at_") + std::to_string(GetParam()));
             press_key(RAWKEY_ESC);
         });
    click(main_window().emoji_button);
    EXPECT_TRUE(seen) << "the picker did not show its search field";
}

INSTANTIATE_TEST_SUITE_P(Scales, PickerScale, testing::Values(100, 200));

using PickerSearch = PickerTest;

/// The magnifier of the search field stands in the field's rounded start, level with the text and clear of it.
TEST_F(PickerSearch, TheMagnifierStandsBeforeTheTextAndLevelWithIt) {
    open_sam();
    bool seen = false;
    once([&] { return shows_in(picker_box(), "Search emoji"); },
         [&] {
             seen = true;
             const Rect text = locate_in(picker_box(), "Search emoji").box;
             const Rgb grey = draw_color(Slot::secondary);
             const Rect before =
                 Rect::from_edges(picker_box().x, text.y - text.height, text.x, text.bottom() + text.height);
             // The rows, and then the columns, that hold some of its grey.
             std::optional<Rect> magnifier;
             for (int y = before.y; y < before.bottom(); ++y) {
                 if (count_pixels({before.x, y, before.width, 1}, grey) == 0)
                     continue;
                 const int top = magnifier ? magnifier->y : y;
                 magnifier = Rect::from_edges(before.x, top, before.right(), y + 1);
             }
             if (magnifier) {
                 int left = magnifier->right(), right = magnifier->x;
                 for (int x = before.x; x < before.right(); ++x) {
                     if (count_pixels({x, magnifier->y, 1, magnifier->height}, grey) > 0) {
                         left = std::min(left, x);
                         right = x + 1;
                     }
                 }
                 magnifier = Rect::from_edges(left, magnifier->y, right, magnifier->bottom());
             }
             ASSERT_TRUE(magnifier) << "no magnifier before the text";
             EXPECT_LE(magnifier->right(), text.x - scaled(2)) << "the magnifier runs into the text";
             EXPECT_NEAR(magnifier->center().y, text.center().y, scaled(2))
                 << "the magnifier is not level with the text";
             screenshot("picker_search_field");
             press_key(RAWKEY_ESC);
         });
    click(main_window().emoji_button);
    EXPECT_TRUE(seen) << "the picker did not show its search field";
}

/// The picker's list of pictures, as the colour window of a Premium account opens it for the profile's icons.
class PictureList : public PickerTest {
protected:
    void SetUp() override {
        server.world()->users.at(robin).profile["premium"] = true;
        log_in();
    }
};

TEST_F(PictureList, OpensFromTheColourWindowInBothLooks) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "in the dark look" : "in the light look");
        set_dark(dark);
        from_settings({"My Account"});
        wait_until([&] { return has_window("Info"); }, "Info");
        click_when_shown("Your Name Color");
        wait_until([&] { return has_window("Color preview"); }, "Color preview");
        bool seen = false;
        once([&] { return picker_is_open(); },
             [&] {
                 const std::string name = std::string("picker_list") + (dark ? "_dark" : "_light");
                 screenshot(name);
                 seen = true;
                 walk_picker_by_tab(name);
             });
        click_when_shown("Add icons to Profile");
        wait_until([&] { return seen && !picker_is_open(); }, "the list of icons");
        close_all_but_main();
        ASSERT_THAT(window_titles(), testing::ElementsAre("Corvalen"));
        click(point_in(main_window().chat_list, 5, 5));
    }
}

} // namespace
