/*
 * Tests popups whose open calls return when the user has chosen or dismissed them. The user's
 * steps are therefore queued with meanwhile() before the call and run in that order while the
 * popup waits. Menus and the strip answer 0 when nothing is chosen, the chat switcher -1. SetUp()
 * shows a plain owner and puts the pointer at a known place, because a menu opens at the pointer.
 */
#include "base/format.h"
#include "gui/draw/drawing_test.h"
#include "gui/widgets/popups/chat_switcher.h"
#include "gui/widgets/popups/popup_context.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/popups/popup_strip.h"
#include "gui/widgets/popups/side_menu.h"
#include "support/ui/ui_test.h"

namespace {

constexpr uint16_t ctrl = IEQUALIFIER_CONTROL;

// Tests rely on positions here as well as on ids: 2 has the submenu, 7 has a side id, and the last
// is the rich text that one test removes. An entry put in between shifts them.
std::vector<PopupMenuItem> sample_menu() {
    return {
        menu_item("Reply", Icon::reply, 1),
        menu_item("Pinned", Icon::pin, 2, PMF_CHECKABLE | PMF_CHECKED),
        {.text = "Mute", .icon = Icon::mute, .id = 3, .submenu = {menu_item("For an hour", Icon::duration, 31)}},
        menu_item("Copy", Icon::copy, 4, PMF_DISABLED),
        menu_item("Secret", Icon::none, 5, PMF_HIDDEN),
        menu_item("Delete", Icon::trash, 6, PMF_DANGER | PMF_SEPARATOR),
        {.text = "3 Seen", .icon = Icon::seen, .id = 7, .rich = {{.avatars = {{1, "Al"}, {2, "Bo"}, {3, "Cy"}}}}},
        {.text = "Ada",
         .id = 8,
         .rich = {{.peer_id = 4,
                   .peer_name = "Ada",
                   .subtitle = "today",
                   .subtitle_icon = Icon::seen_small,
                   .side_id = 80}}},
        {.text = "Read", .icon = Icon::seen, .rich = {{.pill_text = "when?"}}},
        menu_item("From the set\n\x01\x02"
                  "Cats\x02\x01.",
                  Icon::none, 9, PMF_PANEL | PMF_RICHTEXT),
    };
}

// Chat ids count from 0, so in a fresh list an id equals its index; peer keys count from 1.
std::vector<ChatSwitcherEntry> chats(int count) {
    std::vector<ChatSwitcherEntry> entries;
    for (int number = 0; number < count; ++number)
        entries.push_back(
            {number, static_cast<PeerKey>(number + 1), format_text("Chat number %d", number), number == 0});
    return entries;
}

class PopupTest : public UiTest, public DrawingState {
protected:
    void SetUp() override {
        owner = show(mui::make<mui::Rectangle>(), {800, 600});
        hover(point_in(owner, 100, 100));
    }

    // The window opened last: the submenu while one is open, otherwise the menu itself.
    Rect top_window() { return desktop().windows().back()->box(); }

    /// Runs the steps one after the other while the sample menu is open.
    int32_t run_menu(std::initializer_list<std::function<void()>> steps) {
        for (const auto& step : steps)
            meanwhile(step);
        return PopupMenu_Open(*owner, menu);
    }

    void look_and_escape(const std::string& name) {
        // Captured by value, because the step runs during a later open call, when a temporary name
        // such as shot + "_menu" is gone.
        meanwhile([=, this] {
            screenshot(name);
            press_key(RAWKEY_ESC);
        });
    }

    mui::Area* owner = nullptr;
    std::vector<PopupMenuItem> menu = sample_menu();
};

TEST_F(PopupTest, AClickChoosesWhatCanBeChosenAndLeavesTheWindowIntact) {
    const Rect window = box_of(owner);
    const Rgb background = pixel(owner);
    // Copy is disabled and Read has no id, so neither click ends the menu. Mute opens its submenu,
    // and the choice made there ends both menus.
    EXPECT_EQ(run_menu({[&] { click("Copy"); }, [&] { click("Read"); }, [&] { click("Mute"); },
                        [&] {
                            EXPECT_FALSE(shows("Secret"));
                            click("For an hour", ctrl);
                        }}),
              31);
    EXPECT_EQ(popup_last_qualifier(), ctrl);
    settle();
    // All of the owner has its first colour again, so the menus have left no trace.
    EXPECT_EQ(count_pixels(window, background), window.width * window.height);

    // The clicks have moved the pointer, and the next menu opens where the pointer is.
    hover(point_in(owner, 100, 100));
    EXPECT_EQ(run_menu({[&] { click("Cats"); }}), 9);
    EXPECT_EQ(run_menu({[&] { click(point_in(owner, 5, 5)); }}), 0);
    // No step is queued, so an empty menu has to return by itself.
    EXPECT_EQ(PopupMenu_Open(*owner, {}), 0);
}

TEST_F(PopupTest, TheRightButtonChoosesOnlyAfterThePointerMoved) {
    const auto release = [&] { desktop().button(MENUUP, 0); };
    // The first release comes before any move and must choose nothing. After a move, a release
    // takes the entry under the pointer, or closes the menu with 0 when it is outside.
    EXPECT_EQ(run_menu({release, [&] { hover("Delete"); }, release}), 6);
    EXPECT_EQ(run_menu({[&] { hover(point_in(owner, 5, 5)); }, release}), 0);
}

TEST_F(PopupTest, TheSideButtonHasAnIdOfItsOwn) {
    // The entry is copied into the braced list before the assignment replaces the vector that
    // holds it.
    menu = {menu[7]};
    EXPECT_EQ(run_menu({[&] { click({top_window().right() - 10, top_window().y + 15}); }}), 80);
}

TEST_F(PopupTest, MenusFlipAtTheEdgesOfTheWindowAndOfTheScreen) {
    menu.pop_back();
    // Too near the lower right corner for the menu to open down and to the right, so its own lower
    // right corner ends up at the pointer.
    const Point corner = point_in(owner, scaled(790), scaled(590));
    hover(corner);
    run_menu({[&] {
        // The gap from the pointer is in pixels, at every scale.
        EXPECT_EQ((Point{top_window().right(), top_window().bottom()}), (corner - Point{2, 2}));
        press_key(RAWKEY_ESC);
    }});

    const int screen_right = desktop().screen_info().size.width;
    // Filled by the first step, since in the second top_window() already gives the submenu.
    Rect main;
    meanwhile([&] {
        main = top_window();
        hover("Mute");
    });
    meanwhile([&] {
        EXPECT_EQ((Point{main.right(), main.bottom()}), (Point{screen_right, scaled(500)}));
        // There is no room at the right, so the submenu opens to the left and overlaps its menu by
        // 4.
        EXPECT_EQ(top_window().right(), main.x + scaled(4));
        hover("Reply");
    });
    meanwhile([&] {
        EXPECT_FALSE(shows("For an hour"));
        press_key(RAWKEY_ESC);
    });
    // Asks for a place 10 from the screen's right edge; the menu is moved left until it ends at
    // that edge.
    EXPECT_EQ(PopupMenu_OpenAbove(*owner, menu, {screen_right - scaled(10), scaled(500)}), 0);
}

TEST_F(PopupTest, ALongMenuScrollsByWholeRowsUpToItsSixtyFourthEntry) {
    menu.clear();
    // The brackets keep numbers apart: a search for 3 alone would also find 13 and 30.
    for (int number = 1; number <= 65; ++number)
        menu.push_back(menu_item(format_text("<%d>", number), Icon::none, number));
    const auto scroll_on = [&] {
        // 28 whole rows fit the screen at every scale; popups round their 13ths of the font down.
        const PopupScale popup{font_height()};
        // In a font of 13, 28 rows of 13 + 18 = 31 and two margins of 6 make 880.
        EXPECT_EQ(top_window().height, 28 * (font_height() + popup(18)) + 2 * popup(6));
        // One notch scrolled three rows, which puts <4> at the top.
        EXPECT_TRUE(shows("<4>") && !shows("<3>"));
        wheel("<4>", 30);
    };
    const auto choose_last = [&] {
        // With the last of 64 rows in view, the first is 64 - 28 + 1 = 37; the 65th entry is left
        // out.
        EXPECT_TRUE(shows("<37>") && !shows("<65>"));
        click("<64>");
    };
    EXPECT_EQ(run_menu({[&] { wheel("<2>", 1); }, scroll_on, choose_last}), 64);
}

TEST_F(PopupTest, TheCallbackRewritesAnOpenMenu) {
    const SignalBit arrived;
    int polls = 0;
    // The second call alone changes the submenu and answers true. It writes to the same vector
    // that the menu was opened with.
    const auto poll = [&] {
        if (++polls == 2)
            menu[2].submenu = {menu_item("Loaded", Icon::none, 32), menu_item("Later", Icon::none, 33)};
        return polls == 2;
    };
    meanwhile([&] { hover("Mute"); });
    meanwhile([&] { arrived.raise(); });
    meanwhile([&] { click("Later"); });
    // 33 belongs to an entry that came with the change, so the open menu must act on the new rows
    // too.
    EXPECT_EQ(PopupMenu_OpenWithCallback(*owner, menu, {arrived.mask(), poll}), 33);
}

TEST_F(PopupTest, TheSideMenuReturnsEntriesSubmenusAndItsLink) {
    const SideMenuHeader header{"Ada", "@ada", 1, "Corvalen", "Version 1", "About"};
    const auto run = [&] {
        return SideMenu_Open(*owner, box_of(owner).origin(), box_of(owner).height, header, std::span(menu).first(3));
    };
    meanwhile([&] { click("About"); });
    EXPECT_EQ(run(), side_menu_footer_link);

    meanwhile([&] { right_click("Mute"); });
    // Escape closes just the submenu, so the side menu is still there for the next click.
    meanwhile([&] { press_key(RAWKEY_ESC); });
    meanwhile([&] { click("Pinned"); });
    EXPECT_EQ(run(), 2);

    meanwhile([&] { right_click("Mute"); });
    meanwhile([&] { click("For an hour"); });
    EXPECT_EQ(run(), 31);
}

TEST_F(PopupTest, TheSwitcherChoosesAFullGrid) {
    // fitting is the number of columns that the window has room for; columns and rows are the grid
    // expected.
    struct Case {
        int chats, fitting, columns, rows;
    };
    // No cell stays empty, even if chats are left out: 20 chats with room for 10 columns give 7 *
    // 2 = 14 cells, and 15 with room for 6 give 4 * 3 = 12.
    for (const Case grid : {Case{2, 15, 2, 1}, {20, 10, 7, 2}, {15, 6, 4, 3}, {30, 12, 7, 2}, {30, 15, 15, 1}}) {
        const PopupScale popup{font_height()};
        resize_window({popup(56) + popup(72) * grid.fitting, scaled(600)});
        std::vector<ChatSwitcherEntry> entries = chats(grid.chats);
        meanwhile([&] {
            EXPECT_EQ(top_window().size(),
                      (Size{popup(24) + popup(72) * grid.columns, popup(24) + popup(104) * grid.rows}));
            press_key(RAWKEY_ESC, ctrl);
        });
        EXPECT_EQ(ChatSwitcher_Open(*owner, entries, 1), -1);
    }
}

TEST_F(PopupTest, TheSwitcherFollowsKeysAndNeverLeavesItsEntries) {
    std::vector<ChatSwitcherEntry> entries = chats(6);
    meanwhile([&] {
        // Each shortcut removes the entry at index 1 from the caller's vector, and the selection
        // stays at 1. Ids 1 to 4 go, which leaves 0 and 5.
        for (int removed = 0; removed < 4; ++removed)
            press_shortcut('q', ctrl);
        for (const uint16_t key : {RAWKEY_DOWN, RAWKEY_UP, RAWKEY_DOWN, RAWKEY_TAB, RAWKEY_LEFT})
            press_key(key, ctrl);
        // Letting go of Control makes the choice and ends the call.
        key_up(RAWKEY_CONTROL);
    });
    // Asserted, because the next check uses this index.
    ASSERT_EQ(ChatSwitcher_Open(*owner, entries, 1), 1);
    EXPECT_EQ(entries[1].chat_id, 5);

    meanwhile([&] { clock().advance(100ms); });
    // Control is already up, so time alone ends the call; a start of 9 among two entries gives 0.
    EXPECT_EQ(ChatSwitcher_Open(*owner, entries, 9), 0);
    meanwhile([&] { press_shortcut('q', ctrl); });
    // Removing one of two entries leaves nothing to switch to, so the switcher closes.
    EXPECT_EQ(ChatSwitcher_Open(*owner, entries, 0), -1);
    EXPECT_EQ(entries.size(), 1u);
}

TEST_F(PopupTest, TheStripCountsFromOne) {
    const std::vector<PopupStripEntry> entries{{1, "Saved", true}, {2, "Grace"}, {3, "Wolfgang Amadeus"}};
    meanwhile([&] {
        // No entry is picked yet, so this Return must leave the strip open. Right and then Left
        // end on the last entry.
        press_key(RAWKEY_RETURN);
        press_key(RAWKEY_RIGHT);
        press_key(RAWKEY_LEFT);
    });
    meanwhile([&] {
        // The long name is broken into two lines, 13 apart.
        EXPECT_EQ(locate("Amadeus").box.y, locate("Wolfgang").box.y + scaled(13));
        press_key(RAWKEY_RETURN);
    });
    EXPECT_EQ(PopupMenu_OpenStrip(*owner, entries, {600, 400}), 3);
    meanwhile([&] { click(top_window().center()); });
    // The centre of the strip is on the second of three entries.
    EXPECT_EQ(PopupMenu_OpenStrip(*owner, entries, {600, 400}), 2);
    meanwhile([&] { click({10, 10}); });
    EXPECT_EQ(PopupMenu_OpenStrip(*owner, entries, {600, 400}), 0);
}

TEST_F(PopupTest, Gallery) {
    for (const auto& [theme, name] : {std::pair{Theme::light, "popups_light"}, {Theme::dark, "popups_dark"}}) {
        draw_set_theme(theme);
        std::vector<ChatSwitcherEntry> recent = chats(3);
        const std::vector<PopupStripEntry> peers{{1, "Saved", true}, {2, "Grace Hopper"}, {3, "Alan"}};
        // A std::string, so that the endings below can be joined with +.
        const std::string shot = name;
        // Each open call uses up the steps queued just before it: first the hover, then the
        // picture and Escape.
        meanwhile([&] { hover("Mute"); });
        look_and_escape(shot + "_menu");
        PopupMenu_OpenAtPoint(*owner, menu, point_in(owner, 400, 50));
        meanwhile([&] { hover("About"); });
        look_and_escape(shot + "_side");
        SideMenu_Open(*owner, box_of(owner).origin(), 600,
                      {"Ada Lovelace", "@ada", 1, "Corvalen", "Version 1", "About"}, std::span(menu).first(6));
        look_and_escape(shot + "_switcher");
        ChatSwitcher_Open(*owner, recent, 1);
        meanwhile([&] { hover(top_window().center()); });
        look_and_escape(shot + "_strip");
        EXPECT_EQ(PopupMenu_OpenStrip(*owner, peers, box_of(owner).center()), 0);
    }
}

} // namespace
