/*
 * Tests the folder tabs in their three shapes: a strip, a column with a menu button and two
 * entries at its foot, and a grid of icons. Each test shows the tabs, gives them their entries and
 * then clicks, scrolls or drags. It checks which entry is reported, what stays in sight and how
 * large the tabs become. Where an entry must not be cut, the pixels next to the dividing lines are
 * examined.
 */
#include "core/palette.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "list_test.h"

namespace {

class Tabs : public ListTest {
protected:
    void open_tabs(int count, Size window, auto... attributes) {
        tabs = show(mui::make<FolderTabs>(attributes...), window);
        std::vector<FolderTab> entries;
        // The full stop ends the label, so that a search for "Tab 1." does not find "Tab 11.".
        for (int index = 0; index < count; ++index)
            entries.push_back({"Tab " + std::to_string(index) + ".", Icon::folder_work});
        tabs->call(MUIM_FolderTabs_SetTabs, entries);
        settle();
    }

    void open_column(int count, int height) {
        open_tabs(count, {72, height}, MUIA_FolderTabs_Vertical(true), MUIA_FolderTabs_MenuButton(true),
                  MUIA_FolderTabs_EditText("Edit"), MUIA_FolderTabs_SettingsText("Settings"));
    }

    /// A point given from the tabs' top left corner for an unscaled desktop, where the scale puts it.
    Point in_tabs(int x, int y) { return point_in(tabs, scaled(x), scaled(y)); }

    FolderTabs* tabs = nullptr;
};

TEST_F(Tabs, TheStripPicksScrollsAndShowsBadges) {
    open_tabs(40, {200, 0});
    // A line of text with half of one above and below it: each half is rounded on its own, so a larger scale may make
    // the strip a little taller than 28 pixels scaled.
    EXPECT_NEAR(tabs->box().height, font_scaled(28), font_scaled(2) - 2);
    int picks = 0;
    tabs->on(MUIA_FolderTabs_Tabs, [&] { ++picks; });
    tabs->call(MUIM_FolderTabs_SetBadge, 0, 100, false);
    tabs->call(MUIM_FolderTabs_SetBadge, 32, 7, false);
    // A count of 100 is shown as "99+". That badge sits on tab 0, which is active already, so this
    // click does not count as a pick and the next one makes the total 1.
    click("99+");
    click("Tab 1.");
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(tabs->get(MUIA_FolderTabs_Tabs), 1);

    wheel(tabs, 100);
    EXPECT_TRUE(shows("Tab 31.") && !shows("Tab 32."));
    // Making a tab active also scrolls it into view.
    tabs->set(MUIA_FolderTabs_Tabs, 12);
    EXPECT_TRUE(shows("Tab 12."));
    const FolderTab few[] = {{"Only"}};
    tabs->call(MUIM_FolderTabs_SetTabs, few);
    // The active tab was 12 and one tab is left, so the choice falls back to the first.
    EXPECT_EQ(tabs->get(MUIA_FolderTabs_Tabs), 0);
}

TEST_F(Tabs, TheColumnReportsItsEntries) {
    open_column(2, 400);
    for (const char* entry : {"Tab 1.", "Edit", "Settings"}) {
        click(entry);
        right_click(entry);
    }
    click(in_tabs(36, 20));
    // Edit and Settings act on the release over the one pressed.
    mouse_down("Edit");
    // The 1 comes from the click in the loop above. The two presses released over another entry
    // must leave these values as they are.
    EXPECT_EQ(tabs->get(MUIA_FolderTabs_EditClicked), 1);
    mouse_up("Settings");
    mouse_down("Settings");
    mouse_up("Tab 0.");
    for (const auto attribute : {MUIA_FolderTabs_Tabs, MUIA_FolderTabs_EditClicked, MUIA_FolderTabs_SettingsClicked,
                                 MUIA_FolderTabs_MenuClicked, MUIA_FolderTabs_MenuChoice, MUIA_FolderTabs_MenuTab})
        EXPECT_EQ(tabs->get(attribute), 1) << std::hex << attribute.id;
}

TEST_F(Tabs, TheColumnWidensAndCutsLongNames) {
    open_column(0, 500);
    // The column's widths are 13ths of the font's height, truncated.
    EXPECT_NEAR(tabs->box().width, font_scaled(72), 1);
    const FolderTab entries[] = {{"Donaudampfschifffahrtsgesellschaft"},
                                 {"Aaaaaaaaaa Bbbbbbbbbb Cccccccccc Dddddddddd"}};
    tabs->call(MUIM_FolderTabs_SetTabs, entries);
    settle();
    EXPECT_NEAR(tabs->box().width, font_scaled(120), 1);
    // A long single word is cut within its line. The four words break into lines, of which there
    // are at most three, so the third ends in two dots and the fourth word is dropped.
    EXPECT_THAT(screen_text(), testing::ContainsRegex("Donau[a-z]+\\.\\.\nAa+\nBb+\nCc+\\.\\.\nEdit"));
}

TEST_F(Tabs, TheColumnsThumbDragsToTheEnd) {
    open_column(12, 400);
    // The thumb lies near the right edge of the 72 pixels. The drag ends 200 pixels below the
    // column and so runs to the end of the thumb's way.
    drag(in_tabs(66, 70), in_tabs(66, 600));
    EXPECT_TRUE(shows("Edit"));
    click("Tab 11.");
    EXPECT_EQ(tabs->get(MUIA_FolderTabs_Tabs), 11);
}

TEST_F(Tabs, TheColumnScrollsWholeEntries) {
    open_column(12, 400);
    const Rect rail = box_of(tabs);
    const Rgb ground = draw_color(Slot::sidebar_bg);
    const Rgb edge = draw_color(Slot::sidebar_selected_bg);
    const int width = rail.width - scaled(8); // left of the thumb
    const auto is_bare = [&](int y, int height) {
        return count_pixels({rail.x, y, width, height}, ground) == width * height;
    };
    const auto is_line = [&](int y) { return count_pixels({rail.x, y, width, 1}, edge) == width; };
    // Next to the lines along the edges, beyond which entries lie, nothing is cut.
    const auto cuts_nothing = [&] {
        const int top = rail.y + scaled(54);
        // A line under the menu button means that entries lie above it. The four pixels below that
        // line must then be bare, or an entry would be cut there.
        if (is_line(top) && !is_bare(top + scaled(1), scaled(4)))
            return false;
        // Looks upwards from "Settings" for the line over the lower entries and checks the six
        // pixels above it. Without such a line nothing lies beyond.
        for (int y = locate("Settings").box.y; y > top; --y) {
            if (is_line(y))
                return is_bare(y - scaled(6), scaled(6));
        }
        return true;
    };
    ASSERT_TRUE(cuts_nothing());
    for (const int notches : {1, 1, 1, 2, 1, 4, -1, -3, 1}) {
        wheel(tabs, notches);
        EXPECT_TRUE(cuts_nothing()) << notches;
    }
    drag(in_tabs(66, 70), in_tabs(66, 150));
    EXPECT_TRUE(cuts_nothing()) << "after a drag of the thumb";
    wheel(tabs, 20);
    EXPECT_TRUE(shows("Edit"));
    EXPECT_TRUE(cuts_nothing());
}

TEST_F(Tabs, TheGridPicksOnlyItsIcons) {
    constexpr int cell = 42;
    open_tabs(7, {5 * cell, 0}, MUIA_FolderTabs_Columns(5), MUIA_FolderTabs_Tabs(no_folder_tab));
    // Seven tabs in rows of five leave the second row with the tabs 5 and 6. Column 3 of that row
    // is empty, so the click picks nothing.
    click(in_tabs(3 * cell + 20, cell + 20));
    right_click(in_tabs(20, 20));
    EXPECT_EQ(tabs->get(MUIA_FolderTabs_Tabs), no_folder_tab);
    EXPECT_EQ(tabs->get(MUIA_FolderTabs_MenuChoice), 0);
    // Row 1, column 1 is tab 5 + 1 = 6.
    click(in_tabs(cell + 20, cell + 20));
    EXPECT_EQ(tabs->get(MUIA_FolderTabs_Tabs), 6);
}

} // namespace
