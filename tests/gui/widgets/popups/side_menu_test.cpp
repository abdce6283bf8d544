// The side menu on a small screen, where its rows may not all fit between its header and its footer.

#include "base/format.h"
#include "core/palette.h"
#include "gui/draw/drawing_test.h"
#include "gui/widgets/popups/side_menu.h"
#include "support/ui/ui_test.h"

namespace {

const std::vector<PopupMenuItem> entries{
    menu_item("My Profile", Icon::profile, 1),  menu_item("New Group", Icon::group, 2, PMF_SEPARATOR),
    menu_item("New Channel", Icon::channel, 3), menu_item("Contacts", Icon::contacts, 4),
    menu_item("Calls", Icon::calls, 5),         menu_item("Saved Messages", Icon::saved_messages, 6),
    menu_item("Settings", Icon::settings, 7),   menu_item("Night Mode", Icon::night_mode, 8, PMF_CHECKABLE),
};

/// The main window as large as a screen of 1280x860 allows under a title bar, at each scale.
class SideMenuOnASmallScreen : public UiTest, public DrawingState, public testing::WithParamInterface<int> {
protected:
    SideMenuOnASmallScreen() : UiTest({.screen_size = {1280, 860}, .scale_percent = GetParam(), .pinned = true}) {
        const int title_bar = screen().scaled(24);
        desktop().frame = {5, title_bar, 10, title_bar + 5};
    }

    void SetUp() override { owner = show(mui::make<mui::Rectangle>(), {800, 4000}); }

    int32_t open_menu() {
        const Rect window = box_of(owner);
        return SideMenu_Open(*owner, window.origin(), window.height,
                             {"Ada Lovelace", "+1 555 0100", 1, "Corvalen", "Version 1", "About"}, entries);
    }

    /// The rows in sight lie inside the menu, which lies inside the main window, and above its footer.
    void expect_rows_above_the_footer(const std::string& shot) {
        const Rect menu = desktop().windows().back()->box();
        const Rect window = box_of(owner);
        EXPECT_GE(menu.y, window.y);
        EXPECT_LE(menu.bottom(), window.bottom());
        const FoundText title = locate_in(menu, "Corvalen");
        const FoundText version = locate_in(menu, "About");
        EXPECT_LE(title.box.bottom(), version.box.y);
        EXPECT_LE(version.box.bottom(), menu.bottom());
        int shown = 0;
        for (const PopupMenuItem& entry : entries) {
            if (!shows_in(menu, entry.text))
                continue;
            ++shown;
            const FoundText row = locate_in(menu, entry.text);
            EXPECT_LE(row.box.bottom(), title.box.y) << entry.text;
            EXPECT_GE(row.box.y, menu.y + font_scaled(134)) << entry.text;
        }
        EXPECT_GT(shown, 0);
        screenshot(shot);
    }

    mui::Area* owner = nullptr;
};

TEST_P(SideMenuOnASmallScreen, KeepsToTheWindowAndScrollsItsRowsAboveTheFooter) {
    const std::string shot = format_text("side-menu-%d", GetParam());
    const auto menu = [this] { return desktop().windows().back()->box(); };
    // The wheel brings the last rows into sight, and goes no further.
    meanwhile([&] {
        expect_rows_above_the_footer(shot);
        wheel(menu().center(), 5);
    });
    meanwhile([&] {
        expect_rows_above_the_footer(shot + "-scrolled");
        EXPECT_TRUE(shows_in(menu(), "Settings"));
        wheel(menu().center(), 5);
    });
    meanwhile([&] {
        EXPECT_TRUE(shows_in(menu(), "Settings"));
        click("Night Mode");
    });
    EXPECT_EQ(open_menu(), 8);

    meanwhile([&] { wheel(menu().center(), 5); });
    meanwhile([&] { wheel(menu().center(), -5); });
    meanwhile([&] { click("My Profile"); });
    EXPECT_EQ(open_menu(), 1);
}

/// Where the rows do not all fit, they reach down to the footer: the next row shows in part there, and the pointer
/// finds it, rather than an empty band under the last whole row.
TEST_P(SideMenuOnASmallScreen, ItsRowsReachDownToTheFooter) {
    if (GetParam() == 100)
        GTEST_SKIP() << "every row fits";
    const auto menu = [this] { return desktop().windows().back()->box(); };
    // The footer: a gap, the program's name and its version.
    const auto above_the_footer = [&] {
        const Rect box = menu();
        return Point{box.x + font_scaled(12), box.bottom() - font_scaled(58) - font_height() - 2};
    };
    meanwhile([&] { hover(above_the_footer()); });
    meanwhile([&] {
        screenshot(format_text("side-menu-to-the-footer-%d", GetParam()));
        EXPECT_EQ(pixel(above_the_footer()), draw_color(Slot::field_bg)) << "no row there";
        EXPECT_TRUE(shows_in(menu(), "Corvalen")) << "the footer stays";
        press_key(RAWKEY_ESC);
    });
    open_menu();
}

/// The keys move the focus from row to row and the rows with it, so that the focused row is in sight; Return chooses
/// it. The thumb of the scroll bar drags the rows as far as they go.
TEST_P(SideMenuOnASmallScreen, TheKeysAndTheThumbScrollItToo) {
    const auto menu = [this] { return desktop().windows().back()->box(); };
    // A step for each key, so that the program has drawn what each did before the next.
    const auto keys = [this](std::initializer_list<uint16_t> codes) {
        for (const uint16_t code : codes)
            meanwhile([this, code] { press_key(code); });
    };
    const auto focus_in_sight = [&](std::string entry) {
        meanwhile([&, entry] {
            ASSERT_TRUE(shows_in(menu(), entry)) << entry;
            // The focused row has the field colour behind its title; the others the panel's.
            const Rect title = locate_in(menu(), entry).box;
            const Rect row{menu().x, title.y, title.x - menu().x, title.height};
            EXPECT_GT(count_pixels(row, draw_color(Slot::field_bg)), row.width * row.height / 2) << entry;
        });
    };
    keys({RAWKEY_DOWN, RAWKEY_DOWN, RAWKEY_DOWN, RAWKEY_DOWN, RAWKEY_DOWN, RAWKEY_DOWN, RAWKEY_DOWN, RAWKEY_DOWN});
    focus_in_sight("Night Mode");
    meanwhile([&] { screenshot(format_text("side-menu-keys-%d", GetParam())); });
    keys({RAWKEY_UP});
    focus_in_sight("Settings");
    keys({RAWKEY_RETURN});
    EXPECT_EQ(open_menu(), 7);

    keys({RAWKEY_END});
    focus_in_sight("Night Mode");
    keys({RAWKEY_HOME});
    focus_in_sight("My Profile");
    keys({RAWKEY_PAGE_DOWN, RAWKEY_PAGE_DOWN, RAWKEY_PAGE_DOWN, RAWKEY_PAGE_DOWN, RAWKEY_PAGE_DOWN, RAWKEY_PAGE_DOWN,
          RAWKEY_PAGE_DOWN, RAWKEY_PAGE_DOWN});
    focus_in_sight("Night Mode");
    keys({RAWKEY_PAGE_UP, RAWKEY_PAGE_UP, RAWKEY_PAGE_UP, RAWKEY_PAGE_UP, RAWKEY_PAGE_UP, RAWKEY_PAGE_UP,
          RAWKEY_PAGE_UP, RAWKEY_PAGE_UP});
    focus_in_sight("My Profile");
    keys({RAWKEY_RETURN});
    EXPECT_EQ(open_menu(), 1);

    // Dragged down from the top of the rows, where the thumb stands, to the bottom of the menu; the release on a row
    // chooses nothing.
    bool scrolls = false;
    meanwhile([&] {
        // The last row may show in part above the footer; the thumb tells that the rows scroll.
        const Rect strip{menu().right() - font_scaled(12), menu().y + font_scaled(134), font_scaled(12),
                         menu().height / 2};
        scrolls = count_pixels(strip, draw_color(Slot::scroll_thumb)) > 0;
        const int x = menu().right() - font_scaled(6);
        drag(Point{x, menu().y + font_scaled(142)}, Point{x, menu().bottom() - 1});
    });
    meanwhile([&] {
        EXPECT_TRUE(shows_in(menu(), "Night Mode"));
        if (scrolls) {
            EXPECT_FALSE(shows_in(menu(), "My Profile")) << "moved up out of sight";
        }
        press_key(RAWKEY_ESC);
    });
    EXPECT_EQ(open_menu(), 0);
    EXPECT_EQ(scrolls, GetParam() > 100) << "the rows fit at 100%";
}

INSTANTIATE_TEST_SUITE_P(Scales, SideMenuOnASmallScreen, testing::Values(100, 150, 200));

} // namespace
