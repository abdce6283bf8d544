// The main window at each scale: the chat list keeps its width in lines of the font, as the names in it do.

#include "core/palette.h"
#include "gui/chat/list/chat_list.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/chat/view/chat_view.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/widgets/list_panel/list_panel.h"
#include "platform/desktop/mui/application.h"
#include "platform/system/files.h"
#include "support/program/program_test.h"

namespace {

struct Scale {
    const char* name;
    int percent;
};

class ScaleTest : public ProgramTest, public testing::WithParamInterface<Scale> {
protected:
    ScaleTest()
        : ProgramTest({.population = localdc::Population::seeded},
                      {.screen_size = {1920, 1080}, .scale_percent = GetParam().percent}) {}

    int line() const { return (13 * GetParam().percent + 50) / 100; }
    Rect chat_column() { return box_of(main_window().chat_column); }
    /// Its width in lines of the font.
    double column_lines() { return static_cast<double>(chat_column().width) / line(); }

    /// Drags the divider right of the chat column by `distance`.
    void move_divider(int distance) {
        const Point grip{chat_column().right() + 2, chat_column().center().y};
        drag(grip, grip + Point{distance, 0});
    }

    void look(std::string_view what) { screenshot(std::string(what) + "_" + GetParam().name); }
};

TEST_P(ScaleTest, TheChatListIsAsManyLinesWideAndShowsWholeNames) {
    log_in();
    await_text("Weekend Hikers");
    click("Maya Lindqvist");
    await_worker();
    look("light");
    choose_menu("Dark Theme");
    look("dark");
    EXPECT_NEAR(column_lines(), 23, 0.6);
    for (const char* name : {"Maya Lindqvist", "Weekend Hikers", "Open Workshop", "Elena Petrova"})
        EXPECT_TRUE(shows_in(main_window().chat_list, name)) << name;
    EXPECT_TRUE(Rect::at({}, {1920, 1080}).contains(box_of(main_window().chat_page))) << "the window fits the screen";

    // The folder rail scrolls what does not fit.
    FolderTabs* rail = main_window().folder_bar_side;
    const auto shows_in_rail = [&](std::string_view label) {
        return shows_in(box_of(rail).intersected(Rect::at({}, {1920, 1080})), label);
    };
    ASSERT_TRUE(shows_in_rail("All chats"));
    // Where folders lie beyond the rail's lower edge, a line divides them from the Settings entry; at the end of the
    // rail it goes.
    const auto line_above_settings = [&] {
        const Rect label = locate_in(box_of(rail), "Settings").box;
        const Rect column{box_of(rail).x + scaled(4), label.y - scaled(60), 1, scaled(60)};
        return count_pixels(column, draw_color(Slot::sidebar_selected_bg)) > 0;
    };
    if (!shows_in_rail("Outdoors")) {
        EXPECT_TRUE(line_above_settings()) << "the folders beyond the edge lie under the Settings entry";
        // The scroll bar lies beside the entries: the selected one's ground stops short of the rail's edge.
        const Rect selected = locate_in(box_of(rail), "All chats").box;
        const Rect edge =
            Rect::from_edges(box_of(rail).right() - scaled(2), selected.y, box_of(rail).right(), selected.bottom());
        EXPECT_EQ(count_pixels(edge, draw_color(Slot::sidebar_selected_bg)), 0) << "the scroll bar covers no entry";
        look("rail_scrolls");
        wheel(point_in(rail, 20, box_of(rail).height / 2), 3);
        EXPECT_TRUE(shows_in_rail("Outdoors")) << "the rail scrolls to its last folder";
        wheel(point_in(rail, 20, box_of(rail).height / 2), 10);
        look("rail_end");
    }
    EXPECT_FALSE(line_above_settings()) << "at the rail's end, nothing lies beyond its edge";
}

TEST_P(ScaleTest, AMovedDividerKeepsItsLinesAfterARestart) {
    log_in();
    await_text("Weekend Hikers");
    const int before = chat_column().width;
    move_divider(4 * line());
    EXPECT_NEAR(chat_column().width, before + 4 * line(), 1);
    const double moved = column_lines();
    restart();
    await_text("Weekend Hikers");
    EXPECT_NEAR(column_lines(), moved, 0.05);
    look("moved_divider");

    // Narrower than the chat list can be, it stops at its smallest width, and keeps that.
    move_divider(-40 * line());
    const int narrowest = chat_column().width;
    EXPECT_GT(narrowest, 0);
    EXPECT_LT(narrowest, before);
    restart();
    await_main_window();
    EXPECT_EQ(chat_column().width, narrowest);
}

TEST_P(ScaleTest, ADividerThatAnEarlierVersionSavedIsTakenOver) {
    // Such a file holds the lengths in pixels that the divider gave its neighbours, and the window's place.
    const std::string layout = "window.CVMN 40 30 1700 950\nweights.CVC1 1 100 500 1 1195\n";
    ASSERT_TRUE(write_file("ENVARC:CORVALEN.layout", bytes_of(layout)));
    log_in();
    await_text("Weekend Hikers");
    const int room = chat_column().width + box_of(main_window().right_group).width;
    EXPECT_NEAR(chat_column().width, room * 500 / 1695, 2);

    // What it is now taken over as is a width in lines, which the window's width does not change.
    const int width = chat_column().width;
    resize_window({1400, 900});
    EXPECT_EQ(chat_column().width, width);
}

/// A screen of 1280 by 860 at each scale, where the chat, its list and the info panel crowd each other.
class SmallScreenTest : public ProgramTest, public testing::WithParamInterface<Scale> {
protected:
    SmallScreenTest()
        : ProgramTest({.population = localdc::Population::seeded},
                      {.screen_size = {1280, 860}, .scale_percent = GetParam().percent, .pinned = true}) {}
};

TEST_P(SmallScreenTest, AGroupsInfoPanelInTheChatsPlaceStaysInsideTheWindow) {
    // The window as it first opens, where a group's panel, with its members' rows, is wider than the room that the
    // chat list leaves at 200 %.
    log_in();
    await_text("Weekend Hikers");
    click("Weekend Hikers");
    await_worker();
    if (main_window().info_panel->is_shown())
        click(main_window().chat_header);
    const int column_width = box_of(main_window().chat_column).width;
    click(main_window().chat_header);
    ASSERT_TRUE(main_window().info_panel->is_shown());
    screenshot(std::string("group_info_panel_") + GetParam().name);
    const Rect info = box_of(main_window().info_panel);
    const int least_info = main_window().info_panel->min_max().width.min;
    const int column = box_of(main_window().chat_column).width;
    EXPECT_TRUE(box_of(main_window().win_main->root()).contains(info)) << "nothing past the window's edge";
    EXPECT_GE(info.width, least_info) << "nothing of the panel cut";
    EXPECT_GE(column, main_window().chat_column->min_max().width.min);
    EXPECT_TRUE(column == column_width || info.width == least_info)
        << "the chat list gives up no more of its width than the panel needs";
    if (main_window().chat_view->is_shown())
        return; // beside the chat, which the test above follows
    // Its close icon brings the chat back, and the chat list its width.
    click(point_in(main_window().info_list, info.width - font_scaled(20), font_scaled(24)));
    EXPECT_FALSE(main_window().info_panel->is_shown());
    EXPECT_TRUE(main_window().chat_view->is_shown());
    EXPECT_EQ(box_of(main_window().chat_column).width, column_width);
}

TEST_P(SmallScreenTest, TheNewGroupsNameFieldStaysAboveItsLine) {
    log_in();
    await_text("Weekend Hikers");
    meanwhile([this] { click("New Group"); });
    click(point_in(main_window().folder_bar_side, 30, 20));
    await_text("Group name");
    screenshot(std::string("new_group_") + GetParam().name);
    // The line under the name: the lowest row below the label that the divider's colour crosses for most of the label's
    // width; nothing of the field's fill lies below it.
    const Rect label = locate("Group name").box;
    const Rgb line_color = draw_color(Slot::divider);
    const Rect below{label.x, label.bottom(), 2 * label.width, 3 * label.height};
    int line_y = -1;
    for (int y = below.y; y < below.bottom(); ++y) {
        if (count_pixels({below.x, y, below.width, 1}, line_color) > below.width / 2)
            line_y = y;
    }
    ASSERT_GE(line_y, 0) << "no line under the field";
    EXPECT_EQ(count_pixels({below.x, line_y + 1, below.width, label.height}, draw_color(Slot::field_bg)), 0);
}

/// Whether two colours differ by no more than `most` in each channel.
bool is_near(Rgb one, Rgb other, int most) {
    for (const int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((one >> shift) & 0xFF) - static_cast<int>((other >> shift) & 0xFF)) > most)
            return false;
    }
    return true;
}

TEST_P(SmallScreenTest, TheWallpaperGoesOnBehindTheChatsScrollBar) {
    log_in();
    await_text("Weekend Hikers");
    click("Sam Okafor");
    await_worker();
    if (main_window().info_panel->is_shown())
        click(main_window().chat_header);
    screenshot(std::string("scroll_bar_strip_") + GetParam().name);
    // Down the bar's strip, left of where its thumb runs, each pixel continues the picture beside it, where a strip of
    // the chat's plain ground would show as a pale band.
    const Rect view = box_of(main_window().chat_view);
    const Rgb plain = draw_color(Slot::chat_bg);
    int rows = 0;
    int continued = 0;
    int plain_rows = 0;
    for (int y = view.y + view.height / 4; y < view.y + 3 * view.height / 4; y += view.height / 40) {
        const Rgb strip = pixel(Point{view.right() + 1, y});
        ++rows;
        continued += is_near(strip, pixel(Point{view.right() - 2, y}), 24) ? 1 : 0;
        plain_rows += strip == plain ? 1 : 0;
    }
    EXPECT_GE(continued, rows * 3 / 4) << "of " << rows << " rows";
    EXPECT_EQ(plain_rows, 0);
}

/// The first list in a window's tree.
const ListPanel* list_in(const mui::Area& area) {
    if (const auto* list = dynamic_cast<const ListPanel*>(&area))
        return list;
    if (const auto* group = dynamic_cast<const mui::Group*>(&area)) {
        for (const auto& child : group->children()) {
            if (const ListPanel* found = list_in(*child))
                return found;
        }
    }
    return nullptr;
}

TEST_P(SmallScreenTest, ADialogIsAsWideAsTheTextsOfItsRowsNeed) {
    log_in();
    await_text("Weekend Hikers");
    // Calls lies below the rows in sight at the larger scales: the keys take the side menu there.
    for (const uint16_t key : {RAWKEY_END, RAWKEY_UP, RAWKEY_UP, RAWKEY_UP, RAWKEY_UP, RAWKEY_RETURN})
        meanwhile([this, key] { press_key(key); });
    click(point_in(main_window().folder_bar_side, scaled(30), scaled(20)));
    await_text("Kenji Mori");
    await_worker();
    screenshot(std::string("calls_") + GetParam().name);
    mui::Window* window = nullptr;
    for (mui::Window* open : mui::application().windows()) {
        if (open->is_open() && open->get(MUIA_Window_Title) == std::string_view("Calls"))
            window = open;
    }
    ASSERT_NE(window, nullptr);
    const ListPanel* list = list_in(*window->root());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(Rect::at({}, {1280, 860}).contains(window->box())) << "the window stays on the screen";
    EXPECT_GE(window->box().width, scaled(1280 / 4)) << "a quarter of the screen at 100 %, growing with the scale";

    // Each call's date in sight is shown whole, rather than cut with "..": the window's share of the screen grows
    // with the scale, as the texts do.
    int calls = 0;
    for (int32_t index = 0; index < list->count(); ++index) {
        const ListPanelEntry& entry = *list->entry(index);
        const Rect row = list->entry_box(index).translated(window->box().origin());
        if (entry.kind != ListKind::call || !box_of(list).contains(row))
            continue;
        ++calls;
        EXPECT_TRUE(shows_in(row, entry.text2.view())) << entry.text2.view();
    }
    EXPECT_GT(calls, 0);
}

/// A screen of a given size at a scale, with the window filling it.
struct ScreenAtScale {
    const char* name;
    Size screen;
    int percent;
};

class InfoPanelTest : public ProgramTest, public testing::WithParamInterface<ScreenAtScale> {
protected:
    InfoPanelTest()
        : ProgramTest({.population = localdc::Population::seeded},
                      {.screen_size = GetParam().screen, .scale_percent = GetParam().percent, .pinned = true}) {}
    Size window_size() const { return {GetParam().screen.width, GetParam().screen.height - 30}; }
};

TEST_P(InfoPanelTest, TheInfoPanelOpensWhenAskedForAndItsButtonTellsWhetherItIsOpen) {
    log_in();
    await_text("Weekend Hikers");
    resize_window(window_size());
    click("Sam Okafor");
    await_worker();
    const auto shows_info = [&] { return main_window().info_panel->is_shown(); };
    const auto shows_chat = [&] { return main_window().chat_view->is_shown(); };
    const auto lit = [&] { return static_cast<bool>(main_window().chat_header->get(MUIA_ChatList_InfoShown)); };
    if (shows_info())
        click(main_window().chat_header);
    ASSERT_FALSE(shows_info());
    EXPECT_FALSE(lit());
    const int column_width = box_of(main_window().chat_column).width;

    // Asked for, the panel opens: beside the chat where the two fit with a readable chat, the chat list giving up its
    // width first if it must, and otherwise in the chat's place.
    click(main_window().chat_header);
    EXPECT_TRUE(main_window().menu_show_info->get(MUIA_Menuitem_Checked));
    ASSERT_TRUE(shows_info());
    const Rect info = box_of(main_window().info_panel);
    const int least_info = main_window().info_panel->min_max().width.min;
    const int least_chat =
        std::max(main_window().chat_area_pages->min_max().width.min, readable_chat_width(font_height()));
    const int least_column = main_window().chat_column->min_max().width.min;
    const int room = box_of(main_window().right_group).width + column_width - least_column;
    const bool has_room = room >= least_chat + main_window().info_divider->min_max().width.min + least_info;
    EXPECT_EQ(shows_chat(), has_room);
    screenshot(std::string("info_panel_") + GetParam().name);
    if (has_room) {
        EXPECT_TRUE(lit()) << "the button is lit while the panel is in sight";
        EXPECT_LE(box_of(main_window().chat_view).right(), info.x);
        EXPECT_GE(box_of(main_window().chat_area_pages).width, least_chat);
        // Readable: the header holds the status whole, and a bubble five words on a line.
        const Rect header = box_of(main_window().chat_header);
        EXPECT_TRUE(shows_in(header, "last seen recently")) << "the status is cut";
        EXPECT_TRUE(shows_in(main_window().chat_view, "Do you still have my")) << "a bubble holds a few words a line";
        click(main_window().chat_header);
        EXPECT_FALSE(shows_info());
        EXPECT_FALSE(lit());
        EXPECT_EQ(box_of(main_window().chat_column).width, column_width) << "the chat list has its width back";
        return;
    }
    // In the chat's place, the panel fills the room beside the chat list, which keeps its width, and its own close
    // icon brings the chat back.
    EXPECT_EQ(info.width, box_of(main_window().right_group).width);
    EXPECT_EQ(box_of(main_window().chat_column).width, column_width);
    click(point_in(main_window().info_list, info.width - font_scaled(20), font_scaled(24)));
    EXPECT_FALSE(shows_info());
    EXPECT_TRUE(shows_chat());
    EXPECT_FALSE(lit());

    // A chat that opens comes to the front of a panel in its place, which then waits out of sight.
    click(main_window().chat_header);
    ASSERT_TRUE(shows_info());
    click("Family");
    await_worker();
    EXPECT_TRUE(shows_chat());
    EXPECT_FALSE(shows_info());
    EXPECT_FALSE(lit());
    EXPECT_TRUE(main_window().menu_show_info->get(MUIA_Menuitem_Checked));

    // A little wider, the chat list gives up some of its width, so that the panel stands beside the chat.
    const int needed = least_chat + main_window().info_divider->min_max().width.min + least_info;
    resize_window({window_size().width + needed - room + font_height(), window_size().height});
    EXPECT_TRUE(shows_info());
    EXPECT_TRUE(shows_chat());
    EXPECT_TRUE(lit());
    EXPECT_LT(box_of(main_window().chat_column).width, column_width);
    EXPECT_GE(box_of(main_window().chat_view).width, main_window().chat_view->min_max().width.min);
    screenshot(std::string("info_panel_beside_a_narrowed_chat_list_") + GetParam().name);
    resize_window({2 * window_size().width, window_size().height});
    EXPECT_TRUE(shows_info());
    EXPECT_TRUE(shows_chat());
    EXPECT_EQ(box_of(main_window().chat_column).width, column_width);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, InfoPanelTest,
    testing::Values(ScreenAtScale{"small_single", {1280, 860}, 100}, ScreenAtScale{"small_half", {1280, 860}, 150},
                    ScreenAtScale{"small_double", {1280, 860}, 200}, ScreenAtScale{"wide_single", {1920, 1080}, 100},
                    ScreenAtScale{"wide_half", {1920, 1080}, 150}, ScreenAtScale{"wide_double", {1920, 1080}, 200}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Scales, SmallScreenTest,
                         testing::Values(Scale{"single", 100}, Scale{"half", 150}, Scale{"double", 200}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Scales, ScaleTest,
                         testing::Values(Scale{"single", 100}, Scale{"half", 150}, Scale{"double", 200}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
